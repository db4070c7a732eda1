// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/heif/HeifObjects.h"
#include "codec/layer/CodecTables.h"
#include "codec/layer/EncodeSettings.h"

#include <algorithm>
#include <cstdio>
#include <libheif/heif.h>
#include <memory>

namespace bildorax {
namespace {

// aom's speed from 0 (slowest) to 9, chosen so that a 4 MP photo takes at most about 2 s on one
// core. Measured at level 7: speed 8 takes 1.1 s of processor time a photo; speed 7 takes 2.2 s
// and speed 6 2.3 s for files 1.5 and 2.3 % smaller; speed 9 takes 0.6 s for files 2.4 % larger.
constexpr int Speed = 8;

// What libheif and aom hold while they encode, beside the pixels: measured 20 bytes a pixel at 6
// and 24 MP (4:2:0), 38 for lossless 4:4:4.
constexpr std::uint32_t WorkingBytesPerPixel = 21;
constexpr std::uint32_t LosslessWorkingBytesPerPixel = 40;
// AV1 codes a frame's sides in 16 bits.
constexpr std::int32_t MaxSide = 65536;

struct EncoderRelease {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
struct OptionsFree {
    void operator()(heif_encoding_options* options) const { heif_encoding_options_free(options); }
};

heif_error WriteToFile(heif_context*, const void* data, std::size_t size, void* out) {
    if (std::fwrite(data, 1, size, static_cast<std::FILE*>(out)) == size)
        return {heif_error_Ok, heif_suberror_Unspecified, ""};
    return {heif_error_Encoding_error, heif_suberror_Cannot_write_output_data, "write failed"};
}

// The picture as 8-bit R,G,B, the form libheif turns into 4:2:0 Y,Cb,Cr for the encoder.
HeifImagePtr RgbImage(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                      std::size_t stride) {
    heif_image* raw = nullptr;
    if (!HeifOk(heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                                  &raw)))
        return nullptr;
    HeifImagePtr image(raw);
    int outStride = 0;
    if (!HeifOk(heif_image_add_plane(raw, heif_channel_interleaved, width, height, 8)))
        return nullptr;
    std::uint8_t* out = heif_image_get_plane(raw, heif_channel_interleaved, &outStride);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels + y * stride;
        std::uint8_t* row = out + static_cast<std::size_t>(y) * outStride;
        for (std::int32_t x = 0; x < width; ++x) {
            row[3 * x] = in[3 * x + 2];
            row[3 * x + 1] = in[3 * x + 1];
            row[3 * x + 2] = in[3 * x];
        }
    }
    return image;
}

// A lossless file keeps every sample: aom's lossless mode on full 4:4:4 chroma, with the
// identity matrix (G, B, R stored as Y, Cb, Cr) so that no colour conversion rounds.
bool Configure(heif_encoder* encoder, int quality, bool lossless) {
    const int effort = CurrentEncodeSettings().Effort;
    return (lossless ? HeifOk(heif_encoder_set_lossless(encoder, 1))
                     : HeifOk(heif_encoder_set_lossy_quality(encoder, LossyQuality(quality)))) &&
           HeifOk(heif_encoder_set_parameter_integer(encoder, "speed",
                                                     effort < 0 ? Speed : 9 - effort)) &&
           // The run converts several images at once; one thread each keeps the cores shared.
           HeifOk(heif_encoder_set_parameter_integer(encoder, "threads", 1)) &&
           HeifOk(heif_encoder_set_parameter_string(encoder, "chroma", lossless ? "444" : "420"));
}

struct NclxFree {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};

int Encode(std::FILE* out, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
           std::size_t stride, int quality, bool lossless) {
    const HeifContextPtr context(heif_context_alloc());
    if (!context)
        return 0;
    heif_encoder* rawEncoder = nullptr;
    if (!HeifOk(
            heif_context_get_encoder_for_format(context.get(), heif_compression_AV1, &rawEncoder)))
        return 0;
    const std::unique_ptr<heif_encoder, EncoderRelease> encoder(rawEncoder);
    const auto image = RgbImage(pixels, width, height, stride);
    const std::unique_ptr<heif_encoding_options, OptionsFree> options(
        heif_encoding_options_alloc());
    if (!image || !options || !Configure(encoder.get(), quality, lossless))
        return 0;
    const std::unique_ptr<heif_color_profile_nclx, NclxFree> identity(
        lossless ? heif_nclx_color_profile_alloc() : nullptr);
    if (lossless) {
        if (!identity)
            return 0;
        identity->matrix_coefficients = heif_matrix_coefficients_RGB_GBR;
        identity->full_range_flag = 1;
        if (!HeifOk(heif_image_set_nclx_color_profile(image.get(), identity.get())))
            return 0;
    }
    heif_image_handle* handle = nullptr;
    if (!HeifOk(heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(),
                                          &handle)))
        return 0;
    heif_image_handle_release(handle);
    heif_writer writer{1, WriteToFile};
    return HeifOk(heif_context_write(context.get(), &writer, out)) ? 1 : 0;
}

int EncodeLossy(std::FILE* out, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                std::size_t stride, int quality) {
    return Encode(out, pixels, width, height, stride, quality, false);
}

int EncodeLossless(std::FILE* out, const std::uint8_t* pixels, std::int32_t width,
                   std::int32_t height, std::size_t stride, int) {
    return Encode(out, pixels, width, height, stride, 0, true);
}

} // namespace

// The table refuses a second registration of the same entry point.
void RegisterAvifEncoder() {
    RegisterEncoder(
        ImageEncoder{AvifFormatTag, EncodeLossy, nullptr, SIZE_MAX, WorkingBytesPerPixel, MaxSide});
    RegisterEncoder(ImageEncoder{AvifLosslessFormatTag, EncodeLossless, nullptr, SIZE_MAX,
                                 LosslessWorkingBytesPerPixel, MaxSide});
}

} // namespace bildorax
