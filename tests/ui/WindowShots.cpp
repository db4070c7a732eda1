// Draws the main window and the wait window with sample contents into PNG files:
//   bildorax-window-shots <folder>
// Run it under Xvfb (xvfb-run) to see the windows as the X11 platform draws them.

#include "ScriptedPrompts.h"
#include "UiFixture.h"
#include "ui/MainWindow.h"
#include "ui/WaitWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <cstdio>

using namespace bildorax;

namespace {

const std::string SampleSource = "/home/anna/Bilder/Urlaub 2004/Kamera/";
const std::string SampleTarget = "/home/anna/Bilder/Urlaub 2004/Kamera/verkleinert/";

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
    for (QLineEdit* field : {c.WidthField, c.HeightField})
        field->setText("50");
}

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
    state.WorkerHandle.Start();
    state.StatusText.Set("Verzeichnis: " + SampleSource + "Strand/");
    WaitWindow search("Suche Bilddateien...", WaitMode::Status, state, prompts, font,
                      std::chrono::steady_clock::now);
    search.Tick();
    search.show();
    Save(search, folder.filePath("wait-search.png"));
    state.ProgressPermille.store(1000);
    WaitWindow conversion("Bilder werden erstellt...", WaitMode::Progress, state, prompts, font,
                          std::chrono::steady_clock::now);
    conversion.Tick();
    conversion.show();
    Save(conversion, folder.filePath("wait-progress.png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bildorax-window-shots <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    test::ScriptedPrompts prompts;
    MainWindow window(prompts, {}, test::MakeState(SampleSource, SampleTarget));
    ShootMainWindow(window, folder);
    ShootWaitWindows(window.font(), folder);
    return 0;
}
