// SPDX-License-Identifier: GPL-3.0-or-later
// Where LayoutMainWindow puts the controls: the full table at the starting size, the minimum
// size, an odd width, and the naming gap in each mode and across relayouts.

#include "UiFixture.h"
#include "ui/LayoutMainWindow.h"
#include "ui/NumberGap.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace bildorax::test {
namespace {

// Compares the geometry of the main window's direct children, looked up by object name, with
// tables of expected rectangles and, for the naming row, with a formula. A test creates the window
// with MakeWindow, resizes it through SetClientSize and then reads positions through PlaceOf or
// ExpectPlaces. Tables and formula both hold absolute pixel values, so a deliberate layout change
// needs matching edits in both. The parameterised suite clicks naming options before resizing, to
// show that the gap follows the mode and not the size.
struct Place {
    const char* Name;
    QRect Rect;
};

// Client size 500 x 400: half 250, quarter 125, col 105.
const Place StartingPlaces[] = {
    {"AvailableFrame", {10, 1, 230, 215}},     {"SelectedFrame", {260, 1, 230, 215}},
    {"SourcePathField", {14, 19, 202, 20}},    {"TargetPathField", {264, 19, 202, 20}},
    {"SourceBrowseButton", {216, 18, 20, 22}}, {"TargetBrowseButton", {466, 18, 20, 22}},
    {"AvailableList", {14, 41, 222, 120}},     {"SelectedList", {264, 41, 222, 120}},
    {"SourceTypeLabel", {14, 165, 60, 20}},    {"TargetFormatLabel", {264, 165, 60, 20}},
    {"SourceTypeCombo", {74, 163, 162, 20}},   {"TargetFormatCombo", {324, 163, 162, 20}},
    {"AddAllButton", {35, 188, 180, 23}},      {"RemoveAllButton", {285, 188, 180, 23}},
    {"ResizeFrame", {10, 223, 230, 100}},      {"ResizeCheck", {25, 220, 99, 20}},
    {"AbsoluteOption", {45, 242, 150, 20}},    {"RelativeOption", {45, 262, 150, 20}},
    {"WidthLabel", {19, 292, 60, 20}},         {"HeightLabel", {129, 292, 60, 20}},
    {"WidthField", {79, 290, 44, 20}},         {"HeightField", {189, 290, 44, 20}},
    {"CompressionFrame", {260, 224, 230, 60}}, {"CompressionSlider", {268, 239, 210, 20}},
    {"StrongLabel", {268, 259, 30, 20}},       {"MediumLabel", {361, 259, 24, 20}},
    {"LightLabel", {458, 259, 26, 20}},        {"SubfolderCheck", {25, 325, 200, 20}},
    {"StartButton", {25, 345, 200, 25}},       {"ExitButton", {25, 370, 200, 25}},
    {"NamingFrame", {260, 284, 230, 105}},     {"KeepNameOption", {268, 299, 210, 20}},
    {"AppendTextOption", {268, 319, 210, 20}}, {"NewNameOption", {268, 339, 210, 20}},
    {"PrefixField", {268, 359, 105, 20}},      {"SuffixField", {373, 359, 105, 20}},
    {"NumberLabel", {367, 361, 12, 20}},
};

// The smallest client size: the lists are 20 high and the top frames 115.
const Place MinimumPlaces[] = {
    {"AvailableFrame", {10, 1, 230, 115}},  {"SelectedFrame", {260, 1, 230, 115}},
    {"AvailableList", {14, 41, 222, 20}},   {"SelectedList", {264, 41, 222, 20}},
    {"SourceTypeCombo", {74, 63, 162, 20}}, {"AddAllButton", {35, 88, 180, 23}},
    {"ResizeCheck", {25, 120, 99, 20}},     {"ExitButton", {25, 270, 200, 25}},
    {"NamingFrame", {260, 184, 230, 105}},  {"PrefixField", {268, 259, 105, 20}},
};

// An odd width, 801: half 400, quarter 200, col 180.
const Place OddWidthPlaces[] = {
    {"SelectedFrame", {410, 1, 380, 215}},      {"TargetPathField", {414, 19, 352, 20}},
    {"TargetBrowseButton", {766, 18, 20, 22}},  {"SelectedList", {414, 41, 372, 120}},
    {"TargetFormatCombo", {474, 163, 312, 20}}, {"SubfolderCheck", {100, 325, 200, 20}},
    {"CompressionSlider", {418, 239, 360, 20}}, {"MediumLabel", {586, 259, 24, 20}},
    {"LightLabel", {758, 259, 26, 20}},         {"PrefixField", {418, 359, 180, 20}},
    {"SuffixField", {598, 359, 180, 20}},       {"NumberLabel", {592, 361, 12, 20}},
};

class Layout : public MainWindowTest {
protected:
    // Handles the pending events after the resize, so that positions are read only once the layout
    // has settled.
    void SetClientSize(int width, int height) {
        window_->resize(width, height);
        QCoreApplication::processEvents();
    }
    // An unknown name gives the null rectangle of width and height 0. The table rows have positive
    // sizes, so a misspelt name fails the comparison instead of crashing the test.
    QRect PlaceOf(const char* name) const {
        const auto* control = window_->findChild<QWidget*>(name);
        return control == nullptr ? QRect() : control->geometry();
    }
    template <std::size_t N> void ExpectPlaces(const Place (&places)[N]) const {
        for (const Place& place : places)
            EXPECT_EQ(PlaceOf(place.Name), place.Rect) << place.Name;
    }
};

TEST_F(Layout, PlacesEveryControlAtTheStartingSize) {
    MakeWindow();
    ASSERT_EQ(window_->size(), QSize(500, 400));
    const auto children = window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The table loop alone would not notice a control that has no row, so the counts have to agree
    // first. Only direct children count, which leaves out inner widgets such as a list's viewport.
    ASSERT_EQ(children.size(), static_cast<qsizetype>(std::size(StartingPlaces)));
    ExpectPlaces(StartingPlaces);
}

TEST_F(Layout, FollowsEveryResize) {
    MakeWindow();
    SetClientSize(801, 400);
    ExpectPlaces(OddWidthPlaces);
    // Going back to the first size shows that positions come from the current size alone. A shift
    // carried over from the odd width would show up here.
    SetClientSize(500, 400);
    ExpectPlaces(StartingPlaces);
}

// A smaller size snaps back to the minimum in the dimension that is too small.
TEST_F(Layout, KeepsTheMinimumClientSize) {
    MakeWindow();
    const struct {
        QSize Asked;
        QSize Got;
    } cases[] = {{{400, 250}, {500, 300}}, {{450, 350}, {500, 350}}, {{640, 200}, {640, 300}}};
    for (const auto& c : cases) {
        SetClientSize(c.Asked.width(), c.Asked.height());
        EXPECT_EQ(window_->size(), c.Got) << c.Asked.width() << "x" << c.Asked.height();
        // The button keeps its distance from the bottom edge at the size really reached, for
        // example 300 - 30 = 270 and 350 - 30 = 320.
        EXPECT_EQ(PlaceOf("ExitButton").y(), c.Got.height() - 30);
    }
    // The last case leaves the window 640 wide, while the table needs a width of 500.
    SetClientSize(500, 300);
    ExpectPlaces(MinimumPlaces);
}

// The three flags are separate because KeepNameOption only disables the fields. After
// NewNameOption it leaves the gap open and the number visible, and from the starting mode it
// leaves both off.
struct GapCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* Name;
    std::vector<const char*> Clicks; // options clicked in turn
    bool GapOpen;
    bool NumberShown;
    bool FieldsEnabled;
};

