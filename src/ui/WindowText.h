// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's texts are written in German, as the window speaks them under a German locale;
// WindowText::tr() looks each one up in the catalogue of the language installed at start
// (translations/bildorax_<language>.ts), so every text goes through it.

#include <QCoreApplication>
#include <string>

namespace bildorax {

class WindowText {
    Q_DECLARE_TR_FUNCTIONS(WindowText)

public:
    // The translation as the program's UTF-8 text, for message boxes and the status line.
    static std::string Utf8(const QString& text) { return text.toStdString(); }
};

} // namespace bildorax
