// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/ImageStore.h"
#include "codec/pixels/Framing.h"

namespace bildorax {
namespace {

// The framed pixels, or an empty buffer when the new size cannot be made.
PixelBuffer Framed(const PixelBuffer& pixels, std::int32_t width, std::int32_t height,
                   PicturePoint at, Colour background) {
    PixelBuffer framed = PixelBuffer::Allocate(width, height);
    if (framed)
        FramePixels(pixels, at, background, framed);
    return framed;
}

} // namespace

// Reframes in place: the handle stays the same while the record's pixels are exchanged. A 100 x 80
// picture framed to 60 x 60 at (-20, -10) keeps columns 20 to 79 and rows 10 to 69.
Image FrameImage(Image image, std::int32_t width, std::int32_t height, PicturePoint at,
                 Colour background) {
    ImageRecord* record = LookupImage(image);
    if (record == nullptr || !record->pixels)
        return 0;
    PixelBuffer framed = Framed(record->pixels, width, height, at, background);
    if (!framed)
        return 0;
    // Replaced only once the new buffer is complete, so a failed allocation leaves the old picture
    // intact; until here both buffers are held.
    record->pixels = std::move(framed);
    MakeCurrent(*record);
    return image;
}

Image FramedCopy(Image image, std::int32_t width, std::int32_t height, PicturePoint at,
                 Colour background) {
    const ImageRecord* record = LookupImage(image);
    if (record == nullptr || !record->pixels)
        return 0;
    PixelBuffer framed = Framed(record->pixels, width, height, at, background);
    // The source record is only read, to give the copy what goes with its pixels; the result is a
    // new handle.
    return framed ? AdoptCopy(std::move(framed), *record) : 0;
}

} // namespace bildorax
