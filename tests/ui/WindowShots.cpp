// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the main window, the wait windows, the question boxes and the folder request with sample
// contents into PNG files, in the locale's language:
//   LANG=en_US.UTF-8 bildorax-window-shots <folder>
// Run it under Xvfb (xvfb-run) to see the windows as the X11 platform draws them.

#include "ScriptedPrompts.h"
#include "Translations.h"
#include "UiFixture.h"
#include "ui/DirectoryHandlers.h"
#include "ui/MainWindow.h"
#include "ui/QtPrompts.h"
#include "ui/WaitWindow.h"
#include "ui/WindowText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

using namespace bildorax;

namespace {

// The trailing slash matters: ShootWaitWindows appends "Strand/" directly to this path.
const std::string SampleSource = "/home/anna/Bilder/Urlaub 2004/Kamera/";
const std::string SampleTarget = "/home/anna/Bilder/Urlaub 2004/Kamera/verkleinert/";

// grab() renders the widget itself, so other windows lying over it do not show up, and save()
// takes the format from the file suffix. A failed write is reported and the remaining pictures are
// still drawn.
void Save(QWidget& widget, const QString& path) {
    QTest::qWait(50); // let the platform map and paint the window first
    if (!widget.grab().save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void FillSample(MainControls& c) {
    test::FillList(c.AvailableList,
                   {"IMG_0412.JPG", "IMG_0413.JPG", "IMG_0414.JPG", "Strand/IMG_0420.JPG",
                    "Strand/IMG_0421.JPG", "Strand/Panorama Sonnenuntergang.tif", "scan_oma.bmp",
                    "logo.png"});
    test::FillList(c.SelectedList, {"IMG_0412.JPG", "Strand/IMG_0420.JPG", "scan_oma.bmp"});
    // Half size as JPEG: the settings a user makes for a web album.
    test::ChooseEntry(c.TargetFormatCombo, JpegFormat);
    test::Click(c.ResizeCheck);
    test::Click(c.RelativeOption);
    // Filled in after the relative option is chosen, so 50 in both fields means percent.
    for (QLineEdit* field : {c.WidthField, c.HeightField})
        field->setText("50");
}

// The pictures build on each other: the new-name option clicked for the second one is still set in
// the maximised one.
void ShootMainWindow(MainWindow& window, const QDir& folder) {
    FillSample(window.controls());
    window.show();
    Save(window, folder.filePath("main-500x400.png"));
    test::Click(window.controls().NewNameOption);
    Save(window, folder.filePath("main-new-name.png"));
    window.showMaximized();
    // Without a window manager nothing maximises; the screen's size stands in for it.
    if (!QTest::qWaitFor([&window] { return window.width() > 500; }, 1000))
        window.setGeometry(window.screen()->availableGeometry());
    Save(window, folder.filePath("main-maximised.png"));
    window.showNormal();
}

void ShootWaitWindows(const QFont& font, const QDir& folder) {
    test::ScriptedPrompts prompts;
    AppState state;
    // The wait windows are drawn as during a run, so the token has to be active before the first
    // Tick.
    state.WorkerHandle.Start();
    state.StatusText.Set(WindowText::Utf8(WindowText::tr("Verzeichnis: ")) + SampleSource +
                         "Strand/");
    WaitWindow search(WindowText::tr("Suche Bilddateien..."), WaitMode::Status, state, prompts,
                      font, std::chrono::steady_clock::now);
    // The first Tick refreshes at once, so calling it before show() puts the folder line into the
    // picture without waiting for the interval.
    search.Tick();
    search.show();
    Save(search, folder.filePath("wait-search.png"));
    // Published before the second window's only Tick, which therefore draws a full bar and 100.0%.
    state.ProgressPermille.store(1000);
    WaitWindow conversion(WindowText::tr("Bilder werden erstellt..."), WaitMode::Progress, state,
                          prompts, font, std::chrono::steady_clock::now);
    conversion.Tick();
    conversion.show();
    Save(conversion, folder.filePath("wait-progress.png"));
}

// Opens a dialog through `open`, draws it as soon as it is on screen and closes it.
void ShootDialog(const QString& path, const std::function<void()>& open) {
    // The timer must be set before open(), which blocks in the dialog's own event loop until the
    // dialog closes. The callback runs inside that loop, and its close() is what lets open()
    // return. The path is captured by copy.
    QTimer::singleShot(300, [path] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) {
            std::fprintf(stderr, "no dialog for %s\n", qPrintable(path));
            return;
        }
        Save(*dialog, path);
        dialog->close();
    });
    open();
}

void ShootQuestionsAndFolderRequest(const QDir& folder) {
    QtPrompts prompts;
    const std::string title = WindowText::Utf8(WindowText::tr(ProgramTitle));
    // Returns a function instead of asking right away, so that ShootDialog can start its timer
    // first. Capturing prompts and title by reference works because each ShootDialog call has
    // finished before they go out of scope.
    const auto ask = [&](const char* text, BoxIcon icon, BoxAnswer answer) {
        return [&prompts, &title, text, icon, answer] {
            prompts.ask(title, WindowText::Utf8(WindowText::tr(text)), icon, answer);
        };
    };
    ShootDialog(folder.filePath("question-exit.png"),
                ask("Programm wirklich beenden?", BoxIcon::Question, BoxAnswer::No));
    ShootDialog(folder.filePath("question-cancel.png"),
                ask("Soll wirklich abgebrochen werden?", BoxIcon::Warning, BoxAnswer::No));
    ShootDialog(folder.filePath("question-overwrite.png"),
                ask("Mit den aktuellen Einstellungen könnte es passieren, das Quelldateien "
                    "überschrieben\nwerden! Wollen Sie wirklich weiter machen?",
                    BoxIcon::Warning, BoxAnswer::No));
    // The returned folder is ignored; the request is opened only to be drawn and closed.
    ShootDialog(folder.filePath("folder-request.png"), [&prompts] {
        prompts.chooseFolder(WindowText::Utf8(WindowText::tr(FolderRequestText)), {});
    });
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Has to come before the first window is built, since texts are translated at the moment they
    // are set.
    InstallTranslations(app, {"bildorax", Language::German, true}, MessageLanguage(),
                        BILDORAX_TRANSLATIONS);
    // Checked after QApplication is constructed, which removes the options Qt knows, such as
    // -platform, from argc and argv. What remains must be the program name and the folder.
    if (argc != 2) {
        std::fprintf(stderr, "usage: bildorax-window-shots <folder>\n");
        return 2;
    }
    // QDir does not create the folder; if it is missing, every Save reports that it cannot write.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Declared before the window that uses it, so it is destroyed after it.
    test::ScriptedPrompts prompts;
    MainWindow window(prompts, {}, test::MakeState(SampleSource, SampleTarget));
    ShootMainWindow(window, folder);
    // The wait windows get the main window's font, so the pictures match.
    ShootWaitWindows(window.font(), folder);
    ShootQuestionsAndFolderRequest(folder);
    return 0;
}
