// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageLanguage.h"

#include <cstdlib>
#include <string_view>

namespace bildorax {
namespace {

// "de", "de_AT.UTF-8" and "de@euro" all name German.
std::string_view LanguagePart(std::string_view name) {
    // Without a separator find_first_of gives npos, and substr then keeps the whole name.
    return name.substr(0, name.find_first_of("_.@"));
}

// An empty value counts as unset, so an empty LC_ALL lets LANG decide. The pointer returned is the
// reader's own and must stay valid while further variables are read.
const char* FirstSet(const EnvironmentReader& environment,
                     std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = environment(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return nullptr;
}

} // namespace

Language MessageLanguage(const EnvironmentReader& environment) {
    const char* locale = FirstSet(environment, {"LC_ALL", "LC_MESSAGES", "LANG"});
    if (locale == nullptr)
        return Language::English;
    // Cutting the suffix first makes "C.UTF-8" count as the C locale too.
    const std::string_view localeLanguage = LanguagePart(locale);
    // gettext ignores LANGUAGE under the C locale: messages stay untranslated there.
    if (localeLanguage == "C" || localeLanguage == "POSIX")
        return Language::English;
    // The list outranks the locale: "fr:en" gives English even under de_DE, as "fr" is passed
    // over.
    if (const char* list = FirstSet(environment, {"LANGUAGE"})) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string_view language = LanguagePart(rest.substr(0, colon));
            if (language == "de")
                return Language::German;
            if (language == "en")
                return Language::English;
            // The npos check ends the loop: npos + 1 wraps to 0, which would leave `rest`
            // unchanged forever.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    // Also reached when the list names neither language: "fr" under de_AT gives German.
    return localeLanguage == "de" ? Language::German : Language::English;
}

Language MessageLanguage() {
    return MessageLanguage([](const char* name) { return std::getenv(name); });
}

} // namespace bildorax
