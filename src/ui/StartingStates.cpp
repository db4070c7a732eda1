#include "StartingStates.h"

#include "MainControls.h"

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

constexpr int StartingJpegLevel = 7;

void Fill(QComboBox& combo, const ComboEntries& entries) {
    for (const std::string& text : entries.Texts)
        combo.addItem(QString::fromStdString(text));
    combo.setCurrentIndex(entries.Selected);
}

void SetToolTips(MainControls& c) {
    c.SourceBrowseButton->setToolTip("neues Quellverzeichnis auswählen...");
    c.TargetBrowseButton->setToolTip("neues Zielverzeichnis auswählen...");
    c.AvailableList->setToolTip("Doppelklick auf eine Bilddatei um diese der Liste hinzuzufügen");
    c.SelectedList->setToolTip(
        "Doppelklick auf eine Bilddatei um diese aus der Liste zu entfernen");
    c.SourceTypeCombo->setToolTip("Dateityp für das Quellverzeichnis ändern");
    c.TargetFormatCombo->setToolTip(
        "Format auswählen, in das die Bilder umgewandelt werden sollen");
    c.AddAllButton->setToolTip("alle Bilder des Quellverzeichnis auswählen");
    c.RemoveAllButton->setToolTip("alle Bilder aus der Zielliste entfernen");
    c.CompressionSlider->setToolTip("starke Komprimierung bedeutete schlechte Qualität, leichte "
                                    "Komprimierung bedeutet gute Qualität");
    c.StartButton->setToolTip("Bildgröße ändern oder/ und umwandeln des Bildformates beginnen");
    c.ExitButton->setToolTip("Programm beenden");
}

} // namespace

void FillFormatCombos(MainControls& controls, FormatTable& formats) {
    Fill(*controls.SourceTypeCombo, FillSourceCombo(formats));
    Fill(*controls.TargetFormatCombo, FillTargetCombo(formats));
}

void SetStartingStates(MainControls& c) {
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
    c.NumberLabel->hide();
    c.CompressionSlider->setValue(StartingJpegLevel);
    c.SubfolderCheck->setChecked(true);
    c.StartButton->setEnabled(false);
    SetToolTips(c);
}

} // namespace bildorax
