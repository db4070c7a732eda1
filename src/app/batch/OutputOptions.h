// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options that shape what is written beyond its size, as the option table applies them.

#include "OptionTable.h"

#include <string>
#include <string_view>

namespace bildorax {

std::string ApplyCrop(OptionState& state, const BatchOption& option, std::string_view value);
std::string ApplyGravity(OptionState& state, const BatchOption& option, std::string_view value);
std::string ApplyBackground(OptionState& state, const BatchOption& option, std::string_view value);

std::string ApplyFilter(OptionState& state, const BatchOption& option, std::string_view value);
std::string ApplySharpen(OptionState& state, const BatchOption& option, std::string_view value);
std::string ApplyWatermark(OptionState& state, const BatchOption& option, std::string_view value);
std::string ApplyWatermarkAt(OptionState& state, const BatchOption& option, std::string_view value);
// --watermark-size, --watermark-opacity and --watermark-margin: a whole number of the field.
template <std::int32_t WatermarkChoice::*Field, std::int32_t Low, std::int32_t High>
std::string ApplyWatermarkNumber(OptionState& state, const BatchOption& option,
                                 std::string_view value);

std::string ApplyMaxSize(OptionState& state, const BatchOption& option, std::string_view value);
std::string ApplyColours(OptionState& state, const BatchOption& option, std::string_view value);

// The amount that gives photos shrunk 2 to 4 times with the default resampler the edge contrast
// of an ideal shrink back, with no more halo (bench/sharpen-default.sh).
inline constexpr float DefaultSharpenAmount = 0.18F;
inline constexpr std::int32_t MaxWatermarkMargin = 100000;

} // namespace bildorax
