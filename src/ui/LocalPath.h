// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths travel as the file system's bytes (std::string) and are shown as QString; the two
// conversions go through the local file-name encoding in one place.

#include <QFile>
#include <QString>
#include <string>

namespace bildorax {

inline QString DecodePath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

inline std::string EncodePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace bildorax
