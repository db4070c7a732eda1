// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/ImageStore.h"
#include "codec/pixels/Lanczos.h"
#include "codec/pixels/Overlay.h"

#include <algorithm>

namespace bildorax {
namespace {

// The pixels of a freshly read image, taken out of the registry.
PixelBuffer ReadPixels(const char* path, Colour background) {
    // A failed read needs no check of its own: LookupImage finds no record for handle 0.
    const Image image =
        ReadImageFile(path, ReadOptions{.Upright = true, .ToSrgb = true, .Background = background});
    ImageRecord* record = LookupImage(image);
    if (record == nullptr)
        return {};
    // The pixels must be moved out before ReleaseImage, which destroys the record and whatever it
    // still owns.
    PixelBuffer pixels = std::move(record->pixels);
    ReleaseImage(image);
    return pixels;
}

PixelBuffer Resampled(const PixelBuffer& from, PictureSize size) {
    PixelBuffer to = PixelBuffer::Allocate(size.Width, size.Height);
    if (!to || !ResampleLanczos3({from.data(), from.width(), from.height(), from.stride()},
                                 {to.data(), to.width(), to.height(), to.stride()}))
        return {};
    return to;
}

} // namespace

// Rows of B,G,R have no room for alpha, so the file is read over two backgrounds: an opaque pixel
// comes out the same in both, and a see-through one differs. The first picture keeps its share of
// the memory budget while the second is read.
std::shared_ptr<const OverlayPixels> ReadOverlay(const char* path) {
    auto overlay = std::make_shared<OverlayPixels>();
    overlay->overBlack = ReadPixels(path, {0, 0, 0});
    if (!overlay->overBlack)
        return nullptr;
    overlay->overWhite = ReadPixels(path, {255, 255, 255});
    if (!overlay->overWhite)
        return nullptr;
    return overlay;
}

PictureSize OverlaySize(const OverlayPixels& overlay) {
    return {overlay.overBlack.width(), overlay.overBlack.height()};
}

std::shared_ptr<const OverlayPixels> ScaleOverlay(const OverlayPixels& overlay,
                                                  std::int32_t width) {
    const PictureSize own = OverlaySize(overlay);
    // Rounds to the nearest height that keeps the proportions, in 64 bits so the product does not
    // overflow: 300 x 200 at width 100 gives 40300 / 600 = 67. A very flat overlay still gets one
    // row. The overlay must not be empty, as its width is the divisor.
    const std::int64_t height = std::max<std::int64_t>(
        (2 * std::int64_t{own.Height} * width + own.Width) / (2 * std::int64_t{own.Width}), 1);
    // Also turns away a zero or negative `width`, and bounds the height so that the cast below is
    // lossless.
    if (!ImageSizeAllowed(width, height))
        return nullptr;
    auto scaled = std::make_shared<OverlayPixels>();
    const PictureSize size{width, static_cast<std::int32_t>(height)};
    scaled->overBlack = Resampled(overlay.overBlack, size);
    scaled->overWhite = Resampled(overlay.overWhite, size);
    if (!scaled->overBlack || !scaled->overWhite)
        return nullptr;
    return scaled;
}

Image LayOverlayOnImage(Image image, const OverlayPixels& overlay, PicturePoint at,
                        int opacityPercent) {
    ImageRecord* record = LookupImage(image);
    if (record == nullptr || !record->pixels)
        return 0;
    // Draws into the image's own pixels, so the handle stays the same. An opacity of 25 becomes
    // 0.25, and 130 is held at 1.
    LayOverlay(overlay, at, std::clamp(opacityPercent, 0, 100) / 100.0F, record->pixels);
    return image;
}

} // namespace bildorax
