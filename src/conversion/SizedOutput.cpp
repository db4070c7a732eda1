// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizedOutput.h"

#include "codec/layer/EncodeSettings.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace bildorax {
namespace {

// The middle of the band in logarithm: a file the curve misjudges either way by up to 5 % still
// lands in it.
constexpr double Aim = 0.95;
constexpr double Band = 0.90;
constexpr int LowestQuality = 1;
// A picture still off the band after this many files is far from the curve: from then on the
// search halves the interval, which ends within seven more.
constexpr int EstimatedTries = 3;
// How far two files may stretch the curve: beyond this one of them is an outlier of the
// encoder, not the picture's shape.
constexpr double LeastStretch = 0.25;
constexpr double MostStretch = 4.0;

struct Made {
    int Quality;
    double LogBytes;
};

double CurveAt(const SizeCurve& curve, int quality) {
    const int step = std::min(quality / 5, 19);
    const double within = (quality - 5 * step) / 5.0;
    return curve[step] * (1.0 - within) + curve[step + 1] * within;
}

// log bytes = Offset + Stretch x the curve.
struct Model {
    double Offset;
    double Stretch;
};

// One file moves the curve onto it; two stretch it through both, the two closest around the
// limit when there are files on either side.
Model FitTo(const SizeCurve& curve, const Made& nearer, const std::optional<Made>& other) {
    double stretch = 1.0;
    if (other && other->Quality != nearer.Quality) {
        const double span = CurveAt(curve, nearer.Quality) - CurveAt(curve, other->Quality);
        if (span != 0.0)
            stretch =
                std::clamp((nearer.LogBytes - other->LogBytes) / span, LeastStretch, MostStretch);
    }
    return {nearer.LogBytes - stretch * CurveAt(curve, nearer.Quality), stretch};
}

// The highest quality from `low` to `high` the model puts at most at `want`; `low` when none.
int Predict(const SizeCurve& curve, const Model& model, double want, int low, int high) {
    for (int quality = high; quality > low; --quality)
        if (model.Offset + model.Stretch * CurveAt(curve, quality) <= want)
            return quality;
    return low;
}

std::string ByteCount(std::uint64_t bytes) {
    return std::to_string(bytes) + " bytes";
}

} // namespace

// The medians of 14 pictures: the seven 4-megapixel photos of the test corpus (landscapes, a
// portrait, close-ups, a grey study) shrunk to 1600 and to 800 pixels across, each format at its
// default effort.
const SizeCurve& PhotoSizeCurve(FormatTag tag) {
    static constexpr SizeCurve Jpeg{-4.01, -3.73, -3.36, -3.19, -3.05, -2.94, -2.84,
                                    -2.76, -2.70, -2.62, -2.56, -2.50, -2.44, -2.35,
                                    -2.25, -2.15, -2.01, -1.84, -1.61, -1.25, -0.45};
    static constexpr SizeCurve Webp{-4.11, -3.80, -3.65, -3.51, -3.40, -3.31, -3.22,
                                    -3.14, -3.07, -2.99, -2.94, -2.88, -2.84, -2.79,
                                    -2.74, -2.69, -2.54, -2.35, -2.11, -1.66, -0.98};
    static constexpr SizeCurve Avif{-5.66, -5.36, -5.09, -4.81, -4.44, -4.26, -4.10,
                                    -3.93, -3.75, -3.57, -3.41, -3.21, -3.04, -2.91,
                                    -2.81, -2.70, -2.57, -2.34, -2.02, -1.56, -0.66};
    static constexpr SizeCurve Jxl{-4.22, -4.12, -3.80, -3.51, -3.38, -3.31, -3.27,
                                   -3.24, -3.21, -3.01, -2.97, -2.94, -2.90, -2.76,
                                   -2.70, -2.57, -2.45, -2.25, -2.03, -1.70, -0.56};
    if (tag == WebpFormatTag)
        return Webp;
    if (tag == AvifFormatTag)
        return Avif;
    if (tag == JxlFormatTag)
        return Jxl;
    return Jpeg;
}

