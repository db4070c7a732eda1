// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shortens a directory text to fit its display field: path components from the middle give
// way to "...", the last component stays.

#include <QString>
#include <functional>
#include <string>

class QLineEdit;

namespace bildorax {

// The text width in pixels as the field would draw it.
using TextMeasure = std::function<int(const QString&)>;

// `path` unchanged when it fits `width`; otherwise the longest head of it that fits, followed by
// ".../" and the last component. When not even that fits, the end of the path behind "...".
QString CompactPathToWidth(const QString& path, int width, const TextMeasure& measure);

// The text to show for `path` in `field`, measured with the field's font and inner width.
QString CompactPath(const std::string& path, const QLineEdit& field);

} // namespace bildorax
