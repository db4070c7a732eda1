// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A report of a run for programs: one JSON object per line, one line per image as its outcome is
// committed, then a closing summary. Strings as JsonString writes them.

#include "ConversionRun.h"

#include <cstdint>
#include <cstdio>

namespace bildorax {

struct RunTally {
    std::int64_t Images = 0; // the images this process was to convert
    std::int64_t Written = 0;
    std::int64_t Failed = 0;
    std::int64_t Skipped = 0;
    bool Cancelled = false;
    ShardChoice Shard;
    std::int64_t Milliseconds = 0;

    void Count(const ImageOutcome& outcome);
};

// {"position":3,"source":"...","output":"...","outcome":"failed","reason":"not an image file",
//  "source_bytes":4,"output_bytes":0,"ms":1}; position counts from 1 in the whole list, output is
// null when no writer applies, reason is there for failures only, left_out (what the written file
// lacks of the metadata it was to keep) only when something is.
std::string ReportLine(const ImageOutcome& outcome);

// {"summary":{"images":10,"written":7,"failed":2,"skipped":1,"cancelled":false,"shard":"2/4",
//  "ms":1234}}
std::string SummaryLine(const RunTally& tally);

} // namespace bildorax
