// SPDX-License-Identifier: GPL-3.0-or-later
// The rules between controls: when "Start..." is enabled, the compression slider, the resize
// options and the naming fields' tool tips.

#include "UiFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace bildorax::test {
namespace {

// Drives the fixture's main window with clicks, typed keys and filled lists, then checks what the
// other controls made of it. Answers to the folder dialog are queued in prompts_ before the click
// that asks for them. Where a test changes one window several times, the order of its steps
// matters, since each step starts from the state the last one left.
class ControlRules : public MainWindowTest {};

struct StartCase {
    const char* Target; // the folder chosen with the target "..." button; "" cancels
    int Format;         // entry of the target combo; 3 keeps the format
    bool Resize;
    int Selected;
    bool Enabled;
};

TEST_F(ControlRules, StartIsEnabledWithTargetWorkAndSelection) {
    // With a target and a selection, entry 3 is work only together with resizing: {3, false, 1}
    // stays disabled, {3, true, 1} is enabled. The other disabled cases lack the selection or the
    // target.
    const StartCase cases[] = {
        {"/ziel/", 0, false, 1, true},  {"/ziel/", 2, false, 3, true},
        {"/ziel/", 3, false, 1, false}, {"/ziel/", 3, true, 1, true},
        {"/ziel/", 1, true, 0, false},  {"", 0, false, 1, false},
        {"", 3, true, 2, false},
    };
    for (const StartCase& c : cases) {
        // A new window for each case, without a target, so nothing carries over from the case
        // before.
        MakeWindow("/bilder/", "");
        std::vector<std::string> selected;
        for (int i = 0; i < c.Selected; ++i)
            selected.push_back("bild" + std::to_string(i) + ".jpg");
        FillList(Controls().SelectedList, selected);
        ChooseEntry(Controls().TargetFormatCombo, c.Format);
        if (c.Resize)
            Click(Controls().ResizeCheck);
        // An empty target queues no answer, which the browse button below takes as a cancelled
        // dialog.
        if (*c.Target != '\0')
            prompts_.Folders.push_back(c.Target);
        // The folder comes last, so the button has to react to the target when list, format and
        // resize switch are already set.
        Click(Controls().TargetBrowseButton);
        EXPECT_EQ(Controls().StartButton->isEnabled(), c.Enabled)
            << "target '" << c.Target << "', format " << c.Format << ", resize " << c.Resize << ", "
            << c.Selected << " selected";
    }
}

TEST_F(ControlRules, StartFollowsTheSelection) {
    MakeWindow("/bilder/", "/ziel/");
    // Target and format are settled first, so up to the last step the selection alone decides.
    ChooseEntry(Controls().TargetFormatCombo, 2);
    FillList(Controls().AvailableList, {"a.jpg", "b.jpg"});
    // Images that are merely available do not count as selected.
    EXPECT_FALSE(Controls().StartButton->isEnabled());
    DoubleClickRow(Controls().AvailableList, 1);
    EXPECT_TRUE(Controls().StartButton->isEnabled());
    Click(Controls().RemoveAllButton);
    EXPECT_FALSE(Controls().StartButton->isEnabled());
    Click(Controls().AddAllButton);
    EXPECT_TRUE(Controls().StartButton->isEnabled());
    // Keeping the format with no resize leaves nothing to do.
    ChooseEntry(Controls().TargetFormatCombo, 3);
    EXPECT_FALSE(Controls().StartButton->isEnabled());
}

TEST_F(ControlRules, CompressionSliderAppliesToJpegAndToKeptFormats) {
    MakeWindow();
    // The order reaches entry 2 from 1 and from 3, and entry 3 from 2 and from 0, so the slider is
    // seen switching both ways and also staying disabled from 2 to 0.
    const std::pair<int, bool> cases[] = {{0, false}, {1, true},  {2, false}, {3, true},
                                          {2, false}, {0, false}, {3, true}};
    for (const auto& [format, enabled] : cases) {
        ChooseEntry(Controls().TargetFormatCombo, format);
        // Stops here if the entry was not taken, as the slider would then be judged by another
        // format.
        ASSERT_EQ(Controls().TargetFormatCombo->currentIndex(), format);
        EXPECT_EQ(Controls().CompressionSlider->isEnabled(), enabled) << format;
    }
}

TEST_F(ControlRules, ResizeSwitchEnablesTheSizeOptionsAndKeepsTheirValues) {
    MakeWindow();
    MainControls& c = Controls();
    const auto expectEnabled = [&](bool on) {
        for (QWidget* control :
             {static_cast<QWidget*>(c.AbsoluteOption), static_cast<QWidget*>(c.RelativeOption),
              static_cast<QWidget*>(c.WidthField), static_cast<QWidget*>(c.HeightField)})
            EXPECT_EQ(control->isEnabled(), on) << control->objectName().toStdString();
        // The labels stay enabled whichever way the switch stands, so they are checked apart from
        // the value passed in.
        EXPECT_TRUE(c.WidthLabel->isEnabled());
        EXPECT_TRUE(c.HeightLabel->isEnabled());
    };
    Click(c.ResizeCheck);
    expectEnabled(true);
    Click(c.RelativeOption);
    // Selecting the old text lets the typed keys replace it instead of adding to it. The field
    // drops the "x", so "5x0" leaves "50", the value looked for after switching off.
    c.WidthField->selectAll();
    QTest::keyClicks(c.WidthField, "5x0");
    Click(c.ResizeCheck);
    expectEnabled(false);
    EXPECT_TRUE(c.RelativeOption->isChecked());
    EXPECT_FALSE(c.AbsoluteOption->isChecked());
    EXPECT_EQ(c.WidthField->text(), "50");
    Click(c.ResizeCheck);
    expectEnabled(true);
}

TEST_F(ControlRules, NamingFieldsExplainThemselvesInTheirMode) {
    MakeWindow();
    MainControls& c = Controls();
    // KeepNameOption comes twice because it sets no tips of its own: after NewNameOption it leaves
    // the numbering tips, after AppendTextOption the file name tips.
    const struct {
        QRadioButton* Option;
        const char* PrefixTip;
        const char* SuffixTip;
    } steps[] = {
        {c.NewNameOption, "Text wird vor der Nummerrierung hinzugefügt",
         "Text wird hinter der Nummerrierung hinzugefügt"},
        {c.KeepNameOption, "Text wird vor der Nummerrierung hinzugefügt",
         "Text wird hinter der Nummerrierung hinzugefügt"},
        {c.AppendTextOption, "Text wird am Anfang des Dateinamens hinzugefügt",
         "Text wird am Ende des Dateinamens hinzugefügt"},
        {c.KeepNameOption, "Text wird am Anfang des Dateinamens hinzugefügt",
         "Text wird am Ende des Dateinamens hinzugefügt"},
    };
    // No tips before the first click, so those found in the loop come from the steps.
    EXPECT_EQ(c.PrefixField->toolTip(), "");
    for (const auto& step : steps) {
        Click(step.Option);
        ASSERT_TRUE(step.Option->isChecked());
        EXPECT_EQ(c.PrefixField->toolTip(), step.PrefixTip);
        EXPECT_EQ(c.SuffixField->toolTip(), step.SuffixTip);
    }
}

} // namespace
} // namespace bildorax::test
