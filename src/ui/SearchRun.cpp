// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchRun.h"

#include "ImageList.h"
#include "LocalPath.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "WaitWindow.h"
#include "WindowText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>
#include <mutex>
#include <vector>

namespace bildorax {
namespace {

// Found entries gathered on the worker and handed to the list in batches, one queued call per
// batch, in the order found.
class FoundEntries {
public:
    // Worker side: true when this entry starts a new batch that needs a queued call.
    bool Add(const std::string& entry) {
        const std::lock_guard lock(mutex_);
        pending_.push_back(entry);
        // Size 1 after the push means the buffer was empty and no queued call is due to fetch this
        // entry. A second and third entry find sizes 2 and 3 and travel with the call queued for
        // the first.
        return pending_.size() == 1;
    }
    // GUI side.
    void MoveTo(QListWidget& list) {
        // The batch is swapped out under the lock and appended after it, so the worker can keep
        // adding while the list is filled. The buffer left empty makes the next Add ask for a new
        // call.
        std::vector<std::string> batch;
        {
            const std::lock_guard lock(mutex_);
            batch.swap(pending_);
        }
        for (const std::string& entry : batch)
            AppendEntry(list, entry);
    }

private:
    // Guards pending_, which the worker and the GUI thread both change.
    std::mutex mutex_;
    std::vector<std::string> pending_;
};

void ShowFoundCount(MainWindow& window, std::int32_t found) {
    if (window.ending())
        return;
    window.prompts().notify(
        WindowText::Utf8(WindowText::tr(ProgramTitle)),
        WindowText::Utf8(WindowText::tr("Es wurden insgesamt %1 Bilddateien gefunden.").arg(found)),
        BoxIcon::Information);
}

// The worker's body: the search, then the count message, then the token cleared.
void SearchWorker(MainWindow& window, const SearchSettings& settings, RunToken::Token token) {
    AppState& state = window.state();
    QListWidget* list = window.controls().AvailableList;
    // Each queued call holds its own reference, so the buffer lives until the last one is
    // delivered.
    auto found = std::make_shared<FoundEntries>();
    SearchCallbacks callbacks;
    // With the list as context object the call runs on the list's thread, and is dropped if the
    // list is destroyed first.
    callbacks.Found = [list, found](const std::string& entry) {
        if (found->Add(entry))
            QMetaObject::invokeMethod(
                list, [list, found] { found->MoveTo(*list); }, Qt::QueuedConnection);
    };
    callbacks.Status = [&state, label = WindowText::Utf8(WindowText::tr("Verzeichnis: "))](
                           const std::string& folder) { state.StatusText.Set(label + folder); };
    const std::int32_t count =
        window.engines().Search(settings, state.Formats, state.WorkerHandle, token, callbacks);
    // Posted after the calls that deliver entries, so the list is complete when the count appears.
    // The worker blocks until the message is closed; the token is therefore cleared only after
    // that. Run on the GUI thread itself, this call would deadlock.
    QMetaObject::invokeMethod(
        list, [&window, count] { ShowFoundCount(window, count); }, Qt::BlockingQueuedConnection);
    state.WorkerHandle.Finish(token);
}

} // namespace

void RunSearch(MainWindow& window) {
    MainControls& c = window.controls();
    AppState& state = window.state();
    // A cancelled search still running delivers its last entries and its count first.
    window.worker().Wait();
    c.AvailableList->clear();
    const SearchSettings settings{state.SourceDirectory, c.SourceTypeCombo->currentIndex(),
                                  c.SubfolderCheck->isChecked()};
    const RunToken::Token token = state.WorkerHandle.Start();
    // Settings and token are captured by copy, because after a cancel RunSearch can return while
    // the worker still uses them. If no worker starts, nobody else would clear the token and the
    // wait would not end, so it is cleared here.
    if (!window.worker().Start(
            [&window, settings, token] { SearchWorker(window, settings, token); }))
        state.WorkerHandle.Finish(token);
    RunWaitWindow(WindowText::tr("Suche Bilddateien..."), WaitMode::Status, state, window.prompts(),
                  window.font());
}

void SearchWithWindowHidden(MainWindow& window) {
    window.hide();
    RunSearch(window);
    window.showNormal();
    // An empty result also disables the button again.
    window.controls().AddAllButton->setEnabled(window.controls().AvailableList->count() > 0);
}

void OfferNewSearch(MainWindow& window) {
    Prompts& prompts = window.prompts();
    prompts.beep();
    // On No the found images stay as they are, although the switch has changed.
    if (!prompts.ask(WindowText::Utf8(WindowText::tr(ProgramTitle)),
                     WindowText::Utf8(WindowText::tr(
                         "Wollen Sie nach dieser Änderung eine neue Suche durchführen?")),
                     BoxIcon::Question, BoxAnswer::Yes))
        return;
    // The search reads the folder from the state and not from this field, so the field is set to
    // show the folder really searched.
    window.controls().SourcePathField->setText(DecodePath(window.state().SourceDirectory));
    SearchWithWindowHidden(window);
}

} // namespace bildorax
