// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/pixels/Overlay.h"

#include <algorithm>

namespace bildorax {

// Per sample: what shows through is (over white - over black) / 255 of the alpha-scaled part,
// the rest of the sample stays: out = o * black + under * (1 - o * (1 - through)).
void LayOverlay(const OverlayPixels& overlay, PicturePoint at, float opacity, PixelBuffer& target) {
    const std::int64_t left = std::clamp<std::int64_t>(at.X, 0, target.width());
    const std::int64_t right = std::clamp<std::int64_t>(
        std::int64_t{at.X} + overlay.overBlack.width(), left, target.width());
    const std::int64_t top = std::clamp<std::int64_t>(at.Y, 0, target.height());
    const std::int64_t bottom = std::clamp<std::int64_t>(
        std::int64_t{at.Y} + overlay.overBlack.height(), top, target.height());
    const std::size_t samples = 3 * static_cast<std::size_t>(right - left);
    for (std::int64_t y = top; y < bottom; ++y) {
        const auto overlayRow = static_cast<std::int32_t>(y - at.Y);
        const std::size_t skip = 3 * static_cast<std::size_t>(left - at.X);
        const std::uint8_t* black = overlay.overBlack.row(overlayRow) + skip;
        const std::uint8_t* white = overlay.overWhite.row(overlayRow) + skip;
        std::uint8_t* out = target.row(static_cast<std::int32_t>(y)) + 3 * left;
        for (std::size_t i = 0; i < samples; ++i) {
            const float through = std::max(0, white[i] - black[i]) / 255.0F;
            const float value = opacity * black[i] + out[i] * (1.0F - opacity * (1.0F - through));
            out[i] = static_cast<std::uint8_t>(std::clamp(value + 0.5F, 0.0F, 255.0F));
        }
    }
}

} // namespace bildorax
