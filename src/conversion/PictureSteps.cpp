// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureSteps.h"

#include "ResizeTarget.h"

#include <algorithm>
#include <tuple>

namespace bildorax {
namespace {

constexpr Colour White{255, 255, 255};

std::string SizeText(std::int32_t width, std::int32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The picture a step works on: changed in place once it is the output's own, else made anew.
struct Shaping {
    // A reference to the caller's handle, so that a picture made by any step is the one the caller
    // holds afterwards.
    Image& Picture;
    // True until the first step makes a new picture; from then on the steps may work in place.
    bool Shared;

    bool Framed(std::int32_t width, std::int32_t height, PicturePoint at, Colour background) {
        return Took(Shared ? FramedCopy(Picture, width, height, at, background)
                           : FrameImage(Picture, width, height, at, background));
    }

    bool Scaled(std::int32_t width, std::int32_t height, ResampleFilter filter) {
        // An unchanged size counts as done without resampling. The picture then stays shared, so a
        // later step that changes pixels must still call Own.
        if (width == CurrentImageWidth() && height == CurrentImageHeight())
            return true;
        return Took(Shared ? ScaledCopy(Picture, width, height, filter)
                           : ScaleImage(Picture, width, height, filter));
    }

    // The picture for a step that changes it in place: a copy while it is shared.
    bool Own() {
        // The copy is a frame of the picture's own size with the picture at its corner, so the
        // black background is fully covered.
        return !Shared ||
               Framed(CurrentImageWidth(), CurrentImageHeight(), {0, 0}, Colour{0, 0, 0});
    }

private:
    bool Took(Image made) {
        // On failure the handle and the shared mark stay as they were, so the caller still holds
        // the picture it had.
        if (made == 0)
            return false;
        Picture = made;
        Shared = false;
        return true;
    }
};

// The part of the crop box within a picture of `size`; nullopt when the box misses it.
std::optional<PictureSize> CroppedSize(const CropBox& box, PictureSize size) {
    // Pixels count from 0, so a box starting at X 4000 already misses a picture 4000 wide.
    if (box.X >= size.Width || box.Y >= size.Height)
        return std::nullopt;
    // Summed in 64 bits, as X plus Width may pass the 32-bit range. X 3000 and Width 2000 in a
    // picture 4000 wide end at 4000, which leaves a width of 1000.
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{box.X} + box.Width, size.Width);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{box.Y} + box.Height, size.Height);
    return PictureSize{static_cast<std::int32_t>(right - box.X),
                       static_cast<std::int32_t>(bottom - box.Y)};
}

// A box that misses the picture altogether leaves nothing to convert.
std::string Crop(Shaping& image, const CropBox& box) {
    const PictureSize picture{CurrentImageWidth(), CurrentImageHeight()};
    const std::optional<PictureSize> cropped = CroppedSize(box, picture);
    if (!cropped)
        return "the crop lies outside the picture, which is " +
               SizeText(picture.Width, picture.Height);
    // The negative offset moves the box's corner to 0, 0 of the new frame. The size was already
    // cut to the picture, so no white strip appears at the right or bottom where the box reaches
    // past it.
    if (!image.Framed(cropped->Width, cropped->Height, {-box.X, -box.Y}, White))
        return "cannot crop to " + SizeText(box.Width, box.Height);
    return {};
}

std::string Resize(Shaping& image, PictureSize target, ResampleFilter filter) {
    if (image.Scaled(target.Width, target.Height, filter))
        return {};
    return "cannot resize to " + SizeText(target.Width, target.Height);
}

std::string Frame(Shaping& image, const ConversionSettings& settings) {
    const PictureSize frame{settings.WidthValue, settings.HeightValue};
    const PicturePoint at =
        PlaceByGravity(frame, {CurrentImageWidth(), CurrentImageHeight()}, settings.Placement);
    // Without a chosen background the space around the picture is white.
    if (image.Framed(frame.Width, frame.Height, at, settings.Background.value_or(White)))
        return {};
    return "cannot frame to " + SizeText(frame.Width, frame.Height);
}

std::string Sharpen(Shaping& image, float amount) {
    // Own must come first: it may replace image.Picture, and sharpening the shared one would
    // change what other outputs read.
    return image.Own() && SharpenImage(image.Picture, amount) != 0
               ? std::string()
               : "cannot sharpen: out of memory";
}

// The watermark's width is a share of the picture's; the margin keeps it off the edges.
std::string Watermark(Shaping& image, const WatermarkChoice& choice, WatermarkCache& watermarks) {
    const PictureSize picture{CurrentImageWidth(), CurrentImageHeight()};
    // 20 percent of 1600 gives 320. The product is taken in 64 bits, and a share that truncates to
    // 0, such as 10 percent of 3, is raised to 1.
    const auto width = static_cast<std::int32_t>(
        std::max<std::int64_t>(std::int64_t{picture.Width} * choice.SizePercent / 100, 1));
    std::string reason;
    const auto overlay = watermarks.ScaledTo(width, reason);
    if (!overlay)
        return reason;
    const std::int32_t margin = choice.Margin;
    // The overlay is placed in an area smaller by the margin on each side, then moved by one
    // margin. In a picture 1000 wide with margin 20, an overlay of 200 at the right goes to 760 of
    // 960, then to 780, and ends 20 short of the edge.
    PicturePoint at = PlaceByGravity({picture.Width - 2 * margin, picture.Height - 2 * margin},
                                     OverlaySize(*overlay), choice.Placement);
    at.X += margin;
    at.Y += margin;
    // Asked for only once the overlay is there, so a watermark that cannot be had costs no copy of
    // a shared picture.
    if (!image.Own())
        return "cannot lay the watermark: out of memory";
    LayOverlayOnImage(image.Picture, *overlay, at, choice.OpacityPercent);
    return {};
}

} // namespace

