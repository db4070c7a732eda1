// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the search: choosing a source folder, the count message on the GUI
// thread while the worker waits, "alle Bilder hinzufügen" after a search, the offer of a new
// search, cancelling, and a cancelled worker that ends late.

#include "TestFiles.h"
#include "UiFixture.h"
#include "ui/DirectoryHandlers.h"
#include "ui/ImageList.h"
#include "ui/SearchRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

namespace bildorax::test {
namespace {

using Entries_ = std::vector<std::string>;

// Drives the main window through searches and checks the lists, the recorded boxes and which
// window is visible. Some tests search real files in a temporary folder, while others replace
// engines_.Search to record the settings, hold the worker back or react to a cancel. ChooseSource
// queues a folder and clicks the button, and it returns once the search has finished or been
// cancelled. After a cancel the worker may still be running, so a test has to wait for it, or run
// another search, before it expects the count message.
MessageRequest CountBox(int count) {
    return {"Tarveks Bildorax",
            "Es wurden insgesamt " + std::to_string(count) + " Bilddateien gefunden.",
            BoxButtons::Ok, BoxIcon::Information, BoxAnswer::Ok};
}

// Comparing field by field lets a failure name the part that differs.
void ExpectBox(const MessageRequest& shown, const MessageRequest& expected) {
    EXPECT_EQ(shown.Title, expected.Title);
    EXPECT_EQ(shown.Text, expected.Text);
    EXPECT_EQ(shown.Buttons, expected.Buttons);
    EXPECT_EQ(shown.Icon, expected.Icon);
    EXPECT_EQ(shown.Default, expected.Default);
}

// Works on its own copy. The order in which a real folder is walked is not fixed, so such results
// are compared sorted. Capitals come before small letters, which puts "Urlaub/2004/c.tga" ahead of
// "a.jpg".
Entries_ Sorted(Entries_ entries) {
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Clicks "Abbrechen" in the wait window as soon as it shows.
void CancelWhenWaiting() {
    // Has to be called before the search is started: the timer fires only when an event loop runs,
    // and that is the wait loop inside ChooseSource. The question that follows the click takes its
    // answer from Answers, so that is queued beforehand as well.
    QTimer::singleShot(0, [] { EXPECT_TRUE(ClickWaitCancel()); });
}

class Search : public MainWindowTest {
protected:
    // Ends in a slash, like the other folders in these tests, so a subfolder such as "leer/" can
    // simply be appended.
    std::string Folder() const { return dir_.path().string() + "/"; }
    // Names may contain subfolders, whose directories are created first. The three bytes are no
    // real image, so the tests that count these files rely on the search going by file name.
    void MakeFiles(const Entries_& names) {
        for (const std::string& name : names) {
            std::filesystem::create_directories(
                std::filesystem::path(dir_.file(name)).parent_path());
            WriteBytes(dir_.file(name), {1, 2, 3});
        }
    }
    // Chooses `folder` with the source "..." button.
    void ChooseSource(const std::string& folder) {
        // Queued before the click, because the click asks for the folder straight away.
        prompts_.Folders.push_back(folder);
        Click(Controls().SourceBrowseButton);
    }

    TempDir dir_;
};

TEST_F(Search, NewSourceFolderIsSearchedAndCounted) {
    // Three of the five count: "a.jpg", "b.PNG" despite its capitals, and the Targa file two
    // folders down. The text file and the GIF are left out.
    MakeFiles({"a.jpg", "b.PNG", "notiz.txt", "Urlaub/2004/c.tga", "Urlaub/d.gif"});
    MakeWindow("/alt/", "/ziel/");
    FillList(Controls().SelectedList, {"alt.jpg"});
    prompts_.WhileOpen = [this](const MessageRequest& box) {
        // rfind with position 0 tests whether the text starts with these words, so other boxes are
        // ignored.
        if (box.Text.rfind("Es wurden", 0) != 0)
            return;
        // Shown on the GUI thread while the worker waits, under the wait window.
        EXPECT_NE(VisibleTopLevel("WaitWindow"), nullptr);
        EXPECT_TRUE(window_->isHidden());
        EXPECT_TRUE(window_->state().WorkerHandle.Active());
    };
    ChooseSource(Folder());
    ASSERT_EQ(prompts_.FolderRequests.size(), 1U);
    EXPECT_EQ(prompts_.FolderRequests[0].Instruction, "Bitte einen Ortner auswählen:");
    EXPECT_EQ(prompts_.FolderRequests[0].Start, "/alt/");
    EXPECT_EQ(Sorted(Entries(*Controls().AvailableList)),
              (Entries_{"Urlaub/2004/c.tga", "a.jpg", "b.PNG"}));
    ASSERT_EQ(prompts_.Boxes.size(), 1U);
    ExpectBox(prompts_.Boxes[0], CountBox(3));
    EXPECT_EQ(prompts_.BoxesOffGuiThread, 0);
    EXPECT_EQ(window_->state().SourceDirectory, Folder());
    EXPECT_EQ(Controls().SourcePathField->toolTip(), QString::fromStdString(Folder()));
    // The selection named files of the old folder.
    EXPECT_TRUE(Entries(*Controls().SelectedList).empty());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(VisibleTopLevel("WaitWindow"), nullptr);
    EXPECT_FALSE(window_->state().WorkerHandle.Active());
    EXPECT_EQ(window_->state().StatusText.Get(), "");
}

TEST_F(Search, AddAllIsEnabledExactlyWhenSomethingWasFound) {
    MakeFiles({"leer/notiz.txt", "voll/a.bmp"});
    MakeWindow();
    // The results alternate so that the button has to change in both directions. "fehlt/" is never
    // created: a folder that does not exist counts as one with no images.
    const std::pair<const char*, bool> searches[] = {
        {"leer/", false}, {"voll/", true}, {"fehlt/", false}, {"voll/", true}};
    for (const auto& [folder, enabled] : searches) {
        ChooseSource(Folder() + folder);
        EXPECT_EQ(Controls().AddAllButton->isEnabled(), enabled) << folder;
        ExpectBox(prompts_.Boxes.back(), CountBox(enabled ? 1 : 0));
    }
}

TEST_F(Search, CancelledFolderRequestChangesNothing) {
    MakeWindow("/alt/", "/ziel/");
    FillList(Controls().AvailableList, {"a.jpg"});
    // No folder is queued, so the request comes back empty, which stands for a cancelled choice.
    Click(Controls().SourceBrowseButton);
    EXPECT_EQ(window_->state().SourceDirectory, "/alt/");
    EXPECT_EQ(Entries(*Controls().AvailableList), (Entries_{"a.jpg"}));
    EXPECT_TRUE(prompts_.Boxes.empty());
}

TEST_F(Search, UsesTheChosenTypeAndSwitchAndComesBackRestored) {
    std::vector<SearchSettings> runs;
    engines_.Search = ListingSearch({"x.jpg"}, &runs);
    MakeWindow("/bilder/", "/bilder/");
    // Maximised on purpose: after the wait window the main window must come back at its normal
    // size, as checked at the end.
    window_->showMaximized();
    ChooseEntry(Controls().SourceTypeCombo, 1);
    ChooseSource("/bilder/");
    // Filled between the two searches, so that the second one has a selection it could wrongly
    // clear.
    FillList(Controls().SelectedList, {"x.jpg"});
    ChooseSource("/bilder/");
    ASSERT_EQ(runs.size(), 2U);
    // The same folder again keeps what the entries mean, so the selection stays.
    EXPECT_EQ(Entries(*Controls().SelectedList), (Entries_{"x.jpg"}));
    EXPECT_EQ(runs[0].SourceDirectory, "/bilder/");
    EXPECT_EQ(runs[0].TypeIndex, 1);
    EXPECT_TRUE(runs[0].Subfolders);
    // The same folder again still empties the list and searches again.
    EXPECT_EQ(Entries(*Controls().AvailableList), (Entries_{"x.jpg"}));
    EXPECT_TRUE(window_->isVisible());
    EXPECT_FALSE(window_->isMaximized());
}

TEST_F(Search, SubfolderSwitchOffersANewSearch) {
    std::vector<SearchSettings> runs;
    engines_.Search = ListingSearch({}, &runs);
    const std::string deep = "/home/anna/Bilder/Urlaub/2004/Italien/Toskana/Florenz/Uffizien/";
    MakeWindow(deep, "/ziel/");
    FillList(Controls().AvailableList, {"a.jpg"});
    FillList(Controls().SelectedList, {"a.jpg"});
    prompts_.Answers = {BoxAnswer::No};
    Click(Controls().SubfolderCheck);
    EXPECT_FALSE(Controls().SubfolderCheck->isChecked());
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(Entries(*Controls().AvailableList), (Entries_{"a.jpg"}));
    ASSERT_EQ(prompts_.Boxes.size(), 1U);
    ExpectBox(prompts_.Boxes[0],
              {"Tarveks Bildorax", "Wollen Sie nach dieser Änderung eine neue Suche durchführen?",
               BoxButtons::YesNo, BoxIcon::Question, BoxAnswer::Yes});
    // The beep must come before the box, not after it.
    EXPECT_EQ(prompts_.Trail.front(), "beep");

    prompts_.Answers = {BoxAnswer::Yes};
    // The switch starts out checked and the first click cleared it, so this one sets it again. The
    // search has to receive the value after the click, hence true below.
    Click(Controls().SubfolderCheck);
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_TRUE(runs[0].Subfolders);
    EXPECT_EQ(prompts_.Beeps, 2);
    // The engine lists nothing, so the old entry must be gone and the button disabled, while the
    // selection stays because the folder is the same.
    EXPECT_TRUE(Controls().AvailableList->count() == 0);
    EXPECT_FALSE(Controls().AddAllButton->isEnabled());
    EXPECT_EQ(Entries(*Controls().SelectedList), (Entries_{"a.jpg"}));
    EXPECT_EQ(Controls().SourcePathField->text(), QString::fromStdString(deep));
    EXPECT_TRUE(window_->isVisible());
}

// "Abbrechen" closes the wait window at once; the count follows when the worker has stopped.
TEST_F(Search, CancelReturnsAtOnceAndTheCountFollows) {
    HeldSearch held({"a.jpg", "b.jpg"});
    engines_.Search = held.Engine();
    MakeWindow();
    prompts_.Answers = {BoxAnswer::Yes};
    CancelWhenWaiting();
    ChooseSource("/bilder/");
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(VisibleTopLevel("WaitWindow"), nullptr);
    // The worker is still held here, which proves that ChooseSource came back without waiting for
    // it.
    EXPECT_FALSE(held.Ended());
    ASSERT_EQ(prompts_.Boxes.size(), 1U);
    EXPECT_EQ(prompts_.Boxes[0].Text, "Soll wirklich abgebrochen werden?");

    // The worker has to be released before the wait, which would otherwise not end. The count is
    // checked directly afterwards, so its box must have been shown by the time Wait returns.
    held.Release();
    window_->worker().Wait();
    EXPECT_TRUE(held.SawCancel());
    ASSERT_EQ(prompts_.Boxes.size(), 2U);
    ExpectBox(prompts_.Boxes[1], CountBox(2));
    EXPECT_EQ(Entries(*Controls().AvailableList), (Entries_{"a.jpg", "b.jpg"}));
}

// A worker that stops at once on "Abbrechen" delivers its count while the wait loop still runs;
// the wait window must be gone by then.
TEST_F(Search, CountAfterCancelNeverStandsOverTheWaitWindow) {
    // Finds nothing and only polls its token, so it ends a fraction of a millisecond after the
    // cancel.
    engines_.Search = [](const SearchSettings&, const FormatTable&, const RunToken& flag,
                         RunToken::Token token, const SearchCallbacks&) {
        while (flag.Running(token))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        return 0;
    };
    MakeWindow();
    int counts = 0;
    prompts_.WhileOpen = [&counts](const MessageRequest& box) {
        if (box.Text.rfind("Es wurden", 0) != 0)
            return;
        // Counted so that the test cannot pass when the check below never ran.
        ++counts;
        EXPECT_EQ(VisibleTopLevel("WaitWindow"), nullptr);
    };
    // Whether the count arrives while the wait loop is still running depends on timing, so the run
    // is repeated. Each round uses up one answer, which is why Answers is filled again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        prompts_.Answers = {BoxAnswer::Yes};
        CancelWhenWaiting();
        ChooseSource("/bilder/");
        window_->worker().Wait();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counts, 5);
}

// A cancelled search that ends only after the next search was asked for can neither stop that
// search nor put its own entries into its list.
TEST_F(Search, LateWorkerCannotDisturbTheNextSearch) {
    HeldSearch held({"alt1.jpg", "alt2.jpg", "alt3.jpg"});
    int calls = 0;
    const SearchEngine next = ListingSearch({"neu.png"});
    engines_.Search = [&](const SearchSettings& settings, const FormatTable& formats,
                          const RunToken& flag, RunToken::Token token,
                          const SearchCallbacks& callbacks) {
        // The first search gets the held engine and later ones the plain listing, so old and new
        // entries can be told apart.
        return (calls++ == 0 ? held.Engine() : next)(settings, formats, flag, token, callbacks);
    };
    MakeWindow();
    prompts_.Answers = {BoxAnswer::Yes};
    CancelWhenWaiting();
    ChooseSource("/alt/");
    // Fires only inside the wait loop of the next ChooseSource, so the old worker ends after the
    // new search was asked for.
    QTimer::singleShot(0, [&held] { held.Release(); });
    ChooseSource("/neu/");
    EXPECT_EQ(Entries(*Controls().AvailableList), (Entries_{"neu.png"}));
    // The three boxes are the cancel question, the late count of 3 from the old search and the
    // count of 1 from the new one.
    ASSERT_EQ(prompts_.Boxes.size(), 3U);
    ExpectBox(prompts_.Boxes[1], CountBox(3));
    ExpectBox(prompts_.Boxes[2], CountBox(1));
    EXPECT_TRUE(Controls().AddAllButton->isEnabled());
    EXPECT_FALSE(window_->state().WorkerHandle.Active());
}

} // namespace
} // namespace bildorax::test
