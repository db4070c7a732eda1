// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translations.h"

#include "core/ProgramData.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace bildorax {
namespace {

// Gives the suffix that ends a catalogue's name; any language other than German yields "en".
QString Code(Language language) {
    return language == Language::German ? QStringLiteral("de") : QStringLiteral("en");
}

void Install(QCoreApplication& app, const QString& name, const QString& folder) {
    // The application owns the translator as its parent, because installTranslator takes no
    // ownership; it must outlive this call to keep translating.
    auto* translator = new QTranslator(&app);
    if (translator->load(name, folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

QString CatalogueFolder() {
    return QString::fromStdString(ProgramDataFolder("translations"));
}

void InstallTranslations(QCoreApplication& app, const ProgramTexts& texts, Language language,
                         const QString& folder) {
    // The two catalogues are chosen independently: with texts written in German, QtTexts set and
    // German wanted, this one is skipped and qtbase_de is still loaded.
    if (language != texts.Written)
        Install(app, texts.Program + "_" + Code(language), folder);
    // Qt's own texts are English; other languages come from Debian's qt6-translations-l10n.
    if (texts.QtTexts && language != Language::English)
        Install(app, "qtbase_" + Code(language),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace bildorax
