// SPDX-License-Identifier: GPL-3.0-or-later
// The window for users who do not look at it or do not click: tool tips while another window is
// active, handlers that follow the controls' states whatever changed them (a key, a screen
// reader's "toggle", the program), and a name for every control that a screen reader announces.

#include "Translations.h"
#include "UiFixture.h"
#include "ui/ImageList.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QToolTip>
#include <QTranslator>
#include <map>
#include <sstream>

namespace bildorax::test {
namespace {

QAccessibleInterface* Accessible(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control);
}

QString AccessibleName(QWidget* control) {
    QAccessibleInterface* face = Accessible(control);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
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

// The output format chosen by the program leaves the window as the keys choosing it do: the
// slider and "Start..." follow it.
TEST_F(Accessibility, AFormatChosenByTheProgramLeavesTheWindowAsKeysDo) {
    std::vector<std::string> byKeys;
    std::vector<std::string> byProgram;
    for (std::vector<std::string>* states : {&byKeys, &byProgram}) {
        MakeWindow("/bilder/", "/ziel/");
        FillList(Controls().SelectedList, {"a.jpg"});
        QComboBox* combo = Controls().TargetFormatCombo;
        for (int format : {2, 1, 0, 3}) {
            if (states == &byKeys)
                ChooseEntry(combo, format);
            else
                combo->setCurrentIndex(format);
            states->push_back(WindowState(*window_, prompts_));
        }
    }
    EXPECT_EQ(byProgram, byKeys);
    EXPECT_NE(byKeys[0], byKeys[1]);
    EXPECT_NE(byKeys[2], byKeys[3]);
}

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

// Every control has a name to announce; the fields and combos are labelled by the label in
// front of them, the fields named by it too.
TEST_F(Accessibility, EveryControlHasANameAndFieldsAndCombosTheirLabels) {
    MakeWindow("/bilder/", "/ziel/");
    for (QWidget* control : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(AccessibleName(control).isEmpty()) << control->objectName().toStdString();

    MainControls& c = Controls();
    const std::pair<QLabel*, QWidget*> labelled[] = {{c.SourceTypeLabel, c.SourceTypeCombo},
                                                     {c.TargetFormatLabel, c.TargetFormatCombo},
                                                     {c.WidthLabel, c.WidthField},
                                                     {c.HeightLabel, c.HeightField}};
    for (const auto& [label, control] : labelled) {
        SCOPED_TRACE(control->objectName().toStdString());
        std::vector<QObject*> labels;
        for (const auto& [other, relation] : Accessible(control)->relations(QAccessible::Label))
            labels.push_back(other->object());
        EXPECT_EQ(labels, std::vector<QObject*>{label});
    }
    EXPECT_EQ(AccessibleName(c.WidthField), "neue Breite:");
    EXPECT_EQ(AccessibleName(c.HeightField), "neue Höhe:");
    EXPECT_EQ(AccessibleName(c.AvailableList), "verfügbare Bilder");
    EXPECT_EQ(AccessibleName(c.CompressionSlider), "Komprimieren von JPEG Bildern");
    EXPECT_EQ(AccessibleName(c.ExitButton), "Beenden");
}

std::map<std::string, QString> AccessibleNames(QWidget& window) {
    std::map<std::string, QString> names;
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        names[control->objectName().toStdString()] = AccessibleName(control);
    return names;
}

// What a screen reader announces is in the window's language: under English no name is left in
// German, but for the two that are no words.
TEST_F(Accessibility, NamesSpeakTheWindowsLanguage) {
    const std::map<std::string, QString> german = AccessibleNames(MakeWindow("/bilder/", "/ziel/"));
    InstallTranslations(*qApp, {"bildorax", Language::German, true}, Language::English,
                        BILDORAX_TRANSLATIONS);
    const std::map<std::string, QString> english =
        AccessibleNames(MakeWindow("/bilder/", "/ziel/"));
    for (QTranslator* translator : qApp->findChildren<QTranslator*>())
        delete translator;
    ASSERT_EQ(english.size(), german.size());
    for (const auto& [control, name] : english) {
        if (control != "StartButton" && control != "NumberLabel") {
            EXPECT_NE(name, german.at(control)) << control << " is still German";
        }
    }
    EXPECT_EQ(english.at("SourceBrowseButton"), "Choose the source folder");
    EXPECT_EQ(english.at("WidthField"), "Width:");
}

} // namespace
} // namespace bildorax::test
