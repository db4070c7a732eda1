// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window under test, and the user's gestures on its controls.

#include "ScriptedPrompts.h"
#include "ui/AppState.h"
#include "ui/Engines.h"
#include "ui/MainControls.h"
#include "ui/MainWindow.h"

#include <QString>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

QT_BEGIN_NAMESPACE
// Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

class QAbstractButton;
class QComboBox;
class QListWidget;
class QWidget;

namespace bildorax::test {

// A state as start-up leaves it: the format table built and the two folders set.
std::unique_ptr<AppState> MakeState(const std::string& source, const std::string& target);

class MainWindowTest : public testing::Test {
protected:
    // Creates the window with the prompts and engines of the fixture and shows it.
    MainWindow& MakeWindow(const std::string& source = {}, const std::string& target = {});
    MainControls& Controls() { return window_->controls(); }

    ScriptedPrompts prompts_;
    Engines engines_;
    std::unique_ptr<MainWindow> window_;
};

// A click as the user makes it: on a button's middle, on a check box's or option's indicator.
void Click(QAbstractButton* button);
// Selects the row, then double-clicks it.
void DoubleClickRow(QListWidget* list, int row);
// Steps through the entries with the arrow keys, as the user does on a closed combo box.
void ChooseEntry(QComboBox* combo, int index);
void FillList(QListWidget* list, const std::vector<std::string>& entries);

// The top-level widget of that object name that is on screen, or nullptr.
QWidget* VisibleTopLevel(const char* name);
// Clicks "Abbrechen" in the wait window on screen; false when none is shown.
bool ClickWaitCancel();

// A search that reports the given entries, then holds until it is released, whether its run
// was cancelled meanwhile or not.
class HeldSearch {
public:
    explicit HeldSearch(std::vector<std::string> entries) : entries_(std::move(entries)) {}
    SearchEngine Engine();
    void Release() { release_.store(true); }
    bool Ended() const { return ended_.load(); }
    // Whether the run had been cancelled when the search was released.
    bool SawCancel() const { return sawCancel_.load(); }

private:
    std::vector<std::string> entries_;
    std::atomic<bool> release_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> sawCancel_{false};
};

// A search that reports the given entries at once, noting each run's settings in `runs`.
SearchEngine ListingSearch(std::vector<std::string> entries,
                           std::vector<SearchSettings>* runs = nullptr);

} // namespace bildorax::test
