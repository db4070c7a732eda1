// The window for users who do not look at it or do not click: tool tips while another window is
// active, and handlers that follow the controls' states whatever changed them (a key, a screen
// reader's "toggle", the program).

#include "UiFixture.h"
#include "ui/ImageList.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QToolTip>
#include <sstream>

namespace bildorax::test {
namespace {

QAccessibleInterface* Accessible(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control);
}

class Accessibility : public MainWindowTest {};

TEST_F(Accessibility, ToolTipsShowWhileAnotherWindowIsActive) {
    MakeWindow("/bilder/", "/ziel/");
    Click(Controls().NewNameOption); // gives the naming fields their tips
    QWidget other;
    other.setGeometry(window_->geometry().translated(window_->width() + 50, 0));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
    ASSERT_FALSE(window_->isActiveWindow());

    int tips = 0;
    for (QWidget* control : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->toolTip().isEmpty())
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        ++tips;
        QTest::mouseMove(control); // the pointer comes to rest on its middle
        ASSERT_TRUE(QTest::qWaitFor([&] { return QToolTip::text() == control->toolTip(); }));
        EXPECT_TRUE(QToolTip::isVisible());
    }
    EXPECT_EQ(tips, 15);
    EXPECT_EQ(QApplication::activeWindow(), &other);
    QToolTip::hideText();
}

// Everything a user can see of the window and every box it showed, in one text.
std::string WindowState(QWidget& window, const ScriptedPrompts& prompts) {
    std::ostringstream state;
    state << "window visible " << window.isVisible() << '\n';
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect at = control->geometry();
        state << control->objectName().toStdString() << ": enabled " << control->isEnabled()
              << ", visible " << control->isVisibleTo(&window) << ", at " << at.x() << ',' << at.y()
              << ' ' << at.width() << 'x' << at.height() << ", tip '"
              << control->toolTip().toStdString() << "'";
        if (const auto* button = qobject_cast<QAbstractButton*>(control))
            state << ", checked " << button->isChecked();
        if (const auto* field = qobject_cast<QLineEdit*>(control))
            state << ", text '" << field->text().toStdString() << "'";
        if (const auto* combo = qobject_cast<QComboBox*>(control))
            state << ", entry " << combo->currentIndex();
        if (const auto* slider = qobject_cast<QSlider*>(control))
            state << ", position " << slider->value();
        if (const auto* list = qobject_cast<QListWidget*>(control))
            for (const std::string& entry : Entries(*list))
                state << ", '" << entry << "'";
        state << '\n';
    }
    for (const std::string& step : prompts.Trail)
        state << step << '\n';
    return state.str();
}

enum class Change { Click, SetChecked, Toggle, ToggleAction };

struct ChangeCase {
    const char* Name;
    std::vector<const char*> Controls; // changed one after the other
    std::vector<BoxAnswer> Answers;
    bool ChangesTheWindow;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.Name;
}

class StateChanges : public MainWindowTest, public testing::WithParamInterface<ChangeCase> {
protected:
    // A window with an image selected, so that "Start..." depends on the resize switch.
    void MakeSelectingWindow() {
        window_.reset();
        prompts_.Trail.clear();
        prompts_.Answers.assign(GetParam().Answers.begin(), GetParam().Answers.end());
        engines_.Search = ListingSearch({"gefunden.jpg"});
        MakeWindow("/bilder/", "/ziel/");
        FillList(Controls().AvailableList, {"a.jpg"});
        FillList(Controls().SelectedList, {"a.jpg"});
    }

    // The window after each of the case's controls was changed in the given way: a check box
    // to the other state, an option to checked.
    std::string StateAfter(Change change) {
        MakeSelectingWindow();
        for (const char* name : GetParam().Controls) {
            auto* button = window_->findChild<QAbstractButton*>(name);
            switch (change) {
            case Change::Click:
                Click(button);
                break;
            case Change::SetChecked:
                button->setChecked(qobject_cast<QRadioButton*>(button) != nullptr ||
                                   !button->isChecked());
                break;
            case Change::Toggle:
                button->toggle();
                break;
            case Change::ToggleAction:
                Accessible(button)->actionInterface()->doAction(
                    QAccessibleActionInterface::toggleAction());
                break;
            }
        }
        return WindowState(*window_, prompts_);
    }
};

