#include "ConvertImage.h"

#include "ResizeTarget.h"
#include "codec/ImageLayer.h"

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

// An image that keeps its own size is not touched, so its pixels stay exactly as read.
bool Resize(Image image, const ConversionSettings& settings) {
    const PictureSize target = ResizeTarget(settings, {CurrentImageWidth(), CurrentImageHeight()});
    return ScaleImage(image, target.Width, target.Height) != 0;
}

} // namespace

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
