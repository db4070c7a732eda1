// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartUp.h"

#include "AppState.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "SearchRun.h"
#include "WindowText.h"
#include "codec/layer/ImageLayer.h"

namespace bildorax {

std::unique_ptr<MainWindow> StartUp(Prompts& prompts, Engines engines) {
    auto state = std::make_unique<AppState>();
    InitImageLayer();
    state->Formats = BuildFormatTable();
    state->SourceDirectory =
        prompts.chooseFolder(WindowText::Utf8(WindowText::tr(FirstFolderRequestText)), {});
    state->TargetDirectory = state->SourceDirectory;
    auto window = std::make_unique<MainWindow>(prompts, std::move(engines), std::move(state));
    // The first search leaves "alle Bilder hinzufügen" as it is, even when nothing was found.
    if (!window->state().SourceDirectory.empty())
        RunSearch(*window);
    window->showNormal();
    return window;
}

} // namespace bildorax
