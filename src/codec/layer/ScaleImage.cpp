// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/ImageStore.h"
#include "codec/pixels/Lanczos.h"
#include "codec/pixels/Resampler.h"
#include "codec/pixels/Sharpen.h"

namespace bildorax {
namespace {

// `pixels` at width x height; an empty buffer when a side is 0 or below, the buffer is over the
// cap or the memory cannot be had.
PixelBuffer Scaled(const PixelBuffer& pixels, std::int32_t width, std::int32_t height,
                   ResampleFilter filter) {
    // The resamplers write every pixel of the target, or fail and the target goes.
    PixelBuffer scaled = PixelBuffer::Allocate(width, height, PixelBuffer::Fill::ByMaker);
    if (!scaled)
        return scaled;
    const ConstPixelRows from{pixels.data(), pixels.width(), pixels.height(), pixels.stride()};
    const PixelRows to{scaled.data(), scaled.width(), scaled.height(), scaled.stride()};
    if (!(filter == ResampleFilter::Lanczos3 ? ResampleLanczos3(from, to) : Resample(from, to)))
        return {};
    return scaled;
}

} // namespace

Image ScaleImage(Image image, std::int32_t width, std::int32_t height, ResampleFilter filter) {
    ImageRecord* record = LookupImage(image);
    if (record == nullptr || !record->pixels)
        return 0;
    PixelBuffer& pixels = record->pixels;
    if (width == pixels.width() && height == pixels.height())
        return image;
    // The image stays as it was when the new size cannot be made, so the caller fails it instead
    // of writing it at its old size.
    PixelBuffer scaled = Scaled(pixels, width, height, filter);
    if (!scaled)
        return 0;
    pixels = std::move(scaled);
    MakeCurrent(*record);
    return image;
}

Image ScaledCopy(Image image, std::int32_t width, std::int32_t height, ResampleFilter filter) {
    const ImageRecord* record = LookupImage(image);
    if (record == nullptr || !record->pixels)
        return 0;
    PixelBuffer scaled = Scaled(record->pixels, width, height, filter);
    if (!scaled)
        return 0;
    return AdoptCopy(std::move(scaled), *record);
}

Image SharpenImage(Image image, float amount) {
    ImageRecord* record = LookupImage(image);
    if (record == nullptr || !record->pixels || !SharpenPixels(record->pixels, amount))
        return 0;
    return image;
}

} // namespace bildorax
