// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/ImageStore.h"
#include "codec/pixels/Framing.h"

namespace bildorax {

Image FrameImage(Image image, std::int32_t width, std::int32_t height, PicturePoint at,
                 Colour background) {
    ImageRecord* record = LookupImage(image);
    if (record == nullptr || !record->pixels)
        return 0;
    PixelBuffer framed = PixelBuffer::Allocate(width, height);
    if (!framed)
        return 0;
    FramePixels(record->pixels, at, background, framed);
    record->pixels = std::move(framed);
    MakeCurrent(*record);
    return image;
}

} // namespace bildorax
