// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/jxl/JpegSource.h"
#include "codec/layer/CodecTables.h"
#include "codec/layer/EncodeSettings.h"
#include "codec/metadata/ImageMetadata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <jxl/encode.h>
#include <jxl/encode_cxx.h>
#include <new>
#include <vector>

namespace bildorax {
namespace {

// libjxl's effort from 1 (fastest) to 9, chosen for batches. Measured with cjxl on a 4 MP photo
// at distance 2.8 (level 7): effort 4 takes a fifth of the time of libjxl's default 7 for a
// file 10 % smaller; effort 3 saves another fifth of the time.
constexpr int LossyEffort = 4;
// Lossless: effort 2 takes 1.5 times effort 1's time for files 8 % smaller; the default 7 takes
// 22 times as long for files 20 % smaller.
constexpr int LosslessEffort = 2;
// A recompressed JPEG: on the corpus photos effort 3 and 4 make files 18 % smaller than the
// JPEGs, effort 2 only 12 %, in about the same time; 7 gains nothing more.
constexpr int RecompressEffort = 4;

// The quality of the lossy writers (10 x level, or --quality) turned into a Butteraugli distance
// as cjxl turns its --quality: 0.1 + (100 - q) x 0.09 from quality 30 up (level 7: 2.8, level
// 10: 0.1), growing faster below, up to libjxl's largest distance, 25.
float DistanceOf(int level) {
    const float quality = static_cast<float>(LossyQuality(level));
    const float distance = quality >= 30 ? 0.1F + (100 - quality) * 0.09F
                                         : 6.4F + std::pow(2.5F, (30 - quality) / 5) / 6.25F;
    return std::min(distance, 25.0F);
}

// The B,G,R rows as the R,G,B samples libjxl takes.
std::vector<std::uint8_t> RgbOf(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                                std::size_t stride) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(3 * std::size_t(width) * std::size_t(height));
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels + std::size_t(y) * stride;
        for (std::int32_t x = 0; x < width; ++x, in += 3)
            rgb.insert(rgb.end(), {in[2], in[1], in[0]});
    }
    return rgb;
}

bool WriteOutput(JxlEncoder* encoder, std::FILE* out) {
    std::vector<std::uint8_t> chunk(std::size_t{1} << 16);
    for (;;) {
        std::uint8_t* next = chunk.data();
        std::size_t room = chunk.size();
        const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder, &next, &room);
        const std::size_t bytes = chunk.size() - room;
        if (std::fwrite(chunk.data(), 1, bytes, out) != bytes)
            return false;
        if (status != JXL_ENC_NEED_MORE_OUTPUT)
            return status == JXL_ENC_SUCCESS;
    }
}

// --effort's 0 to 9 as libjxl's 1 to 9.
JxlEncoderFrameSettings* FrameSettings(JxlEncoder* encoder, int defaultEffort) {
    const int effort = CurrentEncodeSettings().Effort;
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
    if (settings == nullptr ||
        JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT,
                                         effort >= 0 ? std::max(effort, 1) : defaultEffort) !=
            JXL_ENC_SUCCESS)
        return nullptr;
    return settings;
}

// libjxl keeps the JPEG's DCT coefficients, which are smaller coded anew than the pixels, and
// the data to rebuild the JPEG file: djxl gives it back byte for byte, without the metadata
// segments unless the run keeps them. -1 for a JPEG libjxl cannot take as it is.
int Recompress(std::FILE* out, const std::vector<std::uint8_t>& source) {
    const JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
    if (!encoder)
        return 0;
    const std::vector<std::uint8_t> jpeg =
        CurrentEncodeSettings().KeepMetadata ? source : WithoutMetadata(source);
    JxlEncoderFrameSettings* settings = FrameSettings(encoder.get(), RecompressEffort);
    if (settings == nullptr ||
        JxlEncoderStoreJPEGMetadata(encoder.get(), JXL_TRUE) != JXL_ENC_SUCCESS ||
        JxlEncoderAddJPEGFrame(settings, jpeg.data(), jpeg.size()) != JXL_ENC_SUCCESS)
        return -1;
    JxlEncoderCloseInput(encoder.get());
    return WriteOutput(encoder.get(), out) ? 1 : 0;
}

// The pixels' colour space: the kept profile, or sRGB.
bool SetColourSpace(JxlEncoder* encoder, const ImageMetadata* kept) {
    if (kept != nullptr && !kept->Icc.empty())
        return JxlEncoderSetICCProfile(encoder, kept->Icc.data(), kept->Icc.size()) ==
               JXL_ENC_SUCCESS;
    JxlColorEncoding srgb;
    JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
    return JxlEncoderSetColorEncoding(encoder, &srgb) == JXL_ENC_SUCCESS;
}

