// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputOptions.h"

#include "BatchText.h"
#include "OptionValues.h"
#include "core/TextHelpers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace bildorax {
namespace {

// Applies the options for crop, placement, background, size limit, palette, filter, sharpening and
// watermark. Each Apply function reads its text and stores the result in the OptionState,
// returning an empty string, or returns the message for a value it refuses. Most settings go
// straight into the conversion options, while the watermark's gather in the state's own
// WatermarkChoice, since they may be given in any order. The names in the two tables are in lower
// case because the text is lowered before it is compared.
constexpr std::array<std::pair<std::string_view, Gravity>, 10> GravityNames{{
    {"centre", Gravity::Centre},
    {"center", Gravity::Centre},
    {"north", Gravity::North},
    {"south", Gravity::South},
    {"east", Gravity::East},
    {"west", Gravity::West},
    {"northeast", Gravity::NorthEast},
    {"northwest", Gravity::NorthWest},
    {"southeast", Gravity::SouthEast},
    {"southwest", Gravity::SouthWest},
}};

// Green is 0,128,0, as the web's colour names have it, not the full 0,255,0.
constexpr std::array<std::pair<std::string_view, Colour>, 10> ColourNames{{
    {"white", {255, 255, 255}},
    {"black", {0, 0, 0}},
    {"grey", {128, 128, 128}},
    {"gray", {128, 128, 128}},
    {"red", {255, 0, 0}},
    {"green", {0, 128, 0}},
    {"blue", {0, 0, 255}},
    {"yellow", {255, 255, 0}},
    {"cyan", {0, 255, 255}},
    {"magenta", {255, 0, 255}},
}};

// On false the gravity keeps its earlier value.
bool ParseGravity(std::string_view text, Gravity& gravity) {
    const std::string lower = LowerCase(text);
    for (const auto& [name, value] : GravityNames)
        if (lower == name) {
            gravity = value;
            return true;
        }
    return false;
}

// Capital letters give -1 too, so the text must be lowered first, as ParseColour does.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "#rrggbb", "#rgb" or a name of ColourNames, in either case.
bool ParseColour(std::string_view text, Colour& colour) {
    const std::string lower = LowerCase(text);
    for (const auto& [name, value] : ColourNames)
        if (lower == name) {
            colour = value;
            return true;
        }
    // The length is settled before any character is indexed: 4 for "#rgb", 7 for "#rrggbb". This
    // also keeps front() off an empty string.
    if (lower.size() != 4 && lower.size() != 7)
        return false;
    if (lower.front() != '#')
        return false;
    const bool shortForm = lower.size() == 4;
    std::uint8_t channels[3] = {};
    for (int i = 0; i < 3; ++i) {
        // In the short form both digits come from the same place, so each one is doubled: "#f80"
        // gives 16 * 15 + 15 = 255, 16 * 8 + 8 = 136 and 0, the same as "#ff8800".
        const int high = HexDigit(lower[shortForm ? 1 + i : 1 + 2 * i]);
        const int low = HexDigit(lower[shortForm ? 1 + i : 2 + 2 * i]);
        if (high < 0 || low < 0)
            return false;
        channels[i] = static_cast<std::uint8_t>(16 * high + low);
    }
    colour = {channels[0], channels[1], channels[2]};
    return true;
}

// "WxH+X+Y": a box of the picture, its size within the pixel limit, its corner at or after the
// picture's.
bool ParseCrop(std::string_view text, CropBox& box) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const auto plus = text.find('+');
    if (plus == std::string_view::npos)
        return false;
    const auto second = text.find('+', plus + 1);
    // In "800x600+10+20" the plus signs stand at 7 and 10, so the pieces are "800x600", "10" and
    // "20". The size check must follow ParseSides, which fills in the sides it looks at. Whether
    // the box lies inside a given picture is not checked here.
    return second != std::string_view::npos &&
           ParseSides(text.substr(0, plus), false, box.Width, box.Height) &&
           ImageSizeAllowed(box.Width, box.Height) &&
           ParseNumber(text.substr(plus + 1, second - plus - 1), 0, most, box.X) &&
           ParseNumber(text.substr(second + 1), 0, most, box.Y);
}

QString GravityExpected() {
    return BatchText::tr(
        "centre, north, south, east, west, northeast, northwest, southeast or southwest");
}

} // namespace

std::string ApplyCrop(OptionState& state, const BatchOption& option, std::string_view value) {
    CropBox box;
    if (!ParseCrop(value, box))
        return Invalid(option.Long, value,
                       BatchText::tr("WxH+X+Y, a size within the image size limit"));
    // The box is read into a local first, so a value that fails halfway leaves the earlier crop as
    // it was.
    state.Options.Conversion.Crop = box;
    return {};
}

std::string ApplyGravity(OptionState& state, const BatchOption& option, std::string_view value) {
    // Set before the value is read, so the option counts as given even when its value is refused.
    state.GravityChosen = true;
    if (!ParseGravity(value, state.Options.Conversion.Placement))
        return Invalid(option.Long, value, GravityExpected());
    return {};
}

std::string ApplyBackground(OptionState& state, const BatchOption& option, std::string_view value) {
    Colour colour;
    if (!ParseColour(value, colour))
        return Invalid(option.Long, value,
                       BatchText::tr("#rrggbb, #rgb, white, black, grey, red, green, blue, "
                                     "yellow, cyan or magenta"));
    state.Options.Conversion.Background = colour;
    return {};
}

