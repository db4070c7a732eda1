// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls: creation order, names, kinds, texts, flags, starting states and
// tool tips.

#include "UiFixture.h"
#include "ui/MainControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QValidator>
#include <algorithm>
#include <optional>

namespace bildorax::test {
namespace {

// Checks the controls at two stages. The MainControls tests call CreateMainControls on a bare
// widget and see the controls as they are made, with their order, kinds, validators, radio groups
// and tab order. The MainWindowStart tests go through MakeWindow and see them after the window has
// set states, combo entries and tool tips. Expected values stand in tables keyed by object name,
// and TextOf reads the visible text of the different widget kinds. The German strings are compared
// literally, so a change to a caption has to be repeated here.
struct Created {
    const char* Name;
    // Compared with the class name in the meta-object, so a subclass that declares Q_OBJECT would
    // no longer match.
    const char* Kind;
    const char* Text;
};

// A row's index is also the child's index under the window. The order matters on screen too,
// because Qt stacks later siblings above earlier ones: each frame comes before the controls that
// lie on it, as they are its siblings and not its children.
const Created CreationOrder[] = {
    {"AvailableFrame", "QGroupBox", "verfügbare Bilder"},
    {"SelectedFrame", "QGroupBox", "ausgewählte Bilder"},
    {"SourcePathField", "QLineEdit", ""},
    {"TargetPathField", "QLineEdit", ""},
    {"SourceBrowseButton", "QPushButton", "..."},
    {"TargetBrowseButton", "QPushButton", "..."},
    {"AvailableList", "QListWidget", ""},
    {"SelectedList", "QListWidget", ""},
    {"SourceTypeLabel", "QLabel", "Dateityp:"},
    {"TargetFormatLabel", "QLabel", "Dateityp:"},
    {"SourceTypeCombo", "QComboBox", ""},
    {"TargetFormatCombo", "QComboBox", ""},
    {"AddAllButton", "QPushButton", "alle Bilder hinzufügen"},
    {"RemoveAllButton", "QPushButton", "alle Bilder entfernen"},
    {"ResizeFrame", "QGroupBox", ""},
    {"ResizeCheck", "QCheckBox", "Bildgröße ändern"},
    {"AbsoluteOption", "QRadioButton", "absolut (angaben in Pixel)"},
    {"RelativeOption", "QRadioButton", "relativ (angaben in Prozent)"},
    {"WidthLabel", "QLabel", "neue Breite:"},
    {"HeightLabel", "QLabel", "neue Höhe:"},
    {"WidthField", "QLineEdit", ""},
    {"HeightField", "QLineEdit", ""},
    {"CompressionFrame", "QGroupBox", "Komprimieren von JPEG Bildern"},
    {"CompressionSlider", "QSlider", ""},
    {"StrongLabel", "QLabel", "stark"},
    {"MediumLabel", "QLabel", "mittel"},
    {"LightLabel", "QLabel", "leicht"},
    {"SubfolderCheck", "QCheckBox", "Bilder aus Unterordner verwenden"},
    {"StartButton", "QPushButton", "Start..."},
    {"ExitButton", "QPushButton", "Beenden"},
    {"NamingFrame", "QGroupBox", "Dateiname anpassen"},
    {"KeepNameOption", "QRadioButton", "Dateinamen nicht ändern"},
    {"AppendTextOption", "QRadioButton", "Eingabe an Dateinamen anhängen"},
    {"NewNameOption", "QRadioButton", "neuer Dateiname (+ Nummerrierung [n])"},
    {"PrefixField", "QLineEdit", ""},
    {"SuffixField", "QLineEdit", ""},
    {"NumberLabel", "QLabel", "[n]"},
};

// Tries one widget kind after another. QAbstractButton covers push buttons, check boxes and radio
// buttons in one step.
QString TextOf(const QWidget* widget) {
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget))
        return frame->title();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text();
    // Lists, combos and sliders end up here. A null QString compares equal to an empty one, so
    // their table rows can say "".
    return {};
}

TEST(MainControls, AreCreatedInOrderWithNameKindAndText) {
    QWidget window;
    CreateMainControls(window);
    const auto children = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // This has to stop the test, because the loop below uses the child's index to read the table
    // and would run past its end if there were more children than rows.
    ASSERT_EQ(children.size(), static_cast<qsizetype>(std::size(CreationOrder)));
    for (qsizetype i = 0; i < children.size(); ++i) {
        const Created& expected = CreationOrder[i];
        SCOPED_TRACE(expected.Name);
        EXPECT_EQ(children[i]->objectName(), expected.Name);
        // Both sides are C strings, and EXPECT_EQ would compare their addresses instead of their
        // characters.
        EXPECT_STREQ(children[i]->metaObject()->className(), expected.Kind);
        EXPECT_EQ(TextOf(children[i]), QString(expected.Text));
    }
}