// A key, a screen reader's toggle and the program's setChecked leave the window as a click does.
TEST_P(StateChanges, LeaveTheWindowAsAClickDoes) {
    MakeSelectingWindow();
    const std::string starting = WindowState(*window_, prompts_);
    const std::string clicked = StateAfter(Change::Click);
    EXPECT_EQ(clicked != starting, GetParam().ChangesTheWindow);
    EXPECT_EQ(StateAfter(Change::SetChecked), clicked);
    EXPECT_EQ(StateAfter(Change::Toggle), clicked);
    EXPECT_EQ(StateAfter(Change::ToggleAction), clicked);
}

INSTANTIATE_TEST_SUITE_P(
    CheckBoxesAndOptions, StateChanges,
    testing::Values(
        ChangeCase{"ResizeOn", {"ResizeCheck"}, {}, true},
        ChangeCase{"ResizeOnAndOff", {"ResizeCheck", "ResizeCheck"}, {}, false},
        ChangeCase{
            "RelativeThenAbsolute", {"ResizeCheck", "RelativeOption", "AbsoluteOption"}, {}, true},
        ChangeCase{"SubfoldersOffNoNewSearch", {"SubfolderCheck"}, {BoxAnswer::No}, true},
        ChangeCase{"SubfoldersOffNewSearch", {"SubfolderCheck"}, {BoxAnswer::Yes}, true},
        ChangeCase{"SubfoldersOffAndOn",
                   {"SubfolderCheck", "SubfolderCheck"},
                   {BoxAnswer::No, BoxAnswer::Yes},
                   true},
        ChangeCase{"KeepName", {"KeepNameOption"}, {}, true},
        ChangeCase{"NewName", {"NewNameOption"}, {}, true},
        ChangeCase{"NewNameThenKeep", {"NewNameOption", "KeepNameOption"}, {}, true},
        ChangeCase{"NewNameThenAppend", {"NewNameOption", "AppendTextOption"}, {}, true},
        ChangeCase{"KeepThenNewName", {"KeepNameOption", "NewNameOption"}, {}, true},
        ChangeCase{"KeepThenAppend", {"KeepNameOption", "AppendTextOption"}, {}, true},
        ChangeCase{"NewNameKeepAppend",
                   {"NewNameOption", "KeepNameOption", "AppendTextOption"},
                   {},
                   true}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.Name; });

// What the screen shows of a control now, and what the control would draw of itself.
QImage OnScreen(QWidget* control) {
    const QPixmap window = control->screen()->grabWindow(control->window()->winId());
    return window.toImage().copy(control->geometry());
}
QImage Drawn(QWidget* control) {
    return control->window()->grab().toImage().copy(control->geometry());
}

// The state changes before a clicked box draws it; the question about a new search still shows
// the box in its new state behind it.
TEST_F(Accessibility, TheNewSearchQuestionShowsTheBoxInItsNewState) {
    MakeWindow("/bilder/", "/ziel/");
    QCheckBox* box = Controls().SubfolderCheck;
    ASSERT_TRUE(QTest::qWaitFor([&] { return OnScreen(box) == Drawn(box); }));
    const QImage checked = Drawn(box);
    bool shownUnchecked = false;
    prompts_.WhileOpen = [&](const MessageRequest&) {
        shownUnchecked = QTest::qWaitFor([&] { return OnScreen(box) == Drawn(box); }, 1000) &&
                         OnScreen(box) != checked;
    };
    prompts_.Answers.push_back(BoxAnswer::No);
    Click(box);
    ASSERT_EQ(prompts_.Boxes.size(), 1u);
    EXPECT_TRUE(shownUnchecked);
}

// A click on the option that is checked already is still the user's choice of it: the naming
// fields get their tips. Checking it again from the program changes no state, so nothing.
TEST_F(Accessibility, AClickOnTheCheckedOptionStillExplainsTheNamingFields) {
    MakeWindow();
    MainControls& c = Controls();
    c.AppendTextOption->setChecked(true);
    c.AppendTextOption->toggle();
    EXPECT_EQ(c.PrefixField->toolTip(), "");
    Click(c.AppendTextOption);
    EXPECT_TRUE(c.AppendTextOption->isChecked());
    EXPECT_EQ(c.PrefixField->toolTip(), "Text wird am Anfang des Dateinamens hinzugefügt");
    EXPECT_EQ(c.SuffixField->toolTip(), "Text wird am Ende des Dateinamens hinzugefügt");
}

} // namespace
} // namespace bildorax::test
