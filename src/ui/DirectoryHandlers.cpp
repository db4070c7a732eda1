#include "DirectoryHandlers.h"

#include "DirectoryField.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "SearchRun.h"

#include <QLineEdit>

namespace bildorax {
namespace {

// Asks for a folder starting at `folder`; an answer replaces `folder` and is shown in `field`.
// False when the user cancelled.
bool ChooseFolder(MainWindow& window, std::string& folder, QLineEdit& field) {
    std::string chosen = window.prompts().chooseFolder(FolderRequestText, folder);
    if (chosen.empty())
        return false;
    folder = std::move(chosen);
    ShowDirectory(field, folder);
    return true;
}

} // namespace

void ChooseSourceDirectory(MainWindow& window) {
    if (ChooseFolder(window, window.state().SourceDirectory, *window.controls().SourcePathField))
        SearchWithWindowHidden(window);
}

void ChooseTargetDirectory(MainWindow& window) {
    ChooseFolder(window, window.state().TargetDirectory, *window.controls().TargetPathField);
}

} // namespace bildorax
