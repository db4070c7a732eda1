// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The functions that apply the values of bildorax-batch's options (OptionTable.cpp): each checks
// its value, names the option and the value when it is wrong, and sets the settings.

#include "BatchText.h"
#include "OptionTable.h"
#include "OptionValues.h"

namespace bildorax {

// A whole number within [Low, High] into the field.
template <int EncodeSettings::*Field, int Low, int High>
std::string EncodeNumber(OptionState& state, const BatchOption& option, std::string_view value) {
    if (!ParseNumber(value, Low, High, state.Options.Conversion.Encoding.*Field))
        return Invalid(option.Long, value, BatchText::tr("%1 to %2").arg(Low).arg(High));
    return {};
}

std::string Type(OptionState& state, const BatchOption& option, std::string_view value);
std::string NoSubfolders(OptionState& state, const BatchOption& option, std::string_view value);
std::string Format(OptionState& state, const BatchOption& option, std::string_view value);
// The level and the quality say the same thing on two scales: one of them per run.
std::string QualityOrLevel(OptionState& state, const BatchOption& option, std::string_view value);
std::string Subsampling(OptionState& state, const BatchOption& option, std::string_view value);
std::string PngEffort(OptionState& state, const BatchOption& option, std::string_view value);
std::string RawMode(OptionState& state, const BatchOption& option, std::string_view value);
std::string Naming(OptionState& state, const BatchOption& option, std::string_view value);
std::string NameTemplateOption(OptionState& state, const BatchOption& option,
                               std::string_view value);
std::string Jobs(OptionState& state, const BatchOption& option, std::string_view value);
// "none": no error log.
std::string Log(OptionState& state, const BatchOption& option, std::string_view value);
std::string MemoryLimit(OptionState& state, const BatchOption& option, std::string_view value);
std::string Shard(OptionState& state, const BatchOption& option, std::string_view value);

} // namespace bildorax
