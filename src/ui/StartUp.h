// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's start, in its fixed order: a cleared state, the codecs registered, the format
// table, the first folder request, the hidden main window with its controls in their starting
// states, a first search when a folder was chosen, and the window shown.

#include "Engines.h"

#include <QtGlobal>
#include <memory>

namespace bildorax {

class MainWindow;
class Prompts;

// Shown through WindowText::tr().
inline constexpr const char* FirstFolderRequestText = QT_TRANSLATE_NOOP(
    "WindowText",
    "Bitte einen Ortner auswählen, in welchem sich die zu bearbeitenden Bilder befinden:");

std::unique_ptr<MainWindow> StartUp(Prompts& prompts, Engines engines = {});

} // namespace bildorax
