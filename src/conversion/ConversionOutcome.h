#pragma once
// The message that reports a finished run to the user.

#include <cstdint>
#include <string>

namespace bildorax {

enum class OutcomeKind { Success, Cancelled, Failures };

struct OutcomeMessage {
    OutcomeKind Kind = OutcomeKind::Success;
    std::string Title;
    std::string Text;
};

// `result` is the run's outcome (0, failures, or ConversionCancelled); `entryCount` the number of
// images the run was given.
OutcomeMessage DescribeOutcome(std::int32_t result, std::size_t entryCount);

} // namespace bildorax
