// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program. Of the command line it answers only --help and --version, without a
// display; Qt takes its standard arguments (such as -platform).

#include "Translations.h"
#include "ui/MainWindow.h"
#include "ui/ProgramInfo.h"
#include "ui/QtPrompts.h"
#include "ui/StartUp.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <cstdio>

namespace {

// Every size of the icon compiled into the program, as the desktop's icon theme has them.
QIcon ProgramIcon() {
    QIcon icon;
    QDirIterator sizes(":/icons/hicolor", {"bildorax.png"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (sizes.hasNext())
        icon.addFile(sizes.next());
    return icon;
}

// The text for `bildorax --help` or `--version`, before any display is opened; empty otherwise.
QString Information(int argc, char** argv) {
    if (argc != 2)
        return {};
    QCoreApplication app(argc, argv);
    bildorax::InstallTranslations(app, {"bildorax", bildorax::Language::German},
                                  bildorax::MessageLanguage());
    return bildorax::ProgramInfo(QString::fromLocal8Bit(argv[1]));
}

} // namespace

int main(int argc, char** argv) {
    if (const QString text = Information(argc, argv); !text.isEmpty()) {
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    bildorax::InstallTranslations(app, {"bildorax", bildorax::Language::German, true},
                                  bildorax::MessageLanguage());
    QGuiApplication::setDesktopFileName("bildorax");
    QApplication::setWindowIcon(ProgramIcon());
    // The program ends only through its exit question, never because a dialog closed last.
    QApplication::setQuitOnLastWindowClosed(false);
    bildorax::QtPrompts prompts;
    const auto window = bildorax::StartUp(prompts);
    QObject::connect(window.get(), &bildorax::MainWindow::endRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    return QApplication::exec();
}
