// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiFixture.h"

#include "ui/ImageList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <thread>

namespace bildorax::test {

// Builds the window under test and turns a user's gestures into Qt mouse and key events, so that
// the controls react through their ordinary signals. FillList and MakeState are the exceptions and
// set contents directly. The search engines made here replace a real search: one reports its
// entries and returns at once, the other waits for Release, so a test can act while a search is
// running.
std::unique_ptr<AppState> MakeState(const std::string& source, const std::string& target) {
    auto state = std::make_unique<AppState>();
    state->Formats = BuildFormatTable();
    state->SourceDirectory = source;
    state->TargetDirectory = target;
    return state;
}

// The engines and any scripted prompts for construction must be set before this call. A second
// call destroys the earlier window, so references to it or its controls become invalid.
MainWindow& MainWindowTest::MakeWindow(const std::string& source, const std::string& target) {
    window_ = std::make_unique<MainWindow>(prompts_, engines_, MakeState(source, target));
    window_->show();
    return *window_;
}

void Click(QAbstractButton* button) {
    const bool pushButton = qobject_cast<QPushButton*>(button) != nullptr;
    // A check box or radio button can be much wider than its text, and a click in the middle may
    // then miss the area that reacts. Eight pixels from the left edge hits the indicator.
    const QPoint at = pushButton ? button->rect().center() : QPoint(8, button->height() / 2);
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

void DoubleClickRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    // The row must be in view, because the click goes to a position in the viewport.
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void ChooseEntry(QComboBox* combo, int index) {
    // From entry 0 to 2 this presses Down twice. The step limit ends the loop when the index does
    // not exist or the keys do not move the selection.
    for (int step = 0; step < combo->count() && combo->currentIndex() != index; ++step)
        QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

void FillList(QListWidget* list, const std::vector<std::string>& entries) {
    list->clear();
    for (const std::string& entry : entries)
        AppendEntry(*list, entry);
}

QWidget* VisibleTopLevel(const char* name) {
    // Hidden windows remain in Qt's list of top-level widgets, so the name alone is not enough.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

bool ClickWaitCancel() {
    QWidget* wait = VisibleTopLevel("WaitWindow");
    if (wait == nullptr)
        return false;
    Click(wait->findChild<QPushButton*>("WaitCancelButton"));
    return true;
}

SearchEngine HeldSearch::Engine() {
    // The lambda refers to this object, which must therefore outlive the run.
    return [this](const SearchSettings&, const FormatTable&, const RunToken& flag,
                  RunToken::Token token, const SearchCallbacks& callbacks) {
        for (const std::string& entry : entries_)
            callbacks.Found(entry);
        // Waits for Release alone and ignores a cancel, so a test decides when the search ends.
        while (!release_.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Stored before ended_, so once Ended() is true, SawCancel() gives the final answer.
        sawCancel_.store(!flag.Running(token));
        ended_.store(true);
        return static_cast<std::int32_t>(entries_.size());
    };
}

SearchEngine ListingSearch(std::vector<std::string> entries, std::vector<SearchSettings>* runs) {
    // The entries move into the lambda, so the engine can run repeatedly with the same result. The
    // vector behind runs stays with the caller and must outlive the engine; nullptr turns the
    // recording off.
    return [entries = std::move(entries), runs](const SearchSettings& settings, const FormatTable&,
                                                const RunToken&, RunToken::Token,
                                                const SearchCallbacks& callbacks) {
        if (runs != nullptr)
            runs->push_back(settings);
        callbacks.Status(settings.SourceDirectory);
        for (const std::string& entry : entries)
            callbacks.Found(entry);
        return static_cast<std::int32_t>(entries.size());
    };
}

} // namespace bildorax::test