TEST(MainControls, CarryTheirFlags) {
    QWidget window;
    const MainControls c = CreateMainControls(window);
    // Sorts the fields into three groups that do not overlap: the two read-only paths, the two
    // digit fields and the two name parts. A new QLineEdit that belongs to none of them must be
    // writable and have no validator.
    for (QLineEdit* field : window.findChildren<QLineEdit*>()) {
        SCOPED_TRACE(field->objectName().toStdString());
        const bool readOnly = field == c.SourcePathField || field == c.TargetPathField;
        const bool digitsOnly = field == c.WidthField || field == c.HeightField;
        const bool namePart = field == c.PrefixField || field == c.SuffixField;
        EXPECT_EQ(field->isReadOnly(), readOnly);
        // Stops the test on a mismatch because the validator is dereferenced below. It also makes
        // sure that the path fields have none.
        ASSERT_EQ(field->validator() != nullptr, digitsOnly || namePart);
        // The validator takes the text and the cursor position by non-const reference, so both
        // have to be variables, and the loops below copy each literal into a QString of its own.
        int at = 0;
        if (digitsOnly) {
            QString typed = "120";
            EXPECT_EQ(field->validator()->validate(typed, at), QValidator::Acceptable);
            // Invalid is required and not just Intermediate, because a line edit refuses invalid
            // input while it is typed but lets intermediate input stand.
            for (QString bad : {"12a", "-5", " 3", "1.5"})
                EXPECT_EQ(field->validator()->validate(bad, at), QValidator::Invalid)
                    << bad.toStdString();
        }
        // A "/" would put the output into another folder than the target.
        if (namePart) {
            // The empty text has to be acceptable, since PrefixField starts out empty.
            for (QString good : {"(New)", "Foto 1 - ", ""})
                EXPECT_EQ(field->validator()->validate(good, at), QValidator::Acceptable)
                    << good.toStdString();
            for (QString bad : {"../x", "a/", "/"})
                EXPECT_EQ(field->validator()->validate(bad, at), QValidator::Invalid)
                    << bad.toStdString();
        }
    }
    // With sorting on, a list would rearrange its entries, and "alle Bilder hinzufügen" could not
    // reproduce the order of the found images.
    for (QListWidget* list : {c.AvailableList, c.SelectedList}) {
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_FALSE(list->isSortingEnabled());
    }
    for (QComboBox* combo : {c.SourceTypeCombo, c.TargetFormatCombo})
        EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(c.CompressionSlider->orientation(), Qt::Horizontal);
    EXPECT_EQ(c.CompressionSlider->minimum(), 0);
    EXPECT_EQ(c.CompressionSlider->maximum(), 10);
    EXPECT_EQ(c.CompressionSlider->tickInterval(), 1);
    // Either side, or both, will do for the tick marks, as long as some are drawn.
    EXPECT_NE(c.CompressionSlider->tickPosition(), QSlider::NoTicks);
}

// Options made one after another share a group; anything in between starts a new one.
TEST(MainControls, OptionsFormTwoRadioGroups) {
    QWidget window;
    const MainControls c = CreateMainControls(window);
    // Without these two checks a pair of options that have no group would pass the comparisons
    // below, as null equals null.
    ASSERT_NE(c.AbsoluteOption->group(), nullptr);
    ASSERT_NE(c.KeepNameOption->group(), nullptr);
    EXPECT_EQ(c.AbsoluteOption->group(), c.RelativeOption->group());
    EXPECT_EQ(c.KeepNameOption->group(), c.AppendTextOption->group());
    EXPECT_EQ(c.KeepNameOption->group(), c.NewNameOption->group());
    // All five options have the same parent, where Qt's automatic exclusivity would treat them as
    // one set. Separate groups let the size mode and the naming mode each keep a checked option.
    EXPECT_NE(c.AbsoluteOption->group(), c.KeepNameOption->group());
    EXPECT_EQ(c.KeepNameOption->group()->buttons().size(), 3);
    EXPECT_TRUE(c.KeepNameOption->group()->exclusive());
}

