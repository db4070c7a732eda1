// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's own message boxes, beep, folder dialog and file opener.

#include "Prompts.h"

namespace bildorax {

class QtPrompts : public Prompts {
public:
    BoxAnswer showMessage(const MessageRequest& box) override;
    void beep() override;
    std::string chooseFolder(const std::string& instruction, const std::string& start) override;
    void openWithDesktop(const std::string& path) override;
};

} // namespace bildorax