SizedOutput SearchQuality(const EncodeAt& encode, int top, std::uint64_t maxBytes,
                          std::uint64_t pixels, const SizeCurve& curve) {
    SizedOutput result;
    std::optional<Made> fits;
    std::optional<Made> tooLarge;
    std::optional<Made> last;
    std::uint64_t tooLargeBytes = 0;
    const double want = std::log(Aim * static_cast<double>(maxBytes));
    int quality = Predict(curve, {std::log(std::max<double>(1.0, double(pixels))), 1.0}, want,
                          LowestQuality, top);
    while (true) {
        ++result.Encodes;
        EncodedFile file = encode(quality);
        if (file.empty()) {
            result.File = EncodedFile();
            result.Reason = ImageFailureReason();
            return result;
        }
        const Made made{quality, std::log(static_cast<double>(file.size()))};
        const std::optional<Made> before = last;
        last = made;
        if (file.size() <= maxBytes) {
            fits = made;
            result.Quality = quality;
            result.File = std::move(file);
        } else {
            tooLarge = made;
            tooLargeBytes = file.size();
        }
        if (fits && (fits->Quality == top || result.File.size() >= Band * maxBytes ||
                     (tooLarge && fits->Quality + 1 >= tooLarge->Quality)))
            return result;
        if (!fits && tooLarge->Quality == LowestQuality)
            break;
        const int low = fits ? fits->Quality + 1 : LowestQuality;
        const int high = tooLarge ? tooLarge->Quality - 1 : top;
        if (result.Encodes >= EstimatedTries) {
            quality = (low + high + 1) / 2;
            continue;
        }
        const std::optional<Made> other =
            fits && tooLarge ? (made.Quality == fits->Quality ? tooLarge : fits) : before;
        quality = Predict(curve, FitTo(curve, made, other), want, low, high);
    }
    result.Reason =
        "even the lowest quality is larger than --max-size: " + ByteCount(tooLargeBytes) + " > " +
        ByteCount(maxBytes);
    return result;
}

SizedOutput EncodeSized(Image image, FormatTag tag, int level, const ConversionSettings& settings,
                        std::uint64_t sourceBytes) {
    SizedOutput output;
    if (settings.MaxBytes > 0 && WriterTakesQuality(tag)) {
        // Each try is the thread's settings at another quality; they are as before afterwards.
        const EncodeSettings before = CurrentEncodeSettings();
        const EncodeAt encode = [&](int quality) {
            EncodeSettings trial = before;
            trial.Quality = quality;
            SetEncodeSettings(trial);
            EncodedFile file = EncodeImage(image, tag, level);
            SetEncodeSettings(before);
            return file;
        };
        const int top = settings.Encoding.Quality > 0 ? settings.Encoding.Quality
                        : settings.LevelChosen        ? std::max(LossyQuality(level), 1)
                                                      : 100;
        SelectImage(image);
        const std::uint64_t pixels =
            std::uint64_t(CurrentImageWidth()) * std::uint64_t(CurrentImageHeight());
        output = SearchQuality(encode, top, settings.MaxBytes, pixels, PhotoSizeCurve(tag));
    } else {
        output.Encodes = 1;
        if (output.File = EncodeImage(image, tag, level); output.File.empty())
            output.Reason = ImageFailureReason();
        else if (settings.MaxBytes > 0 && output.File.size() > settings.MaxBytes) {
            output.Reason = "its file is larger than --max-size: " + ByteCount(output.File.size()) +
                            " > " + ByteCount(settings.MaxBytes);
            output.File = EncodedFile();
        }
    }
    if (settings.SkipLarger && !output.File.empty() && output.File.size() > sourceBytes) {
        output.Reason =
            "its output would be larger than its source: " + ByteCount(output.File.size()) + " > " +
            ByteCount(sourceBytes);
        output.Skipped = true;
        output.File = EncodedFile();
    }
    return output;
}

} // namespace bildorax
