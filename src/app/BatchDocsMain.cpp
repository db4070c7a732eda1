// SPDX-License-Identifier: GPL-3.0-or-later
// Writes bildorax-batch's completion scripts and man pages when the program is built:
//   bildorax-batch-docs bash|zsh|fish
//   bildorax-batch-docs man en|de

#include "OptionDocs.h"
#include "Translations.h"

#include <QCoreApplication>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    using namespace bildorax;
    QCoreApplication app(argc, argv);
    const std::string_view what = argc > 1 ? argv[1] : "";
    std::string text;
    if (what == "man" && argc == 3) {
        const std::string_view language = argv[2];
        InstallTranslations(app, {"bildorax-batch", Language::English},
                            language == "de" ? Language::German : Language::English);
        text = ManPage();
    } else if (argc == 2) {
        text = CompletionScript(what);
    }
    if (text.empty()) {
        std::fputs("usage: bildorax-batch-docs bash|zsh|fish | man en|de\n", stderr);
        return 2;
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}
