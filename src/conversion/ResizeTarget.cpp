// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResizeTarget.h"

#include <algorithm>
#include <limits>

namespace bildorax {
namespace {

std::int32_t Clamped(std::int64_t side) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        side, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// side * to / from rounded to the nearest whole pixel (halves up), at least 1. All three are
// positive 32-bit values, so twice the product still fits in 64 bits.
std::int32_t Proportional(std::int32_t side, std::int32_t to, std::int32_t from) {
    const std::int64_t twice = 2 * std::int64_t{side} * to;
    return Clamped(std::max<std::int64_t>((twice + from) / (2 * std::int64_t{from}), 1));
}

// The picture scaled so that its width becomes `width`, or its height `height`, whichever
// `byWidth` says.
PictureSize Scaled(PictureSize own, bool byWidth, std::int32_t width, std::int32_t height) {
    if (byWidth)
        return {width, Proportional(own.Height, width, own.Width)};
    return {Proportional(own.Width, height, own.Height), height};
}

PictureSize RuleSize(const ConversionSettings& settings, PictureSize own) {
    const std::int32_t w = settings.WidthValue;
    const std::int32_t h = settings.HeightValue;
    const bool landscape = own.Width >= own.Height;
    switch (settings.Sizing) {
    case SizeRule::Pixels:
        return {w, h};
    case SizeRule::Percent:
        return {ScaledSide(own.Width, w), ScaledSide(own.Height, h)};
    case SizeRule::Fit:
        // Width-bound when w / own.Width is the smaller factor.
        return Scaled(own, std::int64_t{w} * own.Height <= std::int64_t{h} * own.Width, w, h);
    case SizeRule::Cover:
        return Scaled(own, std::int64_t{w} * own.Height >= std::int64_t{h} * own.Width, w, h);
    case SizeRule::LongEdge:
        return Scaled(own, landscape, w, w);
    case SizeRule::ShortEdge:
        return Scaled(own, !landscape, w, w);
    }
    return own;
}

} // namespace

PictureSize ResizeTarget(const ConversionSettings& settings, PictureSize own) {
    if (!settings.Resize || own.Width <= 0 || own.Height <= 0)
        return own;
    const PictureSize target = RuleSize(settings, own);
    if (settings.ShrinkOnly && (target.Width > own.Width || target.Height > own.Height))
        return own;
    return target;
}

std::int32_t ScaledSide(std::int32_t side, std::int32_t percent) {
    return Clamped(std::int64_t{side} * percent / 100);
}

} // namespace bildorax
