// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedPrompts.h"

#include <QCoreApplication>
#include <QThread>

namespace bildorax::test {

// Plays the user's part in tests: each call is recorded, and questions are answered from the front
// of a queue, or with the box's default or an empty folder once the queue has run out.
BoxAnswer ScriptedPrompts::showMessage(const MessageRequest& box) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        ++BoxesOffGuiThread;
    Boxes.push_back(box);
    Trail.push_back("box: " + box.Text);
    // The box is already recorded but its answer not yet taken, so WhileOpen can inspect Boxes and
    // still add to Answers.
    if (WhileOpen)
        WhileOpen(box);
    if (Answers.empty())
        return box.Default;
    const BoxAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
}

void ScriptedPrompts::beep() {
    ++Beeps;
    Trail.emplace_back("beep");
}

std::string ScriptedPrompts::chooseFolder(const std::string& instruction,
                                          const std::string& start) {
    FolderRequests.push_back({instruction, start});
    Trail.push_back("folder: " + instruction);
    if (Folders.empty())
        return {};
    std::string folder = Folders.front();
    Folders.pop_front();
    return folder;
}

void ScriptedPrompts::openWithDesktop(const std::string& path) {
    Opened.push_back(path);
    Trail.push_back("open: " + path);
}

} // namespace bildorax::test
