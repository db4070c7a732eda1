// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// bildorax-batch's texts are written in English; BatchText::tr() looks each one up in the
// catalogue of the language installed at start (translations/bildorax-batch_<language>.ts), so
// every text the program prints goes through it.

#include <QCoreApplication>
#include <string>

namespace bildorax {

class BatchText {
    Q_DECLARE_TR_FUNCTIONS(BatchText)

public:
    // The translation as the program's UTF-8 text.
    static std::string Utf8(const QString& text) { return text.toStdString(); }
};

} // namespace bildorax
