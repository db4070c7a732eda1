// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Start...": the overwrite warning, the conversion on the worker under the wait window, the
// result message and, after failures, the error log opened on the desktop.

namespace bildorax {

class MainWindow;

void StartConversion(MainWindow& window);

} // namespace bildorax
