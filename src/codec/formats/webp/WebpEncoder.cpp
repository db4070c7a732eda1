// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CodecTables.h"
#include "codec/layer/EncodeSettings.h"

#include <algorithm>
#include <cstdio>
#include <webp/encode.h>

namespace bildorax {
namespace {

// libwebp's effort from 0 (fastest) to 6, chosen for batches. Measured on the 4 MP photos at
// level 7: method 2 takes 0.6 x the processor time of libwebp's default 4 for files 5 % larger;
// method 1 is no faster and 5 % larger still, method 0 saves a quarter of the time for files
// 18 % larger.
constexpr int LossyMethod = 2;
// Lossless effort from 0 to 9. Effort 0 takes a third of the time of effort 1 for files 7 %
// larger, and its files are still about half the size of our PNGs.
constexpr int LosslessEffort = 0;
// What libwebp holds while it encodes, beside the pixels: measured 1.5 bytes a pixel lossy and
// 21 lossless at 6 and 24 MP.
constexpr std::uint32_t LossyWorkingBytesPerPixel = 2;
constexpr std::uint32_t LosslessWorkingBytesPerPixel = 22;

int WriteToFile(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
    return std::fwrite(data, 1, size, static_cast<std::FILE*>(picture->custom_ptr)) == size;
}

class Picture {
public:
    Picture() : ready_(WebPPictureInit(&picture) != 0) {}
    ~Picture() { WebPPictureFree(&picture); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    explicit operator bool() const { return ready_; }

    WebPPicture picture{};

private:
    bool ready_;
};

int Encode(std::FILE* out, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
           std::size_t stride, const WebPConfig& config) {
    Picture holder;
    if (!holder)
        return 0;
    WebPPicture& picture = holder.picture;
    picture.width = width;
    picture.height = height;
    picture.use_argb = config.lossless;
    picture.writer = WriteToFile;
    picture.custom_ptr = out;
    return WebPPictureImportBGR(&picture, pixels, static_cast<int>(stride)) != 0 &&
           WebPEncode(&config, &picture) != 0;
}

// The level as JPEG's: quality 10 x level, so level 0 gives libwebp's lowest quality, 0.
int EncodeLossy(std::FILE* out, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                std::size_t stride, int quality) {
    WebPConfig config;
    if (WebPConfigInit(&config) == 0)
        return 0;
    config.quality = static_cast<float>(LossyQuality(quality));
    const int effort = CurrentEncodeSettings().Effort;
    config.method = effort < 0 ? LossyMethod : (2 * effort + 1) / 3;
    return Encode(out, pixels, width, height, stride, config);
}

int EncodeLossless(std::FILE* out, const std::uint8_t* pixels, std::int32_t width,
                   std::int32_t height, std::size_t stride, int) {
    WebPConfig config;
    const int effort = CurrentEncodeSettings().Effort;
    if (WebPConfigInit(&config) == 0 ||
        WebPConfigLosslessPreset(&config, effort < 0 ? LosslessEffort : effort) == 0)
        return 0;
    // Pixels are stored as they are; nothing is hidden under transparency to change.
    config.exact = 1;
    return Encode(out, pixels, width, height, stride, config);
}

} // namespace

// The table refuses a second registration of the same entry points.
void RegisterWebpEncoder() {
    RegisterEncoder(ImageEncoder{WebpFormatTag, EncodeLossy, nullptr, SIZE_MAX,
                                 LossyWorkingBytesPerPixel, WEBP_MAX_DIMENSION});
    RegisterEncoder(ImageEncoder{WebpLosslessFormatTag, EncodeLossless, nullptr, SIZE_MAX,
                                 LosslessWorkingBytesPerPixel, WEBP_MAX_DIMENSION});
}

} // namespace bildorax
