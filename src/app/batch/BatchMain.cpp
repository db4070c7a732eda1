// SPDX-License-Identifier: GPL-3.0-or-later
// bildorax-batch: the conversion engine on the command line, without any window.

#include "BatchHelp.h"
#include "BatchOptions.h"
#include "BatchRun.h"
#include "BatchText.h"
#include "PipeRun.h"
#include "Recipe.h"
#include "Translations.h"
#include "codec/layer/ImageLayer.h"
#include "codec/layer/LibraryMessages.h"
#include "codec/layer/MemoryBudget.h"
#include "core/TextHelpers.h"
#include "core/UsableCores.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    using namespace bildorax;
    // Only for the translators: the program runs no event loop.
    QCoreApplication app(argc, argv);
    InstallTranslations(app, {"bildorax-batch", Language::English}, MessageLanguage());
    FormatTable table = BuildFormatTable(FormatScope::CommandLine);
    FillSourceCombo(table);
    FillTargetCombo(table);
    ParsedOptions parsed = ParseBatchOptions({argv + 1, argv + argc}, table, UsableCores());
    std::string error = parsed.Error;
    if (error.empty() && !parsed.Options.Help && !parsed.Options.Version &&
        !parsed.Options.ListRecipes)
        error = CheckOperands(parsed.Options);
    if (!error.empty()) {
        std::fprintf(
            stderr, "bildorax-batch: %s\n%s\n", EscapeControls(error).c_str(),
            BatchText::Utf8(BatchText::tr("Try 'bildorax-batch --help' for more.")).c_str());
        return BadUsage;
    }
    if (parsed.Options.Help) {
        std::fputs(BatchUsage().c_str(), stdout);
        return AllWritten;
    }
    if (parsed.Options.Version) {
        std::fputs(BatchVersion().c_str(), stdout);
        return AllWritten;
    }
    if (parsed.Options.ListRecipes) {
        for (const RecipeListing& recipe : ListRecipes())
            std::printf("%s\t%s\t%s\n", EscapeControls(recipe.Name).c_str(),
                        EscapeControls(recipe.Path).c_str(),
                        EscapeControls(recipe.Description).c_str());
        return AllWritten;
    }
    // A reader that goes away (a closed pipe) must not end the run in the middle of an image.
    std::signal(SIGPIPE, SIG_IGN);
    InitImageLayer();
    ShowLibraryMessages(false);
    if (parsed.Options.MemoryLimit > 0)
        SetImageMemoryLimit(static_cast<std::size_t>(parsed.Options.MemoryLimit));
    return RunThroughPipes(parsed.Options, table);
}
