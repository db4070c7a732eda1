// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainControls.h"

#include "WindowText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>

namespace bildorax {
namespace {

// Builds the main window's controls and returns plain pointers to them; the window owns the
// controls as their parent. One ControlMaker serves the three Create functions in turn, because it
// remembers whether the control made last was an option. The tab order and the screen reader names
// come afterwards, since they need the finished controls. Frames are siblings of the controls they
// surround, not their parents, so positions are window coordinates and a control made after its
// frame lies on top of it.
enum class FieldFlag { ReadOnly, DigitsOnly, NamePart };

// The title starts at the top of the margin, and the border lies half an em lower, so the line
// runs beside the title's middle: with an em of 12 pixels it is 6 pixels down.
const char* const FrameStyle =
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px;"
    " padding: 0 2px; }";

// Makes the controls one after another, which is what decides the radio groups.
class ControlMaker {
public:
    explicit ControlMaker(QWidget& window) : window_(window) {}

    QGroupBox* Frame(const char* name, const QString& title) {
        return Named(new QGroupBox(title, &window_), name);
    }
    QLabel* Label(const char* name, const QString& text) {
        return Named(new QLabel(text, &window_), name);
    }
    QPushButton* Button(const char* name, const QString& text) {
        auto* button = Named(new QPushButton(text, &window_), name);
        // An auto-default button can be triggered by Enter in a dialog, and some styles reserve
        // extra room around it; turning this off rules out both.
        button->setAutoDefault(false);
        return button;
    }
    QCheckBox* Check(const char* name, const QString& text) {
        return Named(new QCheckBox(text, &window_), name);
    }
    QLineEdit* Field(const char* name, FieldFlag flag) {
        auto* field = Named(new QLineEdit(&window_), name);
        field->setReadOnly(flag == FieldFlag::ReadOnly);
        // The pattern also accepts an empty text, so whoever reads the number must expect none.
        // Validators limit what the user types, not what setText() puts in.
        if (flag == FieldFlag::DigitsOnly)
            field->setValidator(
                new QRegularExpressionValidator(QRegularExpression("[0-9]*"), field));
        // A "/" in a name part would put the output into another folder than the target.
        if (flag == FieldFlag::NamePart)
            field->setValidator(
                new QRegularExpressionValidator(QRegularExpression("[^/]*"), field));
        return field;
    }
    QListWidget* List(const char* name) {
        auto* list = Named(new QListWidget(&window_), name);
        // The list handlers act on one selected entry at a time and rely on this mode.
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Lets the view measure one row instead of all of them, which matters for long lists; the
        // rows must therefore stay equally high.
        list->setUniformItemSizes(true);
        return list;
    }
    QComboBox* Combo(const char* name) {
        auto* combo = Named(new QComboBox(&window_), name);
        combo->setEditable(false);
        return combo;
    }
    // The range includes both ends, so a maximum of 10 gives eleven positions with a tick at each
    // one.
    QSlider* TrackBar(const char* name, int maximum) {
        auto* slider = Named(new QSlider(Qt::Horizontal, &window_), name);
        slider->setRange(0, maximum);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(1);
        slider->setPageStep(2);
        return slider;
    }
    // Qt makes radio buttons with the same parent exclude each other, and here all share the
    // window. Explicit groups keep the resize and the naming options apart.
    QRadioButton* Option(const char* name, const QString& text) {
        // The flag has to be read before Named() runs, because Named() clears it for every
        // control, options included.
        QButtonGroup* group = groupOpen_ ? group_ : new QButtonGroup(&window_);
        auto* option = Named(new QRadioButton(text, &window_), name);
        group->addButton(option);
        group_ = group;
        // Set again after Named() has cleared it, so that an option made next joins this group.
        groupOpen_ = true;
        return option;
    }

private:
    // Every control passes through here, so making anything other than an option ends the current
    // radio group.
    template <typename Widget> Widget* Named(Widget* widget, const char* name) {
        widget->setObjectName(name);
        groupOpen_ = false;
        return widget;
    }

