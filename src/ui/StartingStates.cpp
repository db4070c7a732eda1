// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartingStates.h"

#include "MainControls.h"
#include "WindowText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace bildorax {
namespace {

// QSlider clamps a value to its range, so the slider's range has to be set, and contain this
// level, before SetStartingStates runs.
constexpr int StartingJpegLevel = 7;

// The formats' names are the same in every language; the last entry, which stands for all
// formats or for none, is a phrase and shown as `lastText`.
void Fill(QComboBox& combo, const ComboEntries& entries, const QString& lastText) {
    // Written as i + 1 < size because size() is unsigned: for an empty list size() - 1 would wrap
    // around, while this form runs no pass and leaves only `lastText`. Of four texts, 0 to 2 are
    // added and `lastText` takes the fourth place, so the indexes still match the entries.
    for (std::size_t i = 0; i + 1 < entries.Texts.size(); ++i)
        combo.addItem(QString::fromStdString(entries.Texts[i]));
    combo.addItem(lastText);
    // Set after the items, since an index without an item selects nothing. Items are appended
    // without clearing, so a second call on the same combo would list them twice.
    combo.setCurrentIndex(entries.Selected);
}

void SetToolTips(MainControls& c) {
    c.SourceBrowseButton->setToolTip(WindowText::tr("neues Quellverzeichnis auswählen..."));
    c.TargetBrowseButton->setToolTip(WindowText::tr("neues Zielverzeichnis auswählen..."));
    c.AvailableList->setToolTip(
        WindowText::tr("Doppelklick auf eine Bilddatei um diese der Liste hinzuzufügen"));
    c.SelectedList->setToolTip(
        WindowText::tr("Doppelklick auf eine Bilddatei um diese aus der Liste zu entfernen"));
    c.SourceTypeCombo->setToolTip(WindowText::tr("Dateityp für das Quellverzeichnis ändern"));
    c.TargetFormatCombo->setToolTip(
        WindowText::tr("Format auswählen, in das die Bilder umgewandelt werden sollen"));
    c.AddAllButton->setToolTip(WindowText::tr("alle Bilder des Quellverzeichnis auswählen"));
    c.RemoveAllButton->setToolTip(WindowText::tr("alle Bilder aus der Zielliste entfernen"));
    c.CompressionSlider->setToolTip(
        WindowText::tr("starke Komprimierung bedeutete schlechte Qualität, leichte "
                       "Komprimierung bedeutet gute Qualität"));
    c.StartButton->setToolTip(
        WindowText::tr("Bildgröße ändern oder/ und umwandeln des Bildformates beginnen"));
    c.ExitButton->setToolTip(WindowText::tr("Programm beenden"));
}

} // namespace

void FillFormatCombos(MainControls& controls, FormatTable& formats) {
    // The %1 is filled in after the lookup, so a translation has to keep it.
    Fill(*controls.SourceTypeCombo, FillSourceCombo(formats),
         WindowText::tr("Alle (%1)").arg(QString::fromStdString(LoadableExtensions(formats))));
    Fill(*controls.TargetFormatCombo, FillTargetCombo(formats),
         WindowText::tr("Bildformat nicht ändern (JPEG-Komprimierung aktiv)"));
}

void SetStartingStates(MainControls& c) {
    // Disabled along with both size options to match ResizeCheck, which starts unchecked; a
    // different start for the box needs these changed too.
    for (QLineEdit* field : {c.WidthField, c.HeightField}) {
        field->setText("1");
        field->setEnabled(false);
    }
    c.AbsoluteOption->setChecked(true);
    c.AbsoluteOption->setEnabled(false);
    c.RelativeOption->setEnabled(false);
    c.ResizeCheck->setChecked(false);
    c.AppendTextOption->setChecked(true);
    c.SuffixField->setText("(New)");
    // An explicit hide() outlasts the showing of the parent window, so the label stays hidden
    // until it is shown itself.
    c.NumberLabel->hide();
    c.CompressionSlider->setValue(StartingJpegLevel);
    c.SubfolderCheck->setChecked(true);
    c.StartButton->setEnabled(false);
    SetToolTips(c);
}

} // namespace bildorax
