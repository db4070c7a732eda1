// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start and its end: the first folder request, the first search before the window
// shows, and the exit question.

#include "UiFixture.h"
#include "ui/ImageList.h"
#include "ui/StartUp.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>

namespace bildorax::test {
namespace {

// Drives the program's start and its exit question with scripted prompts. Start hands a listing
// search to StartUp, which asks for a folder, searches it if one was chosen and returns the
// visible main window; the tests then compare the recorded prompts and searches with the window's
// controls and state. Folders and WhileOpen have to be set before Start, because the request and
// the first search happen inside it. The exit tests use the MainWindowTest fixture instead and go
// through both ways of closing with both answers.
class StartUpTest : public testing::Test {
protected:
    // Starts the program with a search that finds `found` wherever it looks.
    std::unique_ptr<MainWindow> Start(std::vector<std::string> found = {}) {
        Engines engines;
        // The search keeps a pointer to searches_, so the window must not outlive the fixture; the
        // tests hold it in a local variable.
        engines.Search = ListingSearch(std::move(found), &searches_);
        return StartUp(prompts_, engines);
    }

    ScriptedPrompts prompts_;
    std::vector<SearchSettings> searches_;
};

// No folder is scripted, which counts as a cancelled request. The search would find "a.jpg", so
// the empty list shows that no search ran, not that one found nothing.
TEST_F(StartUpTest, CancelledFirstRequestGivesAnEmptyUsableWindow) {
    const auto window = Start({"a.jpg"});
    ASSERT_EQ(prompts_.FolderRequests.size(), 1U);
    EXPECT_EQ(prompts_.FolderRequests[0].Instruction,
              "Bitte einen Ortner auswählen, in welchem sich die zu bearbeitenden Bilder "
              "befinden:");
    EXPECT_EQ(prompts_.FolderRequests[0].Start, "");
    EXPECT_TRUE(searches_.empty());
    EXPECT_TRUE(prompts_.Boxes.empty());
    EXPECT_TRUE(window->isVisible());
    MainControls& c = window->controls();
    EXPECT_EQ(window->state().SourceDirectory, "");
    EXPECT_EQ(window->state().TargetDirectory, "");
    EXPECT_EQ(c.SourcePathField->text(), "");
    EXPECT_EQ(c.TargetPathField->text(), "");
    EXPECT_EQ(c.AvailableList->count(), 0);
    EXPECT_FALSE(c.StartButton->isEnabled());

    // Choosing a source folder then works as always.
    prompts_.Folders = {"/bilder/"};
    Click(c.SourceBrowseButton);
    ASSERT_EQ(searches_.size(), 1U);
    // The window keeps the search it was started with, so the entry withheld at the start now
    // appears.
    EXPECT_EQ(Entries(*c.AvailableList), std::vector<std::string>{"a.jpg"});
}

TEST_F(StartUpTest, ChosenFolderIsSearchedBeforeTheWindowShows) {
    prompts_.Folders = {"/home/anna/Bilder/"};
    // Both flags start with the value that fails the test, so it cannot pass if WhileOpen is never
    // called.
    bool windowShownDuringSearch = true;
    bool waitWindowShown = false;
    prompts_.WhileOpen = [&](const MessageRequest&) {
        windowShownDuringSearch = VisibleTopLevel("MainWindow") != nullptr;
        waitWindowShown = VisibleTopLevel("WaitWindow") != nullptr;
    };
    const auto window = Start();
    ASSERT_EQ(searches_.size(), 1U);
    EXPECT_EQ(searches_[0].SourceDirectory, "/home/anna/Bilder/");
    // No control has been touched yet, so these are the settings that the window starts with.
    EXPECT_EQ(searches_[0].TypeIndex, 5);
    EXPECT_TRUE(searches_[0].Subfolders);
    ASSERT_EQ(prompts_.Boxes.size(), 1U);
    EXPECT_EQ(prompts_.Boxes[0].Text, "Es wurden insgesamt 0 Bilddateien gefunden.");
    EXPECT_FALSE(windowShownDuringSearch);
    EXPECT_TRUE(waitWindowShown);
    // The first search leaves the button as it was created, even with nothing found.
    EXPECT_TRUE(window->controls().AddAllButton->isEnabled());
    EXPECT_TRUE(window->isVisible());
    // The folder chosen for the source also becomes the target at the start, both in the state and
    // in the field.
    EXPECT_EQ(window->state().TargetDirectory, "/home/anna/Bilder/");
    EXPECT_EQ(window->controls().TargetPathField->text(), "/home/anna/Bilder/");
}

TEST_F(StartUpTest, WindowIsTitledSizedAndCentred) {
    const auto window = Start();
    EXPECT_EQ(window->windowTitle(), "Tarveks Bildorax");
    EXPECT_EQ(window->size(), QSize(500, 400));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Halving odd sizes can shift the centre by a pixel; one pixel in each direction adds up to
    // the 2 allowed here.
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 2);
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    EXPECT_FALSE(flags.testFlag(Qt::CustomizeWindowHint)); // the desktop's full frame
}

struct ExitCase {
    const char* Name;
    bool ByButton; // "Beenden" instead of the window's close button
    BoxAnswer Answer;
};

class ExitQuestion : public MainWindowTest, public testing::WithParamInterface<ExitCase> {};

// MakeWindow leaves the lists empty, so a run of the StartRule disables the start button that the
// test enables by hand. The button's state at the end thus tells whether the rule ran: it is off
// for "ButtonNo" and still on for the other three cases.
TEST_P(ExitQuestion, BeepsAsksAndEndsOnlyOnYes) {
    const ExitCase& c = GetParam();
    MakeWindow();
    // Connected before the window is closed, since a spy records only signals sent after its
    // creation.
    QSignalSpy ended(window_.get(), &MainWindow::endRequested);
    // Enabled against the StartRule, so that a run of the rule shows.
    Controls().StartButton->setEnabled(true);
    prompts_.Answers = {c.Answer};
    if (c.ByButton)
        Click(Controls().ExitButton);
    else
        window_->close();
    // Exactly one beep and one box, the beep first.
    ASSERT_EQ(prompts_.Trail.size(), 2U);
    EXPECT_EQ(prompts_.Trail[0], "beep");
    const MessageRequest& box = prompts_.Boxes.at(0);
    EXPECT_EQ(box.Title, "Tarveks Bildorax");
    EXPECT_EQ(box.Text, "Programm wirklich beenden?");
    EXPECT_EQ(box.Buttons, BoxButtons::YesNo);
    EXPECT_EQ(box.Icon, BoxIcon::Question);
    EXPECT_EQ(box.Default, BoxAnswer::No);
    const bool yes = c.Answer == BoxAnswer::Yes;
    EXPECT_EQ(ended.count(), yes ? 1 : 0);
    // Yes hides the window as well as sending endRequested, while No must leave it on screen, even
    // when its own close button was used.
    EXPECT_EQ(window_->isVisible(), !yes);
    // Only "Beenden" answered No is a control event that goes on to the StartRule.
    EXPECT_EQ(Controls().StartButton->isEnabled(), !(c.ByButton && !yes));
}

// Both ways of closing combined with both answers; the names become part of the test names.
INSTANTIATE_TEST_SUITE_P(Answers, ExitQuestion,
                         testing::Values(ExitCase{"CloseNo", false, BoxAnswer::No},
                                         ExitCase{"CloseYes", false, BoxAnswer::Yes},
                                         ExitCase{"ButtonNo", true, BoxAnswer::No},
                                         ExitCase{"ButtonYes", true, BoxAnswer::Yes}),
                         [](const testing::TestParamInfo<ExitCase>& info) {
                             return info.param.Name;
                         });

} // namespace
} // namespace bildorax::test