// Tab walks the source column, then the target column, then the lower blocks left to right.
TEST(MainControls, TabFollowsTheColumnsThenTheLowerBlocks) {
    QWidget window;
    const MainControls c = CreateMainControls(window);
    const std::vector<std::string> expected{
        "SourcePathField",   "SourceBrowseButton", "AvailableList",      "SourceTypeCombo",
        "AddAllButton",      "TargetPathField",    "TargetBrowseButton", "SelectedList",
        "TargetFormatCombo", "RemoveAllButton",    "ResizeCheck",        "AbsoluteOption",
        "RelativeOption",    "WidthField",         "HeightField",        "SubfolderCheck",
        "StartButton",       "ExitButton",         "CompressionSlider",  "KeepNameOption",
        "AppendTextOption",  "NewNameOption",      "PrefixField",        "SuffixField"};
    std::vector<std::string> walked;
    QWidget* at = c.SourcePathField;
    // The focus chain is a ring that also runs through labels and inner widgets, so only those
    // that accept Tab are noted. The walk ends on returning to the first field. The size limit
    // ends it as well, but lets one name more than expected through, so that a surplus control
    // shows up as a difference.
    do {
        if ((at->focusPolicy() & Qt::TabFocus) != 0)
            walked.push_back(at->objectName().toStdString());
        at = at->nextInFocusChain();
    } while (at != c.SourcePathField && walked.size() <= expected.size());
    EXPECT_EQ(walked, expected);
}

struct StartingState {
    const char* Name;
    bool Enabled;
    bool Visible;
    // Left empty for a control without a check state. It may be set only for buttons, because the
    // test casts the control to QAbstractButton and uses the result directly.
    std::optional<bool> Checked;
    // Empty means that the text is not compared, whereas "" demands an empty text.
    std::optional<const char*> Text;
};

// Holds only controls with something special to check. A control that is not listed is expected to
// be enabled and visible, so a new one needs a row only if it differs. NumberLabel is enabled but
// hidden, because the naming starts with AppendTextOption.
const StartingState StartingStates[] = {
    {"WidthField", false, true, {}, "1"},         {"HeightField", false, true, {}, "1"},
    {"AbsoluteOption", false, true, true, {}},    {"RelativeOption", false, true, false, {}},
    {"ResizeCheck", true, true, false, {}},       {"KeepNameOption", true, true, false, {}},
    {"AppendTextOption", true, true, true, {}},   {"NewNameOption", true, true, false, {}},
    {"PrefixField", true, true, {}, ""},          {"SuffixField", true, true, {}, "(New)"},
    {"NumberLabel", true, false, {}, "[n]"},      {"SubfolderCheck", true, true, true, {}},
    {"StartButton", false, true, {}, "Start..."},
};

// Adds nothing to its base but gives these tests a suite name of their own. GoogleTest does not
// allow TEST and TEST_F to share one.
class MainWindowStart : public MainWindowTest {};

TEST_F(MainWindowStart, ControlsHoldTheirStartingStates) {
    MakeWindow("/bilder/", "/bilder/");
    for (QWidget* control : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const std::string name = control->objectName().toStdString();
        SCOPED_TRACE(name);
        const auto row = std::find_if(std::begin(StartingStates), std::end(StartingStates),
                                      [&](const StartingState& s) { return name == s.Name; });
        const bool listed = row != std::end(StartingStates);
        // The test for listed comes first so that the end iterator is never dereferenced.
        EXPECT_EQ(control->isEnabled(), !listed || row->Enabled);
        // isVisible() is true only if the parent is visible as well, so this also relies on
        // MakeWindow having shown the window.
        EXPECT_EQ(control->isVisible(), !listed || row->Visible);
        if (!listed)
            continue;
        if (row->Checked) {
            EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->isChecked(), *row->Checked);
        }
        if (row->Text) {
            EXPECT_EQ(TextOf(control), QString(*row->Text));
        }
    }
    // Checked apart from the table, whose rows have no column for a slider's value.
    EXPECT_EQ(Controls().CompressionSlider->value(), 7);
}

