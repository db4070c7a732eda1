// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReasonText.h"

#include "BatchText.h"

#include <array>
#include <optional>
#include <vector>

namespace bildorax {
namespace {

// The reasons as the engine words them.
constexpr std::array WholeReasons{
    QT_TRANSLATE_NOOP("BatchText", "not an image file"),
    QT_TRANSLATE_NOOP("BatchText", "needs more memory than one image may take"),
    QT_TRANSLATE_NOOP("BatchText", "larger than the pixel limit"),
    QT_TRANSLATE_NOOP("BatchText", "out of memory"),
    QT_TRANSLATE_NOOP("BatchText", "not a regular file"),
    QT_TRANSLATE_NOOP("BatchText", "icon and cursor files are not read"),
    QT_TRANSLATE_NOOP("BatchText", "an existing file there is protected or not a file"),
    QT_TRANSLATE_NOOP("BatchText", "it is a symbolic link, which is not followed"),
    QT_TRANSLATE_NOOP("BatchText", "it is not a regular file"),
    QT_TRANSLATE_NOOP("BatchText", "no writer for its format, which is to be kept"),
    QT_TRANSLATE_NOOP("BatchText", "an earlier image of this run has written its output file"),
    QT_TRANSLATE_NOOP("BatchText",
                      "its output would replace a source image (--overwrite-sources allows it)"),
    QT_TRANSLATE_NOOP("BatchText",
                      "its output would replace a source image that cannot be converted before it"),
    QT_TRANSLATE_NOOP("BatchText", "its output name is too long for the target folder"),
    QT_TRANSLATE_NOOP("BatchText", "the GIF file's first picture is cut off or damaged"),
    QT_TRANSLATE_NOOP("BatchText", "the JPEG XL file is cut off or damaged"),
    QT_TRANSLATE_NOOP("BatchText", "the lossless WebP file is cut off"),
    QT_TRANSLATE_NOOP("BatchText", "the JPEG file is cut off and holds no image data"),
    QT_TRANSLATE_NOOP("BatchText", "cannot encode the picture"),
    QT_TRANSLATE_NOOP("BatchText", "cannot choose the colours of the palette"),
    QT_TRANSLATE_NOOP("BatchText", "damaged: its item boxes cannot be read"),
    QT_TRANSLATE_NOOP("BatchText", "damaged camera RAW file: no picture size"),
};

// Reasons with numbers or names inside, each %N standing for a part taken over as it is. The
// more specific of two that could match the same text comes first.
constexpr std::array PatternedReasons{
    QT_TRANSLATE_NOOP("BatchText",
                      "camera RAW file without its sensor data: %1 bytes cannot hold %2 sensor "
                      "pixels"),
    QT_TRANSLATE_NOOP("BatchText", "damaged: its %1 data is %2 pixels where the file says %3"),
    QT_TRANSLATE_NOOP("BatchText", "damaged: its grid is %1 pixels where the file says %2"),
    QT_TRANSLATE_NOOP("BatchText", "damaged: its overlay is %1 pixels where the file says %2"),
    QT_TRANSLATE_NOOP("BatchText", "larger than the pixel limit: its %1 data is %2 pixels"),
    QT_TRANSLATE_NOOP("BatchText", "its %1 data declares no readable picture size"),
    QT_TRANSLATE_NOOP("BatchText",
                      "larger than the output format holds: %1 pixels, at most %2 a side"),
};

// Reasons made of a fixed beginning and a rest (the text before and after their %1), the rest
// translated in turn when it is a reason of its own ("cannot write: it is a symbolic link, which
// is not followed").
constexpr std::array StartedReasons{
    QT_TRANSLATE_NOOP("BatchText", "cannot read: %1"),
    QT_TRANSLATE_NOOP("BatchText", "cannot write: %1"),
    QT_TRANSLATE_NOOP("BatchText", "cannot make folder %1"),
    QT_TRANSLATE_NOOP("BatchText", "cannot resize to %1"),
    QT_TRANSLATE_NOOP("BatchText", "this build cannot decode the HEIF image's codec: %1"),
    QT_TRANSLATE_NOOP("BatchText", "the crop lies outside the picture, which is %1"),
    QT_TRANSLATE_NOOP("BatchText", "cannot crop to %1"),
    QT_TRANSLATE_NOOP("BatchText", "cannot frame to %1"),
    QT_TRANSLATE_NOOP("BatchText", "cannot sharpen: %1"),
    QT_TRANSLATE_NOOP("BatchText", "cannot read the watermark: %1"),
    QT_TRANSLATE_NOOP("BatchText", "cannot lay the watermark: %1"),
    QT_TRANSLATE_NOOP("BatchText", "cannot scale the watermark to a width of %1"),
    QT_TRANSLATE_NOOP("BatchText", "even the lowest quality is larger than --max-size: %1"),
    QT_TRANSLATE_NOOP("BatchText", "its file is larger than --max-size: %1"),
    QT_TRANSLATE_NOOP("BatchText", "its output would be larger than its source: %1"),
    QT_TRANSLATE_NOOP("BatchText", "cannot keep the source's date: %1"),
    QT_TRANSLATE_NOOP("BatchText", "damaged camera RAW file: %1"),
};

// The parts of `reason` that stand for the %1, %2, ... of `pattern`, in order; nullopt when the
// reason is not of that pattern. Each part is the shortest that lets the pattern's text follow,
// and none is empty.
std::optional<std::vector<std::string_view>> PartsOf(std::string_view pattern,
                                                     std::string_view reason) {
    // The pattern's texts around its marks: "a %1 b %2" gives "a ", " b " and "".
    std::vector<std::string_view> texts;
    for (std::size_t mark; (mark = pattern.find('%')) != std::string_view::npos;
         pattern = pattern.substr(mark + 2))
        texts.push_back(pattern.substr(0, mark));
    texts.push_back(pattern);
    if (!reason.starts_with(texts.front()))
        return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t at = texts.front().size();
    for (std::size_t i = 1; i < texts.size(); ++i) {
        const std::string_view text = texts[i];
        const bool last = i + 1 == texts.size();
        const std::size_t found = !last ? reason.find(text, at + 1)
                                  : reason.size() > at + text.size() && reason.ends_with(text)
                                      ? reason.size() - text.size()
                                      : std::string_view::npos;
        if (found == std::string_view::npos)
            return std::nullopt;
        parts.push_back(reason.substr(at, found - at));
        at = found + text.size();
    }
    return parts;
}

} // namespace

QString ReasonText(std::string_view reason) {
    for (const char* whole : WholeReasons)
        if (reason == whole)
            return BatchText::tr(whole);
    for (const char* pattern : PatternedReasons)
        if (const auto parts = PartsOf(pattern, reason)) {
            QString text = BatchText::tr(pattern);
            for (const std::string_view part : *parts)
                text =
                    text.arg(QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())));
            return text;
        }
    for (const char* started : StartedReasons) {
        const std::string_view start =
            std::string_view(started).substr(0, std::string_view(started).size() - 2);
        if (reason.starts_with(start)) {
            std::string_view rest = reason.substr(start.size());
            // A folder's name comes before its own reason.
            QString folder;
            if (start == "cannot make folder ") {
                const auto colon = rest.rfind(": ");
                if (colon != std::string_view::npos) {
                    folder = QString::fromUtf8(rest.data(), static_cast<qsizetype>(colon + 2));
                    rest = rest.substr(colon + 2);
                }
            }
            return BatchText::tr(started).arg(folder + ReasonText(rest));
        }
    }
    return QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()));
}

} // namespace bildorax