class NamingGap : public Layout, public testing::WithParamInterface<GapCase> {};

TEST_P(NamingGap, MatchesTheModeAndSurvivesARelayout) {
    const GapCase& c = GetParam();
    MakeWindow();
    for (const char* option : c.Clicks)
        Click(window_->findChild<QRadioButton*>(option));
    // Takes half the client width, rounded down, and the client height. With half 250 the column
    // is (250 - 40) / 2 = 105, and with half 400 it is 180.
    const auto expect = [&](int half, int h) {
        const int col = (half - 40) / 2;
        const int gap = c.GapOpen ? NumberGap : 0;
        // An open gap is cut from the prefix's right end and the suffix's left end, so the outer
        // edges stay at half + 18 and half + 18 + 2 * col in either mode.
        EXPECT_EQ(PlaceOf("PrefixField"), QRect(half + 18, h - 41, col - gap, 20));
        EXPECT_EQ(PlaceOf("SuffixField"), QRect(half + 18 + col + gap, h - 41, col - gap, 20));
        // The label sits centred on the column border whether or not it is shown: 250 + 12 + 105 =
        // 367, which is 6 before the border at 373.
        EXPECT_EQ(PlaceOf("NumberLabel"), QRect(half + 12 + col, h - 39, 12, 20));
        EXPECT_EQ(Controls().NumberLabel->isVisible(), c.NumberShown);
        EXPECT_EQ(Controls().PrefixField->isEnabled(), c.FieldsEnabled);
        EXPECT_EQ(Controls().SuffixField->isEnabled(), c.FieldsEnabled);
    };
    // Checked before any resize, so the click itself must have moved the fields.
    expect(250, 400);
    SetClientSize(801, 500);
    expect(400, 500);
    SetClientSize(500, 300);
    expect(250, 300);
}

// AppendTextOption is already checked in a new window, which is why AppendThenKeep clicks only
// KeepNameOption and AppendAgain clicks the option that is already active.
INSTANTIATE_TEST_SUITE_P(
    Modes, NamingGap,
    testing::Values(
        GapCase{"Start", {}, false, false, true},
        GapCase{"NewName", {"NewNameOption"}, true, true, true},
        GapCase{"NewNameThenAppend", {"NewNameOption", "AppendTextOption"}, false, false, true},
        GapCase{"NewNameThenKeep", {"NewNameOption", "KeepNameOption"}, true, true, false},
        GapCase{"AppendThenKeep", {"KeepNameOption"}, false, false, false},
        GapCase{"NewNameTwice", {"NewNameOption", "NewNameOption"}, true, true, true},
        GapCase{"AppendAgain", {"AppendTextOption"}, false, false, true}),
    [](const testing::TestParamInfo<GapCase>& info) { return info.param.Name; });

// The worked values of the numbering mode at the starting size.
TEST_F(Layout, NumberingModeLeavesAFourteenPixelHoleForTheNumber) {
    MakeWindow();
    Click(Controls().NewNameOption);
    // The prefix ends at 268 + 98 = 366 and the suffix starts at 380, which leaves 14 pixels. The
    // number label covers 367 up to 379, one pixel clear of each field.
    EXPECT_EQ(PlaceOf("PrefixField"), QRect(268, 359, 98, 20));
    EXPECT_EQ(PlaceOf("SuffixField"), QRect(380, 359, 98, 20));
    EXPECT_TRUE(NumberGapOpen(Controls()));
}

} // namespace
} // namespace bildorax::test