    QWidget& window_;
    // Keeps its old value after a group ends; it counts only while groupOpen_ is true.
    QButtonGroup* group_ = nullptr;
    bool groupOpen_ = false;
};

void CreateSourceAndTarget(ControlMaker& make, MainControls& c) {
    c.AvailableFrame = make.Frame("AvailableFrame", WindowText::tr("verfügbare Bilder"));
    c.SelectedFrame = make.Frame("SelectedFrame", WindowText::tr("ausgewählte Bilder"));
    c.SourcePathField = make.Field("SourcePathField", FieldFlag::ReadOnly);
    c.TargetPathField = make.Field("TargetPathField", FieldFlag::ReadOnly);
    c.SourceBrowseButton = make.Button("SourceBrowseButton", WindowText::tr("..."));
    c.TargetBrowseButton = make.Button("TargetBrowseButton", WindowText::tr("..."));
    c.AvailableList = make.List("AvailableList");
    c.SelectedList = make.List("SelectedList");
    c.SourceTypeLabel = make.Label("SourceTypeLabel", WindowText::tr("Dateityp:"));
    c.TargetFormatLabel = make.Label("TargetFormatLabel", WindowText::tr("Dateityp:"));
    c.SourceTypeCombo = make.Combo("SourceTypeCombo");
    c.TargetFormatCombo = make.Combo("TargetFormatCombo");
    c.AddAllButton = make.Button("AddAllButton", WindowText::tr("alle Bilder hinzufügen"));
    c.RemoveAllButton = make.Button("RemoveAllButton", WindowText::tr("alle Bilder entfernen"));
}

void CreateResizeAndCompression(ControlMaker& make, MainControls& c) {
    c.ResizeFrame = make.Frame("ResizeFrame", QString());
    c.ResizeCheck = make.Check("ResizeCheck", WindowText::tr("Bildgröße ändern"));
    // Opens the first radio group, which the relative option joins; the width label made next
    // closes it. Putting another control between the two options would split them into separate
    // groups.
    c.AbsoluteOption = make.Option("AbsoluteOption", WindowText::tr("absolut (angaben in Pixel)"));
    c.RelativeOption =
        make.Option("RelativeOption", WindowText::tr("relativ (angaben in Prozent)"));
    c.WidthLabel = make.Label("WidthLabel", WindowText::tr("neue Breite:"));
    c.HeightLabel = make.Label("HeightLabel", WindowText::tr("neue Höhe:"));
    c.WidthField = make.Field("WidthField", FieldFlag::DigitsOnly);
    c.HeightField = make.Field("HeightField", FieldFlag::DigitsOnly);
    c.CompressionFrame =
        make.Frame("CompressionFrame", WindowText::tr("Komprimieren von JPEG Bildern"));
    // The low end stands for strong compression and the high end for light, as the labels are
    // placed under the slider.
    c.CompressionSlider = make.TrackBar("CompressionSlider", 10);
    c.StrongLabel = make.Label("StrongLabel", WindowText::tr("stark"));
    c.MediumLabel = make.Label("MediumLabel", WindowText::tr("mittel"));
    c.LightLabel = make.Label("LightLabel", WindowText::tr("leicht"));
}

void CreateRunAndNaming(ControlMaker& make, MainControls& c) {
    c.SubfolderCheck =
        make.Check("SubfolderCheck", WindowText::tr("Bilder aus Unterordner verwenden"));
    c.StartButton = make.Button("StartButton", WindowText::tr("Start..."));
    c.ExitButton = make.Button("ExitButton", WindowText::tr("Beenden"));
    c.NamingFrame = make.Frame("NamingFrame", WindowText::tr("Dateiname anpassen"));
    // Opens the second radio group, with the three naming options in a row; the prefix field ends
    // it.
    c.KeepNameOption = make.Option("KeepNameOption", WindowText::tr("Dateinamen nicht ändern"));
    c.AppendTextOption =
        make.Option("AppendTextOption", WindowText::tr("Eingabe an Dateinamen anhängen"));
    c.NewNameOption =
        make.Option("NewNameOption", WindowText::tr("neuer Dateiname (+ Nummerrierung [n])"));
    c.PrefixField = make.Field("PrefixField", FieldFlag::NamePart);
    c.SuffixField = make.Field("SuffixField", FieldFlag::NamePart);
    c.NumberLabel = make.Label("NumberLabel", WindowText::tr("[n]"));
}

// Tab walks the source column top to bottom, then the target column, then the lower blocks from
// left to right, each top to bottom; creation order would jump between the columns.
void SetTabOrder(MainControls& c) {
    // Labels and frames are left out, as they take no keyboard focus. A new control that takes
    // input needs its place here too.
    QWidget* const order[] = {
        c.SourcePathField,   c.SourceBrowseButton, c.AvailableList,      c.SourceTypeCombo,
        c.AddAllButton,      c.TargetPathField,    c.TargetBrowseButton, c.SelectedList,
        c.TargetFormatCombo, c.RemoveAllButton,    c.ResizeCheck,        c.AbsoluteOption,
        c.RelativeOption,    c.WidthField,         c.HeightField,        c.SubfolderCheck,
        c.StartButton,       c.ExitButton,         c.CompressionSlider,  c.KeepNameOption,
        c.AppendTextOption,  c.NewNameOption,      c.PrefixField,        c.SuffixField};
    // Each call puts the second control right after the first, so the pairs are linked from front
    // to back to form one chain.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// What a screen reader announces for each control, without changing anything on screen. Fields
// and combos are named by the label in front of them; a list and the slider by their frame's
// title; the controls with neither, and the browse buttons that show only "...", by texts of
// their own.
void NameForScreenReaders(MainControls& c) {
    // A buddy ties the label to its control, so assistive tools can take the label's text as the
    // control's name.
    c.SourceTypeLabel->setBuddy(c.SourceTypeCombo);
    c.TargetFormatLabel->setBuddy(c.TargetFormatCombo);
    c.WidthLabel->setBuddy(c.WidthField);
    c.HeightLabel->setBuddy(c.HeightField);
    // Copied once from the title, so a title changed later does not carry over.
    c.AvailableList->setAccessibleName(c.AvailableFrame->title());
    c.SelectedList->setAccessibleName(c.SelectedFrame->title());
    c.CompressionSlider->setAccessibleName(c.CompressionFrame->title());
    // This frame has no title of its own; the check box on its top line supplies the name.
    c.ResizeFrame->setAccessibleName(c.ResizeCheck->text());
    c.SourcePathField->setAccessibleName(WindowText::tr("Quellverzeichnis"));
    c.TargetPathField->setAccessibleName(WindowText::tr("Zielverzeichnis"));
    c.SourceBrowseButton->setAccessibleName(WindowText::tr("Quellverzeichnis auswählen"));
    c.TargetBrowseButton->setAccessibleName(WindowText::tr("Zielverzeichnis auswählen"));
    c.PrefixField->setAccessibleName(WindowText::tr("Text am Anfang"));
    c.SuffixField->setAccessibleName(WindowText::tr("Text am Ende"));
}

} // namespace

// Call this after the window font is fitted, as the MainWindow constructor does: a styled frame no
// longer follows later font changes.
void DrawTitlesOnFrameLines(MainControls& controls) {
    for (QGroupBox* frame : {controls.AvailableFrame, controls.SelectedFrame, controls.ResizeFrame,
                             controls.CompressionFrame, controls.NamingFrame})
        frame->setStyleSheet(FrameStyle);
}

// The three Create functions must fill every pointer before the two steps after them, which
// dereference the pointers without a null check.
MainControls CreateMainControls(QWidget& window) {
    ControlMaker make(window);
    MainControls controls;
    CreateSourceAndTarget(make, controls);
    CreateResizeAndCompression(make, controls);
    CreateRunAndNaming(make, controls);
    SetTabOrder(controls);
    NameForScreenReaders(controls);
    // A check box standing in for a frame's title hides the frame's line behind it.
    controls.ResizeCheck->setAutoFillBackground(true);
    return controls;
}

} // namespace bildorax
