// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// bildorax-batch's help, made from the option table: --help prints it, and the man pages are
// made from the same parts.

#include "OptionTable.h"

#include <QString>
#include <QStringList>
#include <string>

namespace bildorax {

inline constexpr int HelpWidth = 79;  // columns of every line --help prints
inline constexpr int HelpIndent = 36; // where the options' help lines begin

std::string BatchUsage();
std::string BatchVersion();

// The help's parts in the run's language.
QString HelpIntroduction(); // from "Usage:" to the line before the first section
QString SectionTitle(HelpSection section);
QString HelpClosing();                          // the exit status and what an interrupt does
QString ValueSyntax(const BatchOption& option); // empty without a value

// `text` broken at blanks into lines of at most `width` characters. An option's name is kept on
// the line of the word after it, so that an example stays whole.
QStringList WrapWords(const QString& text, int width);

} // namespace bildorax
