// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two "..." buttons: a new source folder is searched at once, a new target folder is only
// shown.

#include <QtGlobal>

namespace bildorax {

class MainWindow;

// Shown through WindowText::tr().
inline constexpr const char* FolderRequestText =
    QT_TRANSLATE_NOOP("WindowText", "Bitte einen Ortner auswählen:");

void ChooseSourceDirectory(MainWindow& window);
void ChooseTargetDirectory(MainWindow& window);

} // namespace bildorax