bool ShrinksOnLoad(const ConversionSettings& settings) {
    // The crop box is in the full picture's pixels.
    return settings.Resize && settings.FastShrink && !settings.Crop;
}

PictureSize LoadSize(const ConversionSettings& settings, PictureSize shown,
                     std::optional<PictureSize>& target) {
    // Kept for ShapedSize and ShapePicture, because working it out again from the shrunk picture
    // would apply the rule twice: 4000 at 50 percent is 2000, but a picture loaded at 2000 would
    // then become 1000.
    target = ResizeTarget(settings, shown);
    if (settings.Filter == ResampleFilter::Area)
        return *target;
    // Lanczos3 needs pixels to work on: no fewer than twice the target's.
    return {std::min(shown.Width, 2 * std::max(target->Width, 1)),
            std::min(shown.Height, 2 * std::max(target->Height, 1))};
}

std::optional<PictureSize> ShapedSize(const ConversionSettings& settings, PictureSize shown,
                                      std::optional<PictureSize> target) {
    PictureSize size = shown;
    if (settings.Crop) {
        const std::optional<PictureSize> cropped = CroppedSize(*settings.Crop, shown);
        if (!cropped)
            return std::nullopt;
        size = *cropped;
    }
    // Follows the order of ShapePicture: without a noted target the rule is applied to the cropped
    // size, not to the shown one. The two must change together, or the size told beforehand
    // differs from the picture made.
    if (settings.Resize)
        size = target.value_or(ResizeTarget(settings, size));
    if (settings.Resize && settings.Frame != FrameRule::None)
        size = {settings.WidthValue, settings.HeightValue};
    return size;
}

bool ShapedAlike(const ConversionSettings& a, const ConversionSettings& b) {
    const auto steps = [](const ConversionSettings& s) {
        // A setting that a step reads must be listed here, or outputs that differ in it would
        // share one picture.
        return std::tie(s.Crop, s.Resize, s.Sizing, s.WidthValue, s.HeightValue, s.ShrinkOnly,
                        s.Filter, s.Frame, s.Placement, s.Background, s.SharpenAmount, s.Watermark);
    };
    return steps(a) == steps(b);
}

std::string ShapePicture(Image& image, bool shared, const ConversionSettings& settings,
                         std::optional<PictureSize> target, WatermarkCache& watermarks) {
    Shaping shaping{image, shared};
    std::string reason;
    // Each later step runs only while the reason is empty, so the first failure ends the work and
    // is the one reported.
    if (settings.Crop)
        reason = Crop(shaping, *settings.Crop);
    if (reason.empty() && settings.Resize)
        reason = Resize(
            shaping,
            target.value_or(ResizeTarget(settings, {CurrentImageWidth(), CurrentImageHeight()})),
            settings.Filter);
    // Sharpening before the frame and the watermark leaves the added background and the overlay
    // unsharpened.
    if (reason.empty() && settings.SharpenAmount > 0)
        reason = Sharpen(shaping, settings.SharpenAmount);
    if (reason.empty() && settings.Resize && settings.Frame != FrameRule::None)
        reason = Frame(shaping, settings);
    if (reason.empty() && settings.Watermark)
        reason = Watermark(shaping, *settings.Watermark, watermarks);
    return reason;
}

} // namespace bildorax
