#include "StartConversion.h"

#include "MainWindow.h"
#include "OverwriteRisk.h"
#include "Prompts.h"
#include "ReadConversionSettings.h"
#include "WaitWindow.h"

#include <QListWidget>

namespace bildorax {
namespace {

// Runs the conversion on the worker, shows the wait window and waits for the worker's end, so
// the outcome read here is final.
std::int32_t RunConversionWorker(MainWindow& window, const ConversionSettings& settings) {
    AppState& state = window.state();
    window.worker().Wait();
    state.ProgressPermille.store(0);
    std::int32_t result = ConversionCancelled; // stays so when no worker could be started
    const RunToken::Token token = state.WorkerHandle.Start();
    const bool started = window.worker().Start([&window, &settings, &state, &result, token] {
        ConversionObserver observer;
        observer.ProgressPermille = &state.ProgressPermille;
        result =
            window.engines().Convert(settings, state.Formats, state.WorkerHandle, token, observer);
        state.WorkerHandle.Finish(token);
    });
    if (!started)
        state.WorkerHandle.Finish(token);
    RunWaitWindow("Bilder werden erstellt...", WaitMode::Progress, state, window.prompts(),
                  window.font());
    window.worker().Wait();
    return result;
}

void ReportOutcome(MainWindow& window, std::int32_t result, const std::string& errorLog) {
    Prompts& prompts = window.prompts();
    if (result == 0) {
        prompts.notify(ProgramTitle, "Erstellen der neuen Bilddateien erfolgreich",
                       BoxIcon::Information);
    } else if (result == ConversionCancelled) {
        prompts.notify(CancelledTitle, "Erstellen der Bilddateien abgebrochen!", BoxIcon::Error);
    } else {
        const int selected = window.controls().SelectedList->count();
        prompts.notify(FailureTitle,
                       "Beim erstellen der Bilddateien konnten " + std::to_string(result) +
                           " von " + std::to_string(selected) +
                           " Bilddatein nicht erstellt werden!",
                       BoxIcon::Error);
        prompts.openWithDesktop(errorLog);
    }
}

} // namespace

void StartConversion(MainWindow& window) {
    if (OverwriteRisk(window.controls(), window.state()) &&
        !window.prompts().ask(ProgramTitle,
                              "Mit den aktuellen Einstellungen könnte es passieren, das "
                              "Quelldateien überschrieben\nwerden! Wollen Sie wirklich weiter "
                              "machen?",
                              BoxIcon::Warning, BoxAnswer::No))
        return;
    const ConversionSettings settings = ReadConversionSettings(window.controls(), window.state());
    window.hide();
    const std::int32_t result = RunConversionWorker(window, settings);
    ReportOutcome(window, result, settings.ErrorLogPath);
    window.showNormal();
}

} // namespace bildorax
