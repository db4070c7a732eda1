// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One entry's way through the run on the calling thread: load, resize when asked, write, release;
// once for each of its outputs, from one read wherever they read the source alike.

#include "ConversionPlan.h"
#include "OutputFolders.h"
#include "WatermarkCache.h"

#include <optional>
#include <span>
#include <string>

namespace bildorax {

// One output of the entry, to be made.
struct OutputWork {
    const PlannedImage& Image;
    const ConversionSettings& Settings;
    OutputFolders& Folders;     // where a kept tree's folders come from
    WatermarkCache& Watermarks; // the output's watermark
    ImageOutcome& Outcome;      // SourcePath and OutputPath given
};

// What a read for an output of `writer` asks of the reader. `target` receives the size a reader
// that shrinks on loading worked out from the full size; it must outlive the read.
ReadOptions ReadOptionsFor(const ConversionSettings& settings, int writer,
                           std::optional<PictureSize>& target);

// Makes each output from outcome.SourcePath to outcome.OutputPath and fills in the rest of its
// outcome but its progress. The source is read once for all outputs whose settings read it alike
// (turning, metadata kept, no shrinking on load), and each output is resized from that picture,
// so that every file is the one a run for that output alone writes; outputs whose steps are the
// same (size, filter, sharpening, frame, watermark) share one resize. A file that does
// not load, a resize the layer refuses (a side of 0 or below, a size over its limit), an output
// folder that cannot be made or entered and a failed write all leave an output unwritten, with
// the reason.
void ConvertImages(std::span<const OutputWork> outputs);

// Why the writer would refuse the picture made of the source for its size (the output format's
// limits), as the run would say it, told from the source's header; empty when it would not, and
// when the source does not read (the run says why).
std::string ForeseenSizeFailure(const ConversionSettings& settings, int writer,
                                const std::string& sourcePath);

// True when the output exists and is not older than the source (to the nanosecond), so a run
// that skips existing outputs may skip the image. Fills in both sizes then.
bool OutputUpToDate(ImageOutcome& outcome);

} // namespace bildorax
