// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the program asks of the user or of the desktop: message boxes, the beep, the folder
// request and opening a file with its associated program. The windows talk only to this
// interface, so that tests can read and answer every box.

#include <QtGlobal>
#include <string>

namespace bildorax {

// Message box titles, to be shown through WindowText::tr().
inline constexpr const char* ProgramTitle = QT_TRANSLATE_NOOP("WindowText", "Tarveks Bildorax");
inline constexpr const char* CancelledTitle =
    QT_TRANSLATE_NOOP("WindowText", "Tarveks Bildorax - Abbruch");
inline constexpr const char* FailureTitle =
    QT_TRANSLATE_NOOP("WindowText", "Tarveks Bildorax - Fehler");

enum class BoxIcon { Information, Question, Warning, Error };
enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

struct MessageRequest {
    std::string Title;
    std::string Text;
    BoxButtons Buttons = BoxButtons::Ok;
    BoxIcon Icon = BoxIcon::Information;
    BoxAnswer Default = BoxAnswer::Ok;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    // Shows a box modal for the whole program and returns the button pressed.
    virtual BoxAnswer showMessage(const MessageRequest& box) = 0;
    virtual void beep() = 0;
    // Asks for a folder, starting at `start` when it is not empty. Returns the folder ending
    // with "/", or "" when the user cancelled.
    virtual std::string chooseFolder(const std::string& instruction, const std::string& start) = 0;
    // Hands the file to the desktop's associated program without waiting for it.
    virtual void openWithDesktop(const std::string& path) = 0;

    // A Yes/No question; true for Yes.
    bool ask(const std::string& title, const std::string& text, BoxIcon icon,
             BoxAnswer defaultAnswer) {
        return showMessage({title, text, BoxButtons::YesNo, icon, defaultAnswer}) == BoxAnswer::Yes;
    }
    // A notice with a single OK button.
    void notify(const std::string& title, const std::string& text, BoxIcon icon) {
        showMessage({title, text, BoxButtons::Ok, icon, BoxAnswer::Ok});
    }
};

} // namespace bildorax
