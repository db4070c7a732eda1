// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language the user reads messages in, chosen from the environment the way gettext and Qt
// programs choose it. The programs speak German and English only.

#include <functional>

namespace bildorax {

enum class Language { German, English };

// Reads the variable's value, or nullptr when it is unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty names the locale; the C
// and POSIX locales, or none, mean English. Otherwise LANGUAGE, a list such as "fr:de:en", is
// searched for the first language there is a text of, and without an answer there the locale's
// own language decides: German for "de", English for every other one.
Language MessageLanguage(const EnvironmentReader& environment);
Language MessageLanguage();

} // namespace bildorax
