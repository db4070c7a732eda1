// SPDX-License-Identifier: GPL-3.0-or-later
// The wait window: its controls, the refresh rule with its first pass at once, the percentage
// caption, and the cancel question.

#include "ScriptedPrompts.h"
#include "UiFixture.h"
#include "ui/AppState.h"
#include "ui/WaitWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <thread>

namespace bildorax::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The value comes in permille, so the last digit is the decimal: 453 gives 45.3. The case 5 checks
// that the leading zero is kept, and 1000 that three digits fit before the point. Streaming the
// value into the message tells which row failed.
TEST(PercentText, HasExactlyOneDecimal) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0.0"}, {5, "0.5"}, {10, "1.0"}, {453, "45.3"}, {999, "99.9"}, {1000, "100.0"}};
    for (const auto& [permille, text] : cases)
        EXPECT_EQ(PercentText(permille), text) << permille;
}

// Windows opened here read the time from now_, which moves only when a test adds to it, so the
// refresh interval is checked to the millisecond without sleeping. The tests play the worker by
// writing to state_ and play the user through prompts_. Both members are passed to the window and
// must outlive it, which holds because each test keeps its window in a local.
class WaitWindowTest : public testing::Test {
protected:
    // A running token is the starting point of every test; without it the first Tick would not
    // report a run that goes on.
    void SetUp() override { state_.WorkerHandle.Start(); }
    std::unique_ptr<WaitWindow> Open(WaitMode mode) {
        const QString caption =
            mode == WaitMode::Status ? "Suche Bilddateien..." : "Bilder werden erstellt...";
        // The lambda captures the fixture and not a copy of the time, so a later change to now_ is
        // seen by a window that is already open.
        auto window = std::make_unique<WaitWindow>(caption, mode, state_, prompts_, QFont(),
                                                   [this] { return now_; });
        window->show();
        return window;
    }
    // Gives nullptr when no child has both this type and this name. The layout test uses that to
    // prove that a control is absent; Caption dereferences the result unchecked.
    template <typename Widget> Widget* Find(WaitWindow& window, const char* name) {
        return window.findChild<Widget*>(name);
    }
    QString Caption(WaitWindow& window) { return Find<QLabel>(window, "WaitCaptionLabel")->text(); }

    AppState state_;
    ScriptedPrompts prompts_;
    // One hour past the clock's epoch, so a default time point already lies far more than 200 ms
    // back when the first pass runs.
    Clock::time_point now_ = Clock::time_point() + 1h;
};

TEST_F(WaitWindowTest, HasATitleBarOnlyAndItsControlsInPlace) {
    for (const WaitMode mode : {WaitMode::Status, WaitMode::Progress}) {
        const auto window = Open(mode);
        EXPECT_EQ(window->windowTitle(), "Tarveks Bildorax - Bitte Warten");
        EXPECT_EQ(window->size(), QSize(300, 60));
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinMaxButtonsHint));
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        auto* caption = Find<QLabel>(*window, "WaitCaptionLabel");
        auto* cancel = Find<QPushButton>(*window, "WaitCancelButton");
        auto* status = Find<QLabel>(*window, "WaitStatusLabel");
        auto* bar = Find<QProgressBar>(*window, "WaitProgressBar");
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(caption->geometry(), QRect(20, 7, 150, 17));
        EXPECT_TRUE(caption->wordWrap());
        EXPECT_EQ(cancel->geometry(), QRect(200, 3, 100, 20));
        EXPECT_EQ(cancel->text(), "Abbrechen");
        // Exactly one of the two controls exists in each mode. These have to be ASSERTs: the else
        // branch below dereferences bar on the strength of status being null.
        ASSERT_EQ(status != nullptr, mode == WaitMode::Status);
        ASSERT_EQ(bar != nullptr, mode == WaitMode::Progress);
        if (status != nullptr) {
            EXPECT_EQ(status->geometry(), QRect(5, 25, 290, 30));
            EXPECT_TRUE(status->wordWrap());
            EXPECT_EQ(status->text(), "");
        } else {
            EXPECT_EQ(bar->geometry(), QRect(5, 24, 290, 30));
            EXPECT_EQ(bar->minimum(), 0);
            // The bar's range is the permille scale itself, so a published 453 is set as 453
            // without conversion.
            EXPECT_EQ(bar->maximum(), 1000);
        }
    }
}