// "500K", "1.5M", "2G" (either case; powers of 1024) or a number of bytes, at least one byte and
// at most a terabyte.
std::string ApplyMaxSize(OptionState& state, const BatchOption& option, std::string_view value) {
    // Stays 0 when no number can be read, which the lower limit below then refuses.
    double number = 0.0;
    // The fixed format reads no exponent: "1e3" stops at the e and leaves "e3", which is no unit.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number,
                                              std::chars_format::fixed);
    const std::string_view unit(end, static_cast<std::size_t>(value.data() + value.size() - end));
    // Stays 0 for an unknown unit and so marks it for the check below.
    double scale = 0.0;
    if (unit.empty())
        scale = 1.0;
    else if (unit.size() == 1)
        for (const auto& [letter, power] : {std::pair{'k', 1}, {'m', 2}, {'g', 3}})
            if (unit[0] == letter || unit[0] == letter - 'a' + 'A')
                scale = std::pow(1024.0, power);
    // "1.5M" is 1.5 * 1048576 = 1572864 bytes. Fractions of a byte are dropped, so "0.5" becomes 0
    // and is refused.
    const double bytes = std::floor(number * scale);
    // The first character must be a digit, which shuts out "-1", ".5", "inf" and "nan". The upper
    // limit is inclusive, so "1024G" still passes, and it keeps the cast below within 64 bits.
    if (error != std::errc() || value.empty() || value.front() < '0' || value.front() > '9' ||
        scale == 0.0 || !(bytes >= 1.0) || bytes > std::pow(1024.0, 4))
        return Invalid(option.Long, value, BatchText::tr("a size such as 500K, 1.5M or 2G"));
    state.Options.Conversion.MaxBytes = static_cast<std::uint64_t>(bytes);
    return {};
}

std::string ApplyColours(OptionState& state, const BatchOption& option, std::string_view value) {
    if (!ParseNumber(value, 2, 256, state.Options.Conversion.PaletteColours))
        return Invalid(option.Long, value, BatchText::tr("a number of colours from 2 to 256"));
    return {};
}

std::string ApplyFilter(OptionState& state, const BatchOption& option, std::string_view value) {
    const std::string filter = LowerCase(value);
    if (filter != "area" && filter != "lanczos3")
        return Invalid(option.Long, value, BatchText::tr("area or lanczos3"));
    // Anything but the two names has been turned away above, so what is not "area" here is
    // "lanczos3".
    state.Options.Conversion.Filter =
        filter == "area" ? ResampleFilter::Area : ResampleFilter::Lanczos3;
    return {};
}

// A decimal amount above 0 and at most 10 ("0.8", "2"); none at all gives the default.
std::string ApplySharpen(OptionState& state, const BatchOption& option, std::string_view value) {
    float amount = DefaultSharpenAmount;
    if (!value.empty()) {
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), amount,
                                                  std::chars_format::fixed);
        // Written as !(amount > 0) so that "nan", which std::from_chars can read, is refused as
        // well; "inf" fails the upper limit.
        if (error != std::errc() || end != value.data() + value.size() || !(amount > 0.0F) ||
            amount > 10.0F)
            return Invalid(option.Long, value, BatchText::tr("a number above 0, at most 10"));
    }
    state.Options.Conversion.SharpenAmount = amount;
    return {};
}

std::string ApplyWatermark(OptionState& state, const BatchOption& option, std::string_view value) {
    if (value.empty())
        return Invalid(option.Long, value, BatchText::tr("an image file"));
    // Just the path is noted; the file is not opened here, so a missing one is not reported at
    // this point.
    state.Watermark.Path = value;
    return {};
}

std::string ApplyWatermarkAt(OptionState& state, const BatchOption& option,
                             std::string_view value) {
    // Keeps the first detail option, not the latest. The state holds the option's address, so the
    // option must outlive it.
    if (state.WatermarkDetail == nullptr)
        state.WatermarkDetail = &option;
    // Goes to the watermark's own placement, apart from the one ApplyGravity sets for the picture.
    if (!ParseGravity(value, state.Watermark.Placement))
        return Invalid(option.Long, value, GravityExpected());
    return {};
}

// The field and its range are template arguments because ApplyOption is a plain function pointer
// with no room for them. The check and the message take their limits from the same two numbers, so
// they cannot disagree.
template <std::int32_t WatermarkChoice::*Field, std::int32_t Low, std::int32_t High>
std::string ApplyWatermarkNumber(OptionState& state, const BatchOption& option,
                                 std::string_view value) {
    if (state.WatermarkDetail == nullptr)
        state.WatermarkDetail = &option;
    if (!ParseNumber(value, Low, High, state.Watermark.*Field))
        return Invalid(option.Long, value, BatchText::tr("%1 to %2").arg(Low).arg(High));
    return {};
}

// The template's body is in this source file, so each field the option table uses needs its
// instantiation here; without it the program does not link.
template std::string ApplyWatermarkNumber<&WatermarkChoice::SizePercent, 1, 100>(OptionState&,
                                                                                 const BatchOption&,
                                                                                 std::string_view);
template std::string
ApplyWatermarkNumber<&WatermarkChoice::OpacityPercent, 1, 100>(OptionState&, const BatchOption&,
                                                               std::string_view);
// The margin starts at 0, unlike the two percentages, so a mark may touch the edge.
template std::string ApplyWatermarkNumber<&WatermarkChoice::Margin, 0, MaxWatermarkMargin>(
    OptionState&, const BatchOption&, std::string_view);

} // namespace bildorax
