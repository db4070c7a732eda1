// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Both programs speak the user's language: the catalogue of their texts built from
// translations/<program>_<language>.ts, and for the window Qt's own texts (standard buttons,
// the folder request) in the same language.

#include "core/MessageLanguage.h"

#include <QString>

class QCoreApplication;

namespace bildorax {

struct ProgramTexts {
    QString Program;      // "bildorax" or "bildorax-batch", the catalogue's first name part
    Language Written;     // the language of the texts in the code
    bool QtTexts = false; // whether Qt's standard buttons and dialogs are shown
};

// The folder of the built catalogues (see ProgramDataFolder).
QString CatalogueFolder();

// Installs into `app` the translators that make `texts` speak `language`. A missing catalogue
// leaves the texts as written.
void InstallTranslations(QCoreApplication& app, const ProgramTexts& texts, Language language,
                         const QString& folder = CatalogueFolder());

} // namespace bildorax
