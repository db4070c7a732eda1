// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartConversion.h"

#include "MainWindow.h"
#include "OverwriteRisk.h"
#include "Prompts.h"
#include "ReadConversionSettings.h"
#include "WaitWindow.h"
#include "WindowText.h"

#include <QListWidget>

namespace bildorax {
namespace {

// Runs the conversion on the worker, shows the wait window and waits for the worker's end, so
// the outcome read here is final.
std::int32_t RunConversionWorker(MainWindow& window, const ConversionSettings& settings) {
    AppState& state = window.state();
    // A search cancelled earlier may still be running on this worker; it must end before progress
    // and token are set for the new run.
    window.worker().Wait();
    // Otherwise the wait window could start with the progress of the previous run.
    state.ProgressPermille.store(0);
    std::int32_t result = ConversionCancelled; // stays so when no worker could be started
    const RunToken::Token token = state.WorkerHandle.Start();
    // The lambda refers to the local result and the caller's settings. They stay valid only
    // because this function waits for the worker before it returns; RunSearch does not wait and
    // copies instead.
    const bool started = window.worker().Start([&window, &settings, &state, &result, token] {
        ConversionObserver observer;
        observer.ProgressPermille = &state.ProgressPermille;
        result =
            window.engines().Convert(settings, state.Formats, state.WorkerHandle, token, observer);
        state.WorkerHandle.Finish(token);
    });
    // Without a worker nobody else clears the token, so it is done here. The result is then still
    // ConversionCancelled and the user gets the cancel message.
    if (!started)
        state.WorkerHandle.Finish(token);
    RunWaitWindow(WindowText::tr("Bilder werden erstellt..."), WaitMode::Progress, state,
                  window.prompts(), window.font());
    // The wait window can close before the worker has returned, for instance after a cancel, and
    // the result may not be written until then.
    window.worker().Wait();
    return result;
}

void ReportOutcome(MainWindow& window, std::int32_t result, const std::string& errorLog) {
    Prompts& prompts = window.prompts();
    // 0 is success and ConversionCancelled a stop; any other value is shown as the number of
    // failed images, so 3 with 20 selected reads "3 von 20".
    if (result == 0) {
        prompts.notify(
            WindowText::Utf8(WindowText::tr(ProgramTitle)),
            WindowText::Utf8(WindowText::tr("Erstellen der neuen Bilddateien erfolgreich")),
            BoxIcon::Information);
    } else if (result == ConversionCancelled) {
        prompts.notify(WindowText::Utf8(WindowText::tr(CancelledTitle)),
                       WindowText::Utf8(WindowText::tr("Erstellen der Bilddateien abgebrochen!")),
                       BoxIcon::Error);
    } else {
        const int selected = window.controls().SelectedList->count();
        prompts.notify(WindowText::Utf8(WindowText::tr(FailureTitle)),
                       WindowText::Utf8(WindowText::tr("Beim erstellen der Bilddateien konnten %1 "
                                                       "von %2 Bilddatein nicht erstellt werden!")
                                            .arg(result)
                                            .arg(selected)),
                       BoxIcon::Error);
        // notify() returns once its box is closed, so the log opens after the message and not over
        // it.
        prompts.openWithDesktop(errorLog);
    }
}

} // namespace

void StartConversion(MainWindow& window) {
    // No is the default button, so a hasty Enter does not start the run. Declining returns before
    // the window is hidden or any state has changed.
    if (OverwriteRisk(window.controls(), window.state()) &&
        !window.prompts().ask(
            WindowText::Utf8(WindowText::tr(ProgramTitle)),
            WindowText::Utf8(WindowText::tr("Mit den aktuellen Einstellungen könnte es passieren, "
                                            "das Quelldateien überschrieben\nwerden! Wollen Sie "
                                            "wirklich weiter machen?")),
            BoxIcon::Warning, BoxAnswer::No))
        return;
    // Read once, after the user has agreed; the worker uses this copy and never touches the
    // controls for its settings.
    const ConversionSettings settings = ReadConversionSettings(window.controls(), window.state());
    window.hide();
    const std::int32_t result = RunConversionWorker(window, settings);
    // ReadConversionSettings does not set ErrorLogPath, so this is the default that
    // ConversionSettings brings along.
    ReportOutcome(window, result, settings.ErrorLogPath);
    // The window comes back only after the report has been closed.
    window.showNormal();
}

} // namespace bildorax
