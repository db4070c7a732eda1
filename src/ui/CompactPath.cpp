// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompactPath.h"

#include "LocalPath.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace bildorax {
namespace {

// Shortens a path in two stages: CompactPathToWidth drops whole components from the middle, and if
// that is not enough EllipsisAndTail cuts characters from the front. Both measure through a
// callback and so need no widget; CompactPath supplies the field's font metrics and the inner
// width from TextWidthOf.
const QString Ellipsis = QStringLiteral("...");

// The end of `text` behind "...", as much of it as fits.
QString EllipsisAndTail(const QString& text, int width, const TextMeasure& measure) {
    // Starts at 1 because the caller found the whole text too wide; the longest tail is tried
    // first. A bare "..." is returned even if it is wider than the field.
    for (qsizetype start = 1; start < text.size(); ++start) {
        const QString candidate = Ellipsis + text.mid(start);
        if (measure(candidate) <= width)
            return candidate;
    }
    return Ellipsis;
}

// QLineEdit keeps a fixed two-pixel margin inside its contents rectangle on either side.
constexpr int LineEditTextMargin = 2;

int TextWidthOf(const QLineEdit& field) {
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.contentsRect();
    option.lineWidth =
        field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field)
                         : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (field.isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    // The style decides how much room the frame leaves, hence the option filled in above.
    const QRect contents =
        field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    const QMargins margins = field.textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * LineEditTextMargin;
}

} // namespace

QString CompactPathToWidth(const QString& path, int width, const TextMeasure& measure) {
    if (measure(path) <= width)
        return path;
    const bool trailingSlash = path.endsWith('/');
    const QString body = trailingSlash ? path.chopped(1) : path;
    const qsizetype lastSlash = body.lastIndexOf('/');
    // For "/a/b/c/d/" the tail is ".../d/", and the loop tries "/a/b/.../d/", "/a/.../d/" and
    // "/.../d/" in turn.
    const QString tail = Ellipsis + body.mid(lastSlash) + (trailingSlash ? "/" : "");
    // Heads end just behind a "/" that lies before the last component's own.
    qsizetype end = lastSlash > 0 ? body.lastIndexOf('/', lastSlash - 1) : -1;
    while (end >= 0) {
        const QString candidate = body.left(end + 1) + tail;
        if (measure(candidate) <= width)
            return candidate;
        // At 0 the search has to stop: lastIndexOf takes -1 as the last character and would begin
        // again from the end.
        end = end > 0 ? body.lastIndexOf('/', end - 1) : -1;
    }
    return EllipsisAndTail(path, width, measure);
}

QString CompactPath(const std::string& path, const QLineEdit& field) {
    const QFontMetrics metrics = field.fontMetrics();
    return CompactPathToWidth(
        DecodePath(path), TextWidthOf(field),
        [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
}

} // namespace bildorax