TEST_F(MainWindowStart, CombosAreFilledFromTheFormatTable) {
    MakeWindow();
    const QStringList source = {"Windows Bitmap (*.bmp)",
                                "JPEG (*.jpg, *.jpeg)",
                                "Portable Network Graphics (*.png)",
                                "Tagged Image File-Format (*.tif, *.tiff)",
                                "Targa Image File (*.tga)",
                                "Alle (*.bmp, *.jpg, *.jpeg, *.png, *.tif, *.tiff, *.tga)"};
    const QStringList target = {"Windows Bitmap (*.bmp)", "JPEG (*.jpg, *.jpeg)",
                                "Portable Network Graphics (*.png)",
                                "Bildformat nicht ändern (JPEG-Komprimierung aktiv)"};
    // The entries are collected and compared as a whole, so a missing, surplus or misplaced entry
    // fails as well as a wrong text.
    QStringList shown;
    for (int i = 0; i < Controls().SourceTypeCombo->count(); ++i)
        shown << Controls().SourceTypeCombo->itemText(i);
    EXPECT_EQ(shown, source);
    shown.clear();
    for (int i = 0; i < Controls().TargetFormatCombo->count(); ++i)
        shown << Controls().TargetFormatCombo->itemText(i);
    EXPECT_EQ(shown, target);
    // Both combos start on their last entry: 5 is "Alle" among six source types, and 3 is the
    // unchanged format among four targets.
    EXPECT_EQ(Controls().SourceTypeCombo->currentIndex(), 5);
    EXPECT_EQ(Controls().TargetFormatCombo->currentIndex(), 3);
    // The entry numbers kept in the format table have to match the combo positions checked above:
    // JPEG is entry 1 of the targets and Targa entry 4 of the sources. Reordering a combo means
    // changing these too.
    EXPECT_EQ(window_->state().Formats[JpegFormat].TargetEntry, 1);
    EXPECT_EQ(window_->state().Formats[TgaFormat].SourceEntry, 4);
}

// The first two rows repeat the folders that the test below passes to MakeWindow, so they have to
// be changed together.
const std::pair<const char*, const char*> StartingToolTips[] = {
    {"SourcePathField", "/home/anna/Bilder/"},
    {"TargetPathField", "/home/anna/Ausgabe/"},
    {"SourceBrowseButton", "neues Quellverzeichnis auswählen..."},
    {"TargetBrowseButton", "neues Zielverzeichnis auswählen..."},
    {"AvailableList", "Doppelklick auf eine Bilddatei um diese der Liste hinzuzufügen"},
    {"SelectedList", "Doppelklick auf eine Bilddatei um diese aus der Liste zu entfernen"},
    {"SourceTypeCombo", "Dateityp für das Quellverzeichnis ändern"},
    {"TargetFormatCombo", "Format auswählen, in das die Bilder umgewandelt werden sollen"},
    {"AddAllButton", "alle Bilder des Quellverzeichnis auswählen"},
    {"RemoveAllButton", "alle Bilder aus der Zielliste entfernen"},
    {"CompressionSlider", "starke Komprimierung bedeutete schlechte Qualität, leichte "
                          "Komprimierung bedeutet gute Qualität"},
    {"StartButton", "Bildgröße ändern oder/ und umwandeln des Bildformates beginnen"},
    {"ExitButton", "Programm beenden"},
};

TEST_F(MainWindowStart, ToolTipsAreSetAndOnlyWhereListed) {
    MakeWindow("/home/anna/Bilder/", "/home/anna/Ausgabe/");
    for (QWidget* control : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const std::string name = control->objectName().toStdString();
        const auto row = std::find_if(std::begin(StartingToolTips), std::end(StartingToolTips),
                                      [&](const auto& tip) { return name == tip.first; });
        // A control without a row must have an empty tool tip, so adding a tip to the window
        // without listing it here fails.
        EXPECT_EQ(control->toolTip(), QString(row == std::end(StartingToolTips) ? "" : row->second))
            << name;
    }
}

TEST_F(MainWindowStart, PathFieldsShowShortenedFoldersWithTheFullOneAsToolTip) {
    const std::string deep = "/home/anna/Bilder/Urlaub/2004/Italien/Toskana/Florenz/Uffizien/"
                             "Nachmittag/Kamera 2/";
    MakeWindow(deep, "/tmp/");
    const QLineEdit* source = Controls().SourcePathField;
    EXPECT_EQ(source->toolTip(), QString::fromStdString(deep));
    // Only the dots and the last folder are checked. Where the path is cut is left open.
    EXPECT_TRUE(source->text().contains("...")) << source->text().toStdString();
    EXPECT_TRUE(source->text().endsWith("/Kamera 2/")) << source->text().toStdString();
    // A path that fits is shown whole, without dots.
    EXPECT_EQ(Controls().TargetPathField->text(), "/tmp/");
}

} // namespace
} // namespace bildorax::test
