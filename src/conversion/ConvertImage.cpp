#include "ConvertImage.h"

#include "codec/ImageLayer.h"

#include <algorithm>
#include <limits>

namespace bildorax {
namespace {

class ReleaseOnExit {
public:
    explicit ReleaseOnExit(Image image) : image_(image) {}
    ~ReleaseOnExit() { ReleaseImage(image_); }
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

private:
    Image image_;
};

FormatTag TagOf(int format) {
    switch (format) {
    case JpegFormat:
        return JpegFormatTag;
    case PngFormat:
        return PngFormatTag;
    default:
        return BmpFormatTag;
    }
}

bool Resize(Image image, const ConversionSettings& settings) {
    std::int32_t width = settings.WidthValue;
    std::int32_t height = settings.HeightValue;
    if (settings.Relative) {
        width = ScaledSide(CurrentImageWidth(), settings.WidthValue);
        height = ScaledSide(CurrentImageHeight(), settings.HeightValue);
    }
    return ScaleImage(image, width, height) != 0;
}

} // namespace

std::int32_t ScaledSide(std::int32_t side, std::int32_t percent) {
    const std::int64_t scaled = std::int64_t{side} * percent / 100;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(scaled, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

bool ConvertImage(const PlannedImage& image, const ConversionSettings& settings) {
    ReadOptions options;
    options.Upright = settings.TurnUpright;
    const Image loaded = ReadImageFile(image.SourcePath.c_str(), options);
    if (loaded == 0)
        return false;
    const ReleaseOnExit release(loaded);
    if (settings.Resize && !Resize(loaded, settings))
        return false;
    const int quality = image.Writer == JpegFormat ? settings.JpegLevel : DefaultQuality;
    return WriteImageFile(loaded, image.OutputPath.c_str(), TagOf(image.Writer), quality) != 0;
}

} // namespace bildorax
