// SPDX-License-Identifier: GPL-3.0-or-later
#include "DirectoryHandlers.h"

#include "DirectoryField.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "SearchRun.h"
#include "WindowText.h"

#include <QLineEdit>
#include <QListWidget>

namespace bildorax {
namespace {

// Asks for a folder starting at `folder`; an answer replaces `folder` and is shown in `field`.
// False when the user cancelled.
bool ChooseFolder(MainWindow& window, std::string& folder, QLineEdit& field) {
    std::string chosen =
        window.prompts().chooseFolder(WindowText::Utf8(WindowText::tr(FolderRequestText)), folder);
    if (chosen.empty())
        return false;
    folder = std::move(chosen);
    ShowDirectory(field, folder);
    return true;
}

} // namespace

void ChooseSourceDirectory(MainWindow& window) {
    const std::string previous = window.state().SourceDirectory;
    if (!ChooseFolder(window, window.state().SourceDirectory, *window.controls().SourcePathField))
        return;
    // The selection names files relative to the source folder: kept across a new folder, an
    // entry would convert a different file than the one the user picked, or none.
    if (window.state().SourceDirectory != previous)
        window.controls().SelectedList->clear();
    SearchWithWindowHidden(window);
}

void ChooseTargetDirectory(MainWindow& window) {
    ChooseFolder(window, window.state().TargetDirectory, *window.controls().TargetPathField);
}

} // namespace bildorax