// The container's boxes for the kept EXIF and XMP: "Exif" starts with the offset of the TIFF
// header in it (0, as the block starts with its byte order mark), "xml " is the packet. IPTC
// has no box of its own in the format.
bool AddKeptBoxes(JxlEncoder* encoder, const ImageMetadata* kept) {
    if (kept == nullptr || (kept->Exif.empty() && kept->Xmp.empty()))
        return true;
    if (JxlEncoderUseBoxes(encoder) != JXL_ENC_SUCCESS)
        return false;
    if (!kept->Exif.empty()) {
        std::vector<std::uint8_t> exif(4, 0);
        exif.insert(exif.end(), kept->Exif.begin(), kept->Exif.end());
        if (JxlEncoderAddBox(encoder, "Exif", exif.data(), exif.size(), JXL_FALSE) !=
            JXL_ENC_SUCCESS)
            return false;
    }
    return kept->Xmp.empty() || JxlEncoderAddBox(encoder, "xml ", kept->Xmp.data(),
                                                 kept->Xmp.size(), JXL_FALSE) == JXL_ENC_SUCCESS;
}

// Pixels of 8 bits in sRGB or the kept profile's space, one frame. Lossy files are coded in
// XYB, lossless ones keep the samples as they are; a JPEG whose pixels the run left as they
// were is recompressed.
int Encode(std::FILE* out, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
           std::size_t stride, bool lossless, int level, const ImageMetadata* kept) {
    if (lossless) {
        const std::vector<std::uint8_t> jpeg = UnchangedJpegSource(pixels, width, height, stride);
        if (const int written = jpeg.empty() ? -1 : Recompress(out, jpeg); written >= 0)
            return written;
    }
    const JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
    if (!encoder)
        return 0;
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = static_cast<std::uint32_t>(width);
    info.ysize = static_cast<std::uint32_t>(height);
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
    if (JxlEncoderSetBasicInfo(encoder.get(), &info) != JXL_ENC_SUCCESS ||
        !SetColourSpace(encoder.get(), kept) || !AddKeptBoxes(encoder.get(), kept))
        return 0;
    JxlEncoderFrameSettings* settings =
        FrameSettings(encoder.get(), lossless ? LosslessEffort : LossyEffort);
    if (settings == nullptr ||
        (lossless ? JxlEncoderSetFrameLossless(settings, JXL_TRUE)
                  : JxlEncoderSetFrameDistance(settings, DistanceOf(level))) != JXL_ENC_SUCCESS)
        return 0;
    const std::vector<std::uint8_t> rgb = RgbOf(pixels, width, height, stride);
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    if (JxlEncoderAddImageFrame(settings, &format, rgb.data(), rgb.size()) != JXL_ENC_SUCCESS)
        return 0;
    JxlEncoderCloseInput(encoder.get());
    return WriteOutput(encoder.get(), out) ? 1 : 0;
}

// The copy of the pixels may not fit; the layer throws nothing.
int EncodeOrFail(std::FILE* out, const std::uint8_t* pixels, std::int32_t width,
                 std::int32_t height, std::size_t stride, bool lossless, int level,
                 const ImageMetadata* kept) {
    try {
        return Encode(out, pixels, width, height, stride, lossless, level, kept);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int EncodeLossy(std::FILE* out, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                std::size_t stride, int quality) {
    return EncodeOrFail(out, pixels, width, height, stride, false, quality, nullptr);
}

int EncodeLossyKeeping(std::FILE* out, const std::uint8_t* pixels, std::int32_t width,
                       std::int32_t height, std::size_t stride, int quality,
                       const ImageMetadata& kept) {
    return EncodeOrFail(out, pixels, width, height, stride, false, quality, &kept);
}

int EncodeLossless(std::FILE* out, const std::uint8_t* pixels, std::int32_t width,
                   std::int32_t height, std::size_t stride, int) {
    return EncodeOrFail(out, pixels, width, height, stride, true, 0, nullptr);
}

int EncodeLosslessKeeping(std::FILE* out, const std::uint8_t* pixels, std::int32_t width,
                          std::int32_t height, std::size_t stride, int, const ImageMetadata& kept) {
    return EncodeOrFail(out, pixels, width, height, stride, true, 0, &kept);
}

} // namespace

// The table refuses a second registration of the same entry points.
void RegisterJxlEncoder() {
    RegisterEncoder(ImageEncoder{JxlFormatTag, EncodeLossy, EncodeLossyKeeping});
    RegisterEncoder(ImageEncoder{JxlLosslessFormatTag, EncodeLossless, EncodeLosslessKeeping});
}

} // namespace bildorax
