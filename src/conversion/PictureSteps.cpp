#include "PictureSteps.h"

#include "ResizeTarget.h"

#include <algorithm>

namespace bildorax {
namespace {

constexpr Colour White{255, 255, 255};

std::string SizeText(std::int32_t width, std::int32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The crop box within the picture; a box that misses it altogether leaves nothing to convert.
std::string Crop(Image image, const CropBox& box) {
    const std::int32_t width = CurrentImageWidth();
    const std::int32_t height = CurrentImageHeight();
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{box.X} + box.Width, width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{box.Y} + box.Height, height);
    if (box.X >= width || box.Y >= height)
        return "the crop lies outside the " + SizeText(width, height) + " picture";
    if (FrameImage(image, static_cast<std::int32_t>(right - box.X),
                   static_cast<std::int32_t>(bottom - box.Y), {-box.X, -box.Y}, White) == 0)
        return "cannot crop to " + SizeText(box.Width, box.Height);
    return {};
}

std::string Resize(Image image, PictureSize target) {
    if (ScaleImage(image, target.Width, target.Height) != 0)
        return {};
    return "cannot resize to " + SizeText(target.Width, target.Height);
}

std::string Frame(Image image, const ConversionSettings& settings) {
    const PictureSize frame{settings.WidthValue, settings.HeightValue};
    const PicturePoint at =
        PlaceByGravity(frame, {CurrentImageWidth(), CurrentImageHeight()}, settings.Placement);
    if (FrameImage(image, frame.Width, frame.Height, at, settings.Background.value_or(White)) != 0)
        return {};
    return "cannot make the " + SizeText(frame.Width, frame.Height) + " frame";
}

} // namespace

bool ShrinksOnLoad(const ConversionSettings& settings) {
    // The crop box is in the full picture's pixels.
    return settings.Resize && settings.FastShrink && !settings.Crop;
}

PictureSize LoadSize(const ConversionSettings& settings, PictureSize shown,
                     std::optional<PictureSize>& target) {
    return *(target = ResizeTarget(settings, shown));
}

std::string ShapePicture(Image image, const ConversionSettings& settings,
                         std::optional<PictureSize> target) {
    std::string reason;
    if (settings.Crop)
        reason = Crop(image, *settings.Crop);
    if (reason.empty() && settings.Resize)
        reason = Resize(image, target.value_or(ResizeTarget(
                                   settings, {CurrentImageWidth(), CurrentImageHeight()})));
    if (reason.empty() && settings.Resize && settings.Frame != FrameRule::None)
        reason = Frame(image, settings);
    return reason;
}

} // namespace bildorax
