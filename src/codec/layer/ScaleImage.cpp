// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/ImageStore.h"
#include "codec/pixels/Lanczos.h"
#include "codec/pixels/Resampler.h"
#include "codec/pixels/Sharpen.h"

namespace bildorax {

Image ScaleImage(Image image, std::int32_t width, std::int32_t height, ResampleFilter filter) {
    ImageRecord* record = LookupImage(image);
    if (record == nullptr || !record->pixels)
        return 0;
    PixelBuffer& pixels = record->pixels;
    if (width == pixels.width() && height == pixels.height())
        return image;
    // A side of 0 or below, or a buffer over the cap, cannot be made: the image stays as it was,
    // so the caller fails it instead of writing it at its old size.
    PixelBuffer scaled = PixelBuffer::Allocate(width, height);
    if (!scaled)
        return 0;
    const ConstPixelRows from{pixels.data(), pixels.width(), pixels.height(), pixels.stride()};
    const PixelRows to{scaled.data(), scaled.width(), scaled.height(), scaled.stride()};
    if (!(filter == ResampleFilter::Lanczos3 ? ResampleLanczos3(from, to) : Resample(from, to)))
        return 0;
    pixels = std::move(scaled);
    MakeCurrent(*record);
    return image;
}

Image SharpenImage(Image image, float amount) {
    ImageRecord* record = LookupImage(image);
    if (record == nullptr || !record->pixels || !SharpenPixels(record->pixels, amount))
        return 0;
    return image;
}

} // namespace bildorax
