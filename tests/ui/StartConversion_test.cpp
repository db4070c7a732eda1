// SPDX-License-Identifier: GPL-3.0-or-later
// "Start...": the overwrite warning, the settings handed to the engine, and the whole run with
// its success, failure and cancel messages.

#include "TestFiles.h"
#include "UiFixture.h"
#include "codec/layer/ImageLayer.h"
#include "ui/ImageList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <thread>

namespace bildorax::test {
namespace {

namespace fs = std::filesystem;

const char* const OverwriteWarning =
    "Mit den aktuellen Einstellungen könnte es passieren, das Quelldateien überschrieben\n"
    "werden! Wollen Sie wirklich weiter machen?";

void WriteImage(const std::string& path, FormatTag tag) {
    const Image image = CreateBlankImage(8, 6);
    ASSERT_NE(WriteImageFile(image, path.c_str(), tag), 0) << path;
    ReleaseImage(image);
}

// A conversion engine that notes the settings it got and reports every image written.
ConversionEngine Recording(std::vector<ConversionSettings>& runs) {
    // The lambda holds runs by reference, so the vector has to outlive the window that may call
    // it; TearDown sees to that for runs_. The returned 0 means no failed images, which makes the
    // window end the run with its success message.
    return [&runs](const ConversionSettings& settings, const FormatTable&, const RunToken&,
                   RunToken::Token, const ConversionObserver& observer) {
        runs.push_back(settings);
        observer.ProgressPermille->store(1000);
        return 0;
    };
}

// Each test gets its own source and target folder below dir_, and works with dir_ as the current
// folder so that the relative log name lands there.
class Conversion : public MainWindowTest {
protected:
    void SetUp() override {
        fs::create_directories(dir_.path() / "quelle");
        fs::create_directories(dir_.path() / "ziel");
        // The error log goes into the working folder.
        previous_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    void TearDown() override {
        // The window is a member of the base class and would otherwise be destroyed after dir_ and
        // runs_, which the engine and the window's paths refer to.
        window_.reset();
        // The current folder belongs to the whole process, so it is put back before dir_ is
        // destroyed and the next test starts.
        fs::current_path(previous_);
    }
    // The trailing slash matters: entries are simply appended, as in Source() + "a.png".
    std::string Source() const { return dir_.path().string() + "/quelle/"; }
    std::string Target() const { return dir_.path().string() + "/ziel/"; }
    // Fills the selected list directly, without a search. With PNG as the target, "a.png" keeps
    // its extension, so an unchanged name in the source folder would hit the source itself.
    void Select(const std::vector<std::string>& entries) {
        FillList(Controls().SelectedList, entries);
        ChooseEntry(Controls().TargetFormatCombo, PngFormat);
    }

    TempDir dir_;
    fs::path previous_;
    std::vector<ConversionSettings> runs_;
};

// Name becomes part of the test's name and must be unique in the suite. Option is the object name
// of the naming radio button, by which the test finds it.
struct OverwriteCase {
    const char* Name;
    const char* Target; // relative to the test folder
    const char* Option;
    const char* Prefix;
    const char* Suffix;
    bool Warned;
};

class WarningBeforeOverwrite : public Conversion,
                               public testing::WithParamInterface<OverwriteCase> {};

// Each case presses the start button twice in the same window, once with No and once with Yes
// scripted. In a case without a warning the answer must make no difference, and the engine runs
// both times.
TEST_P(WarningBeforeOverwrite, IsShownExactlyWhenSourcesCouldBeWrittenOver) {
    const OverwriteCase& c = GetParam();
    // Made for each case, though only "ThroughALink" uses it as its target.
    fs::create_directory_symlink(dir_.path() / "quelle", dir_.path() / "verweis");
    engines_.Convert = Recording(runs_);
    MakeWindow(Source(), dir_.path().string() + "/" + c.Target);
    Select({"a.png"});
    Click(window_->findChild<QRadioButton*>(c.Option));
    Controls().PrefixField->setText(c.Prefix);
    Controls().SuffixField->setText(c.Suffix);
    for (const BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
        // Drops what the first pass left behind, so that the counts below belong to this click
        // alone.
        prompts_.Boxes.clear();
        runs_.clear();
        prompts_.Answers = {answer};
        Click(Controls().StartButton);
        const bool runs = !c.Warned || answer == BoxAnswer::Yes;
        EXPECT_EQ(runs_.size(), runs ? 1U : 0U);
        // A run adds one closing message to the warning, if there was one: warned and Yes gives 2
        // boxes, warned and No gives 1, and no warning gives 1.
        ASSERT_EQ(prompts_.Boxes.size(), (c.Warned ? 1U : 0U) + (runs ? 1U : 0U));
        if (c.Warned) {
            const MessageRequest& box = prompts_.Boxes[0];
            EXPECT_EQ(box.Title, "Tarveks Bildorax");
            EXPECT_EQ(box.Text, OverwriteWarning);
            EXPECT_EQ(box.Buttons, BoxButtons::YesNo);
            EXPECT_EQ(box.Icon, BoxIcon::Warning);
            EXPECT_EQ(box.Default, BoxAnswer::No);
        }
        // Refused or finished, the window must be usable again; the second pass also needs this to
        // press the button.
        EXPECT_TRUE(window_->isVisible());
        EXPECT_TRUE(Controls().StartButton->isEnabled());
    }
}

// With an added prefix or suffix the output gets another name, such as "a(New).png" beside
// "a.png", so the source folder as target is no danger. "ziel/../quelle//" can be resolved because
// SetUp creates both folders. "QUELLE/" is never created and counts as a different folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, WarningBeforeOverwrite,
    testing::Values(
        OverwriteCase{"KeepNames", "quelle/", "KeepNameOption", "", "", true},
        OverwriteCase{"EmptyPrefixAndSuffix", "quelle/", "AppendTextOption", "", "", true},
        OverwriteCase{"Suffix", "quelle/", "AppendTextOption", "", "(New)", false},
        OverwriteCase{"Prefix", "quelle/", "AppendTextOption", "klein_", "", false},
        OverwriteCase{"NewNames", "quelle/", "NewNameOption", "", "", false},
        OverwriteCase{"OtherFolder", "ziel/", "KeepNameOption", "", "", false},
        // The same folder reached through a link or another spelling is the same folder.
        OverwriteCase{"ThroughALink", "verweis/", "KeepNameOption", "", "", true},
        OverwriteCase{"OtherSpelling", "ziel/../quelle//", "KeepNameOption", "", "", true},
        OverwriteCase{"OtherCase", "QUELLE/", "KeepNameOption", "", "", false}),
    [](const testing::TestParamInfo<OverwriteCase>& info) { return info.param.Name; });

// Source and target folder differ, so no warning appears and no answer has to be scripted.
TEST_F(Conversion, HandsTheControlsSettingsToTheEngine) {
    engines_.Convert = Recording(runs_);
    MakeWindow(Source(), Target());
    MainControls& c = Controls();
    FillList(c.SelectedList, {"b.png", "Urlaub/a.jpg"});
    ChooseEntry(c.TargetFormatCombo, JpegFormat);
    Click(c.ResizeCheck);
    Click(c.RelativeOption);
    // Typed keys are inserted into the text already there, so the field is emptied first;
    // otherwise the engine would get a different number than 50.
    c.WidthField->clear();
    QTest::keyClicks(c.WidthField, "50");
    c.HeightField->clear();
    QTest::keyClicks(c.HeightField, "25");
    c.CompressionSlider->setValue(3);
    Click(c.NewNameOption);
    QTest::keyClicks(c.PrefixField, "Ferien_");
    // The suffix field starts with a default text, seen as "(New)" in the file names of the
    // success test. The prefix field is typed into without clearing, so this test also expects it
    // to start empty.
    c.SuffixField->clear();
    QTest::keyClicks(c.SuffixField, "_klein");
    Click(c.StartButton);
    ASSERT_EQ(runs_.size(), 1U);
    const ConversionSettings& s = runs_[0];
    EXPECT_EQ(s.SourceDirectory, Source());
    EXPECT_EQ(s.TargetDirectory, Target());
    // The entries must arrive in the order of the list, not sorted, and with their subfolder.
    EXPECT_EQ(s.Entries, (std::vector<std::string>{"b.png", "Urlaub/a.jpg"}));
    EXPECT_TRUE(s.Resize);
    EXPECT_EQ(s.Sizing, SizeRule::Percent);
    EXPECT_EQ(s.WidthValue, 50);
    EXPECT_EQ(s.HeightValue, 25);
    EXPECT_EQ(s.TargetIndex, 1);
    EXPECT_EQ(s.JpegLevel, 3);
    EXPECT_EQ(s.Naming, NamingMode::NewName);
    EXPECT_EQ(s.Prefix, "Ferien_");
    EXPECT_EQ(s.Suffix, "_klein");
    EXPECT_GE(s.Jobs, 1);
    // The window has warned before any run that replaces sources.
    EXPECT_TRUE(s.OverwriteSources);
    // A relative name, resolved against the current folder, which SetUp has moved into the test
    // folder.
    EXPECT_EQ(s.ErrorLogPath, "Bildorax_Error.txt");
}

TEST_F(Conversion, SuccessIsReportedAndTheFilesAreWritten) {
    WriteImage(Source() + "a.png", PngFormatTag);
    WriteImage(Source() + "b.bmp", BmpFormatTag);
    MakeWindow(Source(), Target());
    Select({"a.png", "b.bmp"});
    // Runs while the message is open, the only moment at which the test can see that the wait
    // window is already gone and the main window not yet back.
    prompts_.WhileOpen = [this](const MessageRequest&) {
        EXPECT_TRUE(window_->isHidden());
        EXPECT_EQ(VisibleTopLevel("WaitWindow"), nullptr);
    };
    Click(Controls().StartButton);
    ASSERT_EQ(prompts_.Boxes.size(), 1U);
    EXPECT_EQ(prompts_.Boxes[0].Title, "Tarveks Bildorax");
    EXPECT_EQ(prompts_.Boxes[0].Text, "Erstellen der neuen Bilddateien erfolgreich");
    EXPECT_EQ(prompts_.Boxes[0].Buttons, BoxButtons::Ok);
    EXPECT_EQ(prompts_.Boxes[0].Icon, BoxIcon::Information);
    EXPECT_TRUE(prompts_.Opened.empty());
    EXPECT_TRUE(fs::exists(Target() + "a(New).png"));
    // The target format replaces the extension: "b.bmp" becomes "b(New).png".
    EXPECT_TRUE(fs::exists(Target() + "b(New).png"));
    EXPECT_TRUE(window_->isVisible());
    // The progress is back at 0, so the next run does not begin with the old value.
    EXPECT_EQ(window_->state().ProgressPermille.load(), 0);
}

TEST_F(Conversion, FailuresAreCountedReportedAndTheLogOpened) {
    WriteImage(Source() + "a.png", PngFormatTag);
    // This file exists but holds only five bytes, while "fehlt.bmp" is never written. Together
    // they are the 2 failures out of 3 entries.
    WriteBytes(Source() + "kaputt.jpg", {0xFF, 0xD8, 0xFF, 0x00, 0x12});
    MakeWindow(Source(), Target());
    Select({"a.png", "kaputt.jpg", "fehlt.bmp"});
    Click(Controls().StartButton);
    ASSERT_EQ(prompts_.Boxes.size(), 1U);
    const MessageRequest& box = prompts_.Boxes[0];
    EXPECT_EQ(box.Title, "Tarveks Bildorax - Fehler");
    EXPECT_EQ(box.Text, "Beim erstellen der Bilddateien konnten 2 von 3 Bilddatein nicht "
                        "erstellt werden!");
    EXPECT_EQ(box.Buttons, BoxButtons::Ok);
    EXPECT_EQ(box.Icon, BoxIcon::Error);
    // The log is opened after the message, and it lists the two failures.
    EXPECT_EQ(prompts_.Trail.back(), "open: Bildorax_Error.txt");
    const auto log = ReadBytes(dir_.path() / "Bildorax_Error.txt");
    const std::string text(log.begin(), log.end());
    EXPECT_NE(text.find(Source() + "kaputt.jpg"), std::string::npos);
    EXPECT_NE(text.find(Source() + "fehlt.bmp"), std::string::npos);
    // The failures must not keep the good image from being written.
    EXPECT_TRUE(fs::exists(Target() + "a(New).png"));
    EXPECT_TRUE(window_->isVisible());
}

// After a confirmed cancel the wait window goes at once, but the main window stays hidden until
// the worker has ended and its outcome is reported.
TEST_F(Conversion, CancelIsReportedAfterTheWorkerHasEnded) {
    // Atomic because the engine waits in a worker while the test's callbacks run in the event
    // loop. The engine refers to these locals, so its run must be over before the test returns.
    std::atomic<bool> release{false};
    std::atomic<bool> ended{false};
    engines_.Convert = [&](const ConversionSettings&, const FormatTable&, const RunToken& flag,
                           RunToken::Token token, const ConversionObserver& observer) {
        // The progress counts in thousandths, so 453 appears as "45.3%" in the caption that the
        // poll below waits for.
        observer.ProgressPermille->store(453);
        // Deliberately does not look at the run flag, so that the worker goes on after the cancel
        // and the time between the two can be observed.
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ended.store(true);
        // A confirmed cancel ends the run of this token, so Running gives false and the engine
        // reports the cancel instead of 0 failures.
        return flag.Running(token) ? 0 : ConversionCancelled;
    };
    MakeWindow(Source(), Target());
    Select({"a.png", "b.png"});
    prompts_.Answers = {BoxAnswer::Yes};
    // Called for both boxes: first the cancel question, then the closing report, which must find
    // the worker ended.
    prompts_.WhileOpen = [&](const MessageRequest& box) {
        if (box.Text == "Soll wirklich abgebrochen werden?") {
            QWidget* wait = VisibleTopLevel("WaitWindow");
            ASSERT_NE(wait, nullptr);
            EXPECT_EQ(wait->findChild<QLabel*>("WaitCaptionLabel")->text(),
                      "Bilder werden erstellt... (45.3%)");
            // A zero timer fires only once control is back in the event loop, so the worker is
            // still held while this callback looks at the wait window.
            QTimer::singleShot(0, [&release] { release.store(true); });
            return;
        }
        EXPECT_TRUE(ended.load());
        EXPECT_TRUE(window_->isHidden());
        EXPECT_EQ(VisibleTopLevel("WaitWindow"), nullptr);
    };
    // "Abbrechen" once the wait window shows the progress.
    QTimer poll;
    // Click on the start button does not return until the run is over, so the cancel has to come
    // from a timer that fires during it.
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        QWidget* wait = VisibleTopLevel("WaitWindow");
        if (wait != nullptr &&
            wait->findChild<QLabel*>("WaitCaptionLabel")->text().endsWith("(45.3%)")) {
            // Stopped before the click, because the timer could fire again while the cancel
            // question is handled and click a second time.
            poll.stop();
            ClickWaitCancel();
        }
    });
    poll.start(5);
    Click(Controls().StartButton);
    ASSERT_EQ(prompts_.Boxes.size(), 2U);
    const MessageRequest& box = prompts_.Boxes[1];
    EXPECT_EQ(box.Title, "Tarveks Bildorax - Abbruch");
    EXPECT_EQ(box.Text, "Erstellen der Bilddateien abgebrochen!");
    EXPECT_EQ(box.Buttons, BoxButtons::Ok);
    EXPECT_EQ(box.Icon, BoxIcon::Error);
    // Unlike a run with failures, a cancelled run does not open the error log.
    EXPECT_TRUE(prompts_.Opened.empty());
    EXPECT_TRUE(window_->isVisible());
}

} // namespace
} // namespace bildorax::test