TEST_F(WaitWindowTest, CannotBeClosedByTheUser) {
    const auto window = Open(WaitMode::Status);
    // close() returns false when the window refuses the close event. Escape is tried as well
    // because it arrives as a key press and not as a close request.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WaitWindowTest, ProgressShowsAtOnceThenAtMostEveryTwoHundredMilliseconds) {
    const auto window = Open(WaitMode::Progress);
    auto* bar = Find<QProgressBar>(*window, "WaitProgressBar");
    EXPECT_EQ(Caption(*window), "Bilder werden erstellt...");
    // Later counts from the previous step, not from the last refresh. The first step refreshes at
    // 0 ms, the next two stand at 100 and 200 ms and change nothing, and the fourth at 201 ms
    // shows 45.3%. From there the count begins again: 150 ms is too early, 150 + 51 = 201 ms shows
    // 0.5%.
    const struct {
        std::chrono::milliseconds Later;
        std::int32_t Published;
        const char* Caption;
        int Bar;
    } steps[] = {
        {0ms, 0, "Bilder werden erstellt... (0.0%)", 0},
        {100ms, 453, "Bilder werden erstellt... (0.0%)", 0},
        {100ms, 453, "Bilder werden erstellt... (0.0%)", 0}, // 200 ms is not more than 200
        {1ms, 453, "Bilder werden erstellt... (45.3%)", 453},
        {150ms, 5, "Bilder werden erstellt... (45.3%)", 453},
        {51ms, 5, "Bilder werden erstellt... (0.5%)", 5},
        {1s, 1000, "Bilder werden erstellt... (100.0%)", 1000},
    };
    for (const auto& step : steps) {
        now_ += step.Later;
        state_.ProgressPermille.store(step.Published);
        // Tick also returns true on passes that redraw nothing: the result tells whether the run
        // goes on, not whether the display changed.
        EXPECT_TRUE(window->Tick());
        EXPECT_EQ(Caption(*window), step.Caption);
        EXPECT_EQ(bar->value(), step.Bar);
    }
}

TEST_F(WaitWindowTest, StatusModeShowsTheStatusLineUnderAFixedCaption) {
    const auto window = Open(WaitMode::Status);
    auto* status = Find<QLabel>(*window, "WaitStatusLabel");
    state_.StatusText.Set("Verzeichnis: /bilder/");
    EXPECT_TRUE(window->Tick());
    EXPECT_EQ(status->text(), "Verzeichnis: /bilder/");
    state_.StatusText.Set("Verzeichnis: /bilder/Urlaub/");
    // 150 ms after the first pass the new folder is held back; another 60 ms make 210, which is
    // past the limit, and it appears.
    now_ += 150ms;
    window->Tick();
    EXPECT_EQ(status->text(), "Verzeichnis: /bilder/");
    now_ += 60ms;
    window->Tick();
    EXPECT_EQ(status->text(), "Verzeichnis: /bilder/Urlaub/");
    EXPECT_EQ(Caption(*window), "Suche Bilddateien...");
}

TEST_F(WaitWindowTest, EndsWhenTheTokenIsClearedAndResetsTheSharedValues) {
    const auto window = Open(WaitMode::Progress);
    state_.ProgressPermille.store(700);
    state_.StatusText.Set("Verzeichnis: /x/");
    EXPECT_TRUE(window->Tick());
    // The 1 stands for the token of SetUp's Start, whose return value is not kept there.
    state_.WorkerHandle.Finish(1);
    EXPECT_FALSE(window->Tick());
    // Tick only reports the end; the caller then has to call Finish, which hides the window and
    // clears the shared values so that 700 permille does not carry over into the next run.
    window->Finish();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(state_.ProgressPermille.load(), 0);
    EXPECT_EQ(state_.StatusText.Get(), "");
}

// GoesOn is the expected value of both the token's Active() and the window's Tick() after the
// answer.
struct CancelCase {
    BoxAnswer Answer;
    bool GoesOn;
};

