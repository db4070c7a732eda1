// SPDX-License-Identifier: GPL-3.0-or-later
#include "DirectoryField.h"

#include "CompactPath.h"
#include "LocalPath.h"

#include <QLineEdit>

namespace bildorax {

// Fits the text to the field's present width and font; a later resize needs another call.
void ShowDirectory(QLineEdit& field, const std::string& directory) {
    field.setText(CompactPath(directory, field));
    field.setToolTip(DecodePath(directory));
}

} // namespace bildorax
