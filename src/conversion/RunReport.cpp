// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunReport.h"

#include "JsonText.h"

namespace bildorax {
namespace {

const char* OutcomeWord(ImageResult result) {
    switch (result) {
    case ImageResult::Written:
        return "written";
    case ImageResult::Skipped:
        return "skipped";
    case ImageResult::Failed:
        break;
    }
    // Reached by Failed through its break, so the function returns a word for values outside the
    // enum too.
    return "failed";
}

} // namespace

// Only the three outcome counters move here; Images, Cancelled, Shard and Milliseconds are for the
// caller to set.
void RunTally::Count(const ImageOutcome& outcome) {
    switch (outcome.Result) {
    case ImageResult::Written:
        ++Written;
        break;
    case ImageResult::Skipped:
        ++Skipped;
        break;
    case ImageResult::Failed:
        ++Failed;
        break;
    }
}

std::string ReportLine(const ImageOutcome& outcome) {
    // The zero-based index is widened before 1 is added, so index 2 reads 3 and the largest 32-bit
    // index does not overflow.
    std::string line = "{\"position\":" + std::to_string(std::int64_t{outcome.Index} + 1) +
                       ",\"source\":" + JsonString(outcome.SourcePath) + ",\"output\":" +
                       (outcome.OutputPath.empty() ? "null" : JsonString(outcome.OutputPath)) +
                       ",\"outcome\":\"" + OutcomeWord(outcome.Result) + "\"";
    // A failure carries the key even when its reason is empty; a skipped image has it only when
    // there is something to say.
    if (outcome.Result == ImageResult::Failed ||
        (outcome.Result == ImageResult::Skipped && !outcome.Reason.empty()))
        line += ",\"reason\":" + JsonString(outcome.Reason);
    if (!outcome.Shortfall.empty())
        line += ",\"left_out\":" + JsonString(outcome.Shortfall);
    // With a count of 0 the key is left out, so a reader of the report must not expect it in each
    // line.
    if (outcome.Encodes > 0)
        line += ",\"encodes\":" + std::to_string(outcome.Encodes);
    // Closes the object without a line break, which is left to the caller, as it is in
    // SummaryLine.
    line += ",\"source_bytes\":" + std::to_string(outcome.SourceBytes) +
            ",\"output_bytes\":" + std::to_string(outcome.OutputBytes) +
            ",\"ms\":" + std::to_string(outcome.Milliseconds) + "}";
    return line;
}

std::string SummaryLine(const RunTally& tally) {
    // The shard is written as one string, such as "2/4", not as two numbers.
    return "{\"summary\":{\"images\":" + std::to_string(tally.Images) +
           ",\"written\":" + std::to_string(tally.Written) +
           ",\"failed\":" + std::to_string(tally.Failed) +
           ",\"skipped\":" + std::to_string(tally.Skipped) +
           ",\"cancelled\":" + (tally.Cancelled ? "true" : "false") + ",\"shard\":\"" +
           std::to_string(tally.Shard.Index) + "/" + std::to_string(tally.Shard.Count) +
           "\",\"ms\":" + std::to_string(tally.Milliseconds) + "}}";
}

} // namespace bildorax
