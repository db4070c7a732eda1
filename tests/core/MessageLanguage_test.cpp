// SPDX-License-Identifier: GPL-3.0-or-later
// The message language follows LC_ALL, LC_MESSAGES, LANG and LANGUAGE as gettext does.

#include "core/MessageLanguage.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace bildorax {
namespace {

// Runs a table of made-up environments through MessageLanguage and compares the language it
// chooses. The process's own environment plays no part: the function is handed a lookup that
// answers from the map of the case at hand, so the cases cannot influence one another.
struct LanguageCase {
    // A variable missing here is unset, while one mapped to "" is set but empty; the cases tell
    // the two apart.
    std::map<std::string, std::string> Environment;
    Language Expected;
};

TEST(MessageLanguage, FollowsTheEnvironmentAsGettextDoes) {
    // With LANGUAGE "fr:it:de_DE:en", French and Italian have no texts and are passed over, and
    // German wins before English is reached.
    const LanguageCase cases[] = {
        {{}, Language::English},
        {{{"LANG", "de_DE.UTF-8"}}, Language::German},
        {{{"LANG", "de_AT@euro"}}, Language::German},
        {{{"LANG", "en_US.UTF-8"}}, Language::English},
        {{{"LANG", "fr_FR.UTF-8"}}, Language::English},
        {{{"LANG", "deu"}}, Language::English},
        {{{"LANG", "C.UTF-8"}}, Language::English},
        // LC_ALL before LC_MESSAGES before LANG; an empty one counts as unset.
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "de_CH.UTF-8"}}, Language::German},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, Language::English},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, Language::German},
        {{{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}}, Language::German},
        // LANGUAGE's first language with a text wins, but never under the C locale.
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de"}}, Language::German},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_GB:de"}}, Language::English},
        {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "fr:it:de_DE:en"}}, Language::German},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:it"}}, Language::German},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", ""}}, Language::German},
        {{{"LC_ALL", "C"}, {"LANGUAGE", "de"}}, Language::English},
        {{{"LANGUAGE", "de"}}, Language::English},
    };
    for (const LanguageCase& c : cases) {
        // Answers like getenv, with nullptr for an unset variable. The pointer leads into the
        // case's own map, which outlives the call.
        const Language got = MessageLanguage([&c](const char* name) -> const char* {
            const auto found = c.Environment.find(name);
            return found == c.Environment.end() ? nullptr : found->second.c_str();
        });
        std::string described;
        for (const auto& [name, value] : c.Environment)
            described += name + "=" + value + " ";
        EXPECT_EQ(got, c.Expected) << described;
    }
}

} // namespace
} // namespace bildorax
