// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReasonText.h"

#include "BatchText.h"

#include <array>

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
    QT_TRANSLATE_NOOP("BatchText", "cannot encode the picture"),
    QT_TRANSLATE_NOOP("BatchText", "cannot choose the colours of the palette"),
};

// Reasons made of a fixed beginning and a rest, which is translated in turn when it is a reason
// of its own ("cannot write: it is a symbolic link, which is not followed").
struct ReasonStart {
    std::string_view Start;
    const char* Text; // with %1 for the rest
};

constexpr std::array StartedReasons{
    ReasonStart{"cannot read: ", QT_TRANSLATE_NOOP("BatchText", "cannot read: %1")},
    ReasonStart{"cannot write: ", QT_TRANSLATE_NOOP("BatchText", "cannot write: %1")},
    ReasonStart{"cannot make folder ", QT_TRANSLATE_NOOP("BatchText", "cannot make folder %1")},
    ReasonStart{"cannot resize to ", QT_TRANSLATE_NOOP("BatchText", "cannot resize to %1")},
    ReasonStart{
        "this build cannot decode the HEIF image's codec: ",
        QT_TRANSLATE_NOOP("BatchText", "this build cannot decode the HEIF image's codec: %1")},
    ReasonStart{"the crop lies outside the picture, which is ",
                QT_TRANSLATE_NOOP("BatchText", "the crop lies outside the picture, which is %1")},
    ReasonStart{"cannot crop to ", QT_TRANSLATE_NOOP("BatchText", "cannot crop to %1")},
    ReasonStart{"cannot frame to ", QT_TRANSLATE_NOOP("BatchText", "cannot frame to %1")},
    ReasonStart{"cannot sharpen: ", QT_TRANSLATE_NOOP("BatchText", "cannot sharpen: %1")},
    ReasonStart{"cannot read the watermark: ",
                QT_TRANSLATE_NOOP("BatchText", "cannot read the watermark: %1")},
    ReasonStart{"cannot lay the watermark: ",
                QT_TRANSLATE_NOOP("BatchText", "cannot lay the watermark: %1")},
    ReasonStart{"cannot scale the watermark to a width of ",
                QT_TRANSLATE_NOOP("BatchText", "cannot scale the watermark to a width of %1")},
    ReasonStart{
        "even the lowest quality is larger than --max-size: ",
        QT_TRANSLATE_NOOP("BatchText", "even the lowest quality is larger than --max-size: %1")},
    ReasonStart{"its file is larger than --max-size: ",
                QT_TRANSLATE_NOOP("BatchText", "its file is larger than --max-size: %1")},
    ReasonStart{"its output would be larger than its source: ",
                QT_TRANSLATE_NOOP("BatchText", "its output would be larger than its source: %1")},
    ReasonStart{"cannot keep the source's date: ",
                QT_TRANSLATE_NOOP("BatchText", "cannot keep the source's date: %1")},
};

} // namespace

QString ReasonText(std::string_view reason) {
    for (const char* whole : WholeReasons)
        if (reason == whole)
            return BatchText::tr(whole);
    for (const ReasonStart& started : StartedReasons)
        if (reason.starts_with(started.Start)) {
            std::string_view rest = reason.substr(started.Start.size());
            // A folder's name comes before its own reason.
            QString folder;
            if (started.Start == "cannot make folder ") {
                const auto colon = rest.rfind(": ");
                if (colon != std::string_view::npos) {
                    folder = QString::fromUtf8(rest.data(), static_cast<qsizetype>(colon + 2));
                    rest = rest.substr(colon + 2);
                }
            }
            return BatchText::tr(started.Text).arg(folder + ReasonText(rest));
        }
    return QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()));
}

} // namespace bildorax
