// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Prompts for tests: every box, beep, folder request and opened file is recorded in order, and
// the answers come from queues.

#include "ui/Prompts.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace bildorax::test {

struct FolderRequest {
    std::string Instruction;
    std::string Start;
};

class ScriptedPrompts : public Prompts {
public:
    BoxAnswer showMessage(const MessageRequest& box) override;
    void beep() override;
    std::string chooseFolder(const std::string& instruction, const std::string& start) override;
    void openWithDesktop(const std::string& path) override;

    // The answer to the next box; the box's default button when the queue is empty.
    std::deque<BoxAnswer> Answers;
    // The answer to the next folder request; "" (cancelled) when the queue is empty.
    std::deque<std::string> Folders;
    // Runs while a box is open, before it is answered.
    std::function<void(const MessageRequest&)> WhileOpen;

    std::vector<MessageRequest> Boxes;
    std::vector<FolderRequest> FolderRequests;
    std::vector<std::string> Opened;
    int Beeps = 0;
    int BoxesOffGuiThread = 0;
    // "beep", "box: <text>", "folder: <instruction>" and "open: <path>", in order.
    std::vector<std::string> Trail;
};

} // namespace bildorax::test
