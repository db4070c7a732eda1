// The desktop program. It reads no command-line arguments of its own; Qt takes its standard
// ones (such as -platform).

#include "Translations.h"
#include "ui/MainWindow.h"
#include "ui/QtPrompts.h"
#include "ui/StartUp.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>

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

} // namespace

int main(int argc, char** argv) {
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
