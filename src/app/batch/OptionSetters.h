// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The functions that apply the values of bildorax-batch's options (OptionTable.cpp): each checks
// its value, names the option and the value when it is wrong, and sets the settings.

#include "BatchText.h"
#include "OptionTable.h"
#include "OptionValues.h"

namespace bildorax {

// A flag that sets a field of the engine's settings.
template <bool ConversionSettings::*Field, bool To>
std::string SetConversion(OptionState& state, const BatchOption&, std::string_view) {
    state.Options.Conversion.*Field = To;
    return {};
}

// A flag that sets a field of the command line's own options.
template <bool BatchOptions::*Field>
std::string SetRun(OptionState& state, const BatchOption&, std::string_view) {
    state.Options.*Field = true;
    return {};
}

// A value kept as given, for the run to use.
template <std::string BatchOptions::*Field>
std::string KeepText(OptionState& state, const BatchOption&, std::string_view value) {
    state.Options.*Field = value;
    return {};
}

template <bool EncodeSettings::*Field>
std::string SetEncoding(OptionState& state, const BatchOption&, std::string_view) {
    state.Options.Conversion.Encoding.*Field = true;
    return {};
}

// A "/" would make the name reach into another folder, outside TARGET_DIR.
template <std::string ConversionSettings::*Field>
std::string NamePart(OptionState& state, const BatchOption& option, std::string_view value) {
    if (value.find('/') != std::string_view::npos)
        return Invalid(option.Long, value, BatchText::tr("a name part without '/'"));
    state.NamingChosen = true;
    state.Options.Conversion.*Field = value;
    return {};
}

// What a size option of `sizing` takes, for its message.
QString SizeExpected(SizeRule sizing);

// One way of giving the size per run; the same option again replaces its value. --fill and --pad
// are sizes that are then framed.
template <SizeRule Sizing, FrameRule Frame = FrameRule::None>
std::string Size(OptionState& state, const BatchOption& option, std::string_view value) {
    if (state.SizedBy != nullptr && state.SizedBy != &option)
        return BatchText::Utf8(BatchText::tr("%1 and %2 cannot be combined")
                                   .arg(Quoted(state.SizedBy->Long), Quoted(option.Long)));
    ConversionSettings& c = state.Options.Conversion;
    if (!ParseSizeValue(Sizing, value, c.WidthValue, c.HeightValue))
        return Invalid(option.Long, value, SizeExpected(Sizing));
    state.SizedBy = &option;
    c.Resize = true;
    c.Sizing = Sizing;
    c.Frame = Frame;
    return {};
}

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
