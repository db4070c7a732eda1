// SPDX-License-Identifier: GPL-3.0-or-later
// The window in the locale's language: the original German texts under a German locale, with
// Qt's own buttons in German too, and no German left under an English one, at a font that still
// fits the 500 x 400 window.

#include "Translations.h"
#include "UiFixture.h"
#include "ui/FitWindowFont.h"
#include "ui/ReadConversionSettings.h"
#include "ui/WaitWindow.h"
#include "ui/WindowText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTranslator>
#include <map>
#include <set>

namespace bildorax::test {
namespace {

// Every text a user can read in the window, by control and kind.
std::map<std::string, QString> WindowTexts(const QWidget& window) {
    std::map<std::string, QString> texts;
    for (const QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const std::string name = control->objectName().toStdString();
        if (const auto* frame = qobject_cast<const QGroupBox*>(control))
            texts[name] = frame->title();
        else if (const auto* label = qobject_cast<const QLabel*>(control))
            texts[name] = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            texts[name] = button->text();
        if (!control->toolTip().isEmpty() && name.find("PathField") == std::string::npos)
            texts[name + " tool tip"] = control->toolTip();
        if (const auto* combo = qobject_cast<const QComboBox*>(control))
            texts[name + " last entry"] = combo->itemText(combo->count() - 1);
    }
    return texts;
}

class Languages : public MainWindowTest {
protected:
    ~Languages() override {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>())
            delete translator;
    }
    void Speak(const char* lang) {
        qputenv("LANG", lang);
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qunsetenv("LANGUAGE");
        InstallTranslations(*qApp, {"bildorax", Language::German, true}, MessageLanguage(),
                            BILDORAX_TRANSLATIONS);
    }
    // The window's own German texts, and the font size they fit at.
    std::map<std::string, QString> GermanTexts(double* fittedSize = nullptr) {
        MainWindow window(prompts_, engines_, MakeState("/bilder/", "/ziel/"));
        if (fittedSize != nullptr)
            *fittedSize = QFontInfo(window.font()).pointSizeF();
        return WindowTexts(window);
    }
    // The wait window's fitted font size, in the language installed.
    double FittedWaitFont(AppState& state) {
        WaitWindow wait(WindowText::tr("Bilder werden erstellt..."), WaitMode::Progress, state,
                        prompts_, QApplication::font(), std::chrono::steady_clock::now);
        wait.Tick();
        EXPECT_TRUE(AllTextsFit(wait));
        return QFontInfo(wait.font()).pointSizeF();
    }
    static QString YesButtonText() {
        QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text();
    }
};

TEST_F(Languages, GermanLocaleShowsTheOriginalTextsAndGermanButtons) {
    const std::map<std::string, QString> german = GermanTexts();
    Speak("de_DE.UTF-8");
    MakeWindow("/bilder/", "/ziel/");
    EXPECT_EQ(WindowTexts(*window_), german);
    EXPECT_EQ(Controls().AvailableFrame->title(), "verfügbare Bilder");
    EXPECT_EQ(YesButtonText(), "&Ja");
}

TEST_F(Languages, EnglishLocaleLeavesNoGermanAndStillFits) {
    double germanSize = 0;
    const std::map<std::string, QString> german = GermanTexts(&germanSize);
    Speak("en_US.UTF-8");
    MakeWindow("/bilder/", "/ziel/");
    const std::map<std::string, QString> english = WindowTexts(*window_);
    ASSERT_EQ(english.size(), german.size());
    // Only the texts that are no words stay as they are.
    const std::set<std::string> same{"SourceBrowseButton", "TargetBrowseButton", "StartButton",
                                     "NumberLabel", "ResizeFrame"};
    for (const auto& [control, text] : english) {
        if (!same.contains(control)) {
            EXPECT_NE(text, german.at(control)) << control << " is still German";
        }
    }
    EXPECT_EQ(Controls().AvailableFrame->title(), "Available images");
    EXPECT_EQ(YesButtonText(), "&Yes");
    // The English texts fit the 500 x 400 window at no smaller a font than the German ones.
    EXPECT_EQ(window_->size(), QSize(500, 400));
    EXPECT_TRUE(AllTextsFit(*window_));
    EXPECT_GE(QFontInfo(window_->font()).pointSizeF(), germanSize);
    Click(Controls().NewNameOption);
    EXPECT_TRUE(AllTextsFit(*window_));
}

// The error log's header follows the window's language: under a German locale its original
// German bytes, under any other the English of bildorax-batch's log.
TEST_F(Languages, TheErrorLogSpeaksTheWindowsLanguage) {
    const auto logWords = [this](const char* lang) {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>())
            delete translator;
        Speak(lang);
        MakeWindow("/bilder/", "/ziel/");
        return ReadConversionSettings(Controls(), *MakeState("/bilder/", "/ziel/")).LogText;
    };
    const LogWords german = logWords("de_DE.UTF-8");
    EXPECT_EQ(german.Title, "Fehlerprotokoll des Tarveks Bildorax vom %dd.%mm.%yyyy erstellt um "
                            "%hh:%ii:%ss Uhr.");
    EXPECT_EQ(german.Heading, "Folgende Bilddateien konnten nicht umgewandelt werden:");
    for (const char* lang : {"en_US.UTF-8", "C"}) {
        const LogWords english = logWords(lang);
        EXPECT_EQ(english.Title, "Error log of Tarveks Bildorax, made on %yyyy-%mm-%dd at "
                                 "%hh:%ii:%ss.")
            << lang;
        EXPECT_EQ(english.Heading, "The following image files could not be converted:") << lang;
    }
}

TEST_F(Languages, EnglishWaitWindowFitsAsTheGermanOneDoes) {
    AppState state;
    state.WorkerHandle.Start();
    state.ProgressPermille.store(1000);
    const double germanSize = FittedWaitFont(state);
    Speak("en_US.UTF-8");
    EXPECT_GE(FittedWaitFont(state), germanSize);
}

} // namespace
} // namespace bildorax::test
