// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The only arguments the window answers, without a display: `bildorax --help` and
// `bildorax --version`. Any other argument starts the window as always.

#include <QString>

namespace bildorax {

// What the program prints for `argument` before it exits, or empty when the window starts.
QString ProgramInfo(const QString& argument);

} // namespace bildorax