TEST_F(WaitWindowTest, CancelAsksFirstAndStandsStillWhileAsking) {
    for (const CancelCase c :
         {CancelCase{BoxAnswer::No, true}, CancelCase{BoxAnswer::Yes, false}}) {
        // Each round needs a fresh start: the previous one published 250 permille and left a
        // recorded box, which would break the count of one below.
        state_.WorkerHandle.Start();
        state_.ProgressPermille.store(0);
        prompts_.Boxes.clear();
        const auto window = Open(WaitMode::Progress);
        window->Tick();
        prompts_.Answers = {c.Answer};
        // Runs while the question is open. The clock jumps a full second, so a refresh is overdue,
        // yet the nested Tick must leave the caption at 0.0% and still report a live run.
        prompts_.WhileOpen = [&](const MessageRequest&) {
            now_ += 1s;
            state_.ProgressPermille.store(250);
            EXPECT_TRUE(window->Tick());
            EXPECT_EQ(Caption(*window), "Bilder werden erstellt... (0.0%)");
        };
        Click(Find<QPushButton>(*window, "WaitCancelButton"));
        // The callback refers to this round's window, which is destroyed at the end of the loop
        // body.
        prompts_.WhileOpen = nullptr;
        ASSERT_EQ(prompts_.Boxes.size(), 1U);
        const MessageRequest& box = prompts_.Boxes[0];
        EXPECT_EQ(box.Title, "Tarveks Bildorax");
        EXPECT_EQ(box.Text, "Soll wirklich abgebrochen werden?");
        EXPECT_EQ(box.Buttons, BoxButtons::YesNo);
        EXPECT_EQ(box.Icon, BoxIcon::Warning);
        EXPECT_EQ(box.Default, BoxAnswer::No);
        // The refresh follows the answer in the same pass.
        EXPECT_EQ(Caption(*window), "Bilder werden erstellt... (25.0%)");
        EXPECT_EQ(state_.WorkerHandle.Active(), c.GoesOn);
        EXPECT_EQ(window->Tick(), c.GoesOn);
    }
}

TEST_F(WaitWindowTest, RunReturnsAtOnceWithoutRefreshWhenTheWorkerIsDone) {
    state_.WorkerHandle.Cancel();
    // A refresh pass has to ask for the time, so a count of zero proves that the loop ended before
    // its first pass.
    int clockReads = 0;
    RunWaitWindow("Bilder werden erstellt...", WaitMode::Progress, state_, prompts_, QFont(), [&] {
        ++clockReads;
        return Clock::now();
    });
    EXPECT_EQ(clockReads, 0);
    EXPECT_EQ(VisibleTopLevel("WaitWindow"), nullptr);
}

TEST_F(WaitWindowTest, RunShowsUntilTheWorkerClearsItsToken) {
    // This Start supersedes the one in SetUp, so the worker must finish with the token returned
    // here.
    const RunToken::Token token = state_.WorkerHandle.Start();
    std::atomic<bool> shown{false};
    std::thread worker([&] {
        for (std::int32_t permille = 0; permille <= 1000; permille += 100) {
            state_.ProgressPermille.store(permille);
            std::this_thread::sleep_for(1ms);
        }
        // Publishing takes little more than 11 ms. Waiting for shown keeps the worker from
        // clearing its token before the window has been seen.
        while (!shown.load())
            std::this_thread::sleep_for(1ms);
        state_.WorkerHandle.Finish(token);
    });
    // A zero timer fires only once events are processed, which here happens inside RunWaitWindow,
    // so the check looks at the window during the run.
    QTimer::singleShot(0, [&] { shown.store(VisibleTopLevel("WaitWindow") != nullptr); });
    RunWaitWindow("Bilder werden erstellt...", WaitMode::Progress, state_, prompts_, QFont());
    worker.join();
    EXPECT_TRUE(shown.load());
    EXPECT_EQ(VisibleTopLevel("WaitWindow"), nullptr);
    EXPECT_EQ(state_.ProgressPermille.load(), 0);
}

TEST_F(WaitWindowTest, ConfirmedCancelEndsTheRunWhileTheWorkerStillWorks) {
    const RunToken::Token token = state_.WorkerHandle.Start();
    std::atomic<bool> stopped{false};
    std::thread worker([&] {
        // Imitates a worker that notices the cancel only at its next look at the token.
        // RunWaitWindow may return before that, hence the join before stopped is read.
        while (state_.WorkerHandle.Running(token))
            std::this_thread::sleep_for(1ms);
        stopped.store(true);
    });
    // The answer has to be queued before the run starts, because the click and the question both
    // happen inside RunWaitWindow.
    prompts_.Answers = {BoxAnswer::Yes};
    QTimer::singleShot(0, [] { EXPECT_TRUE(ClickWaitCancel()); });
    RunWaitWindow("Suche Bilddateien...", WaitMode::Status, state_, prompts_, QFont());
    worker.join();
    EXPECT_TRUE(stopped.load());
    ASSERT_EQ(prompts_.Boxes.size(), 1U);
    EXPECT_EQ(prompts_.Boxes[0].Text, "Soll wirklich abgebrochen werden?");
}

} // namespace
} // namespace bildorax::test
