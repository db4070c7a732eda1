// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A path field shows its folder shortened to fit, and the whole folder as its tool tip.

#include <string>

class QLineEdit;

namespace bildorax {

void ShowDirectory(QLineEdit& field, const std::string& directory);

} // namespace bildorax
