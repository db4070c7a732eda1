// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadConversionSettings.h"

#include "AppState.h"
#include "ImageList.h"
#include "LocalPath.h"
#include "MainControls.h"
#include "WindowText.h"
#include "core/TextHelpers.h"
#include "core/UsableCores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>

namespace bildorax {
namespace {

NamingMode NamingOf(const MainControls& controls) {
    if (controls.KeepNameOption->isChecked())
        return NamingMode::KeepName;
    if (controls.NewNameOption->isChecked())
        return NamingMode::NewName;
    // The fallback: the result is AppendText even if none of the three options is checked.
    return NamingMode::AppendText;
}

std::int32_t FieldNumber(const QLineEdit& field) {
    return ParseFieldNumber(field.text().toStdString());
}

} // namespace

ConversionSettings ReadConversionSettings(const MainControls& controls, const AppState& state) {
    ConversionSettings settings;
    settings.SourceDirectory = state.SourceDirectory;
    settings.TargetDirectory = state.TargetDirectory;
    settings.Entries = Entries(*controls.SelectedList);
    settings.Resize = controls.ResizeCheck->isChecked();
    settings.Sizing = controls.RelativeOption->isChecked() ? SizeRule::Percent : SizeRule::Pixels;
    settings.WidthValue = FieldNumber(*controls.WidthField);
    settings.HeightValue = FieldNumber(*controls.HeightField);
    settings.TargetIndex = controls.TargetFormatCombo->currentIndex();
    settings.JpegLevel = controls.CompressionSlider->value();
    settings.Naming = NamingOf(controls);
    settings.Prefix = EncodePath(controls.PrefixField->text());
    settings.Suffix = EncodePath(controls.SuffixField->text());
    settings.Jobs = UsableCores();
    // The window warns before a run that can replace its sources and goes on only when the user
    // agrees; each source is still converted before anything replaces it.
    settings.OverwriteSources = true;
    // The log speaks the window's language; in German it is the engine's original, byte for byte.
    settings.LogText = {
        WindowText::Utf8(WindowText::tr(
            "Fehlerprotokoll des Tarveks Bildorax vom %dd.%mm.%yyyy erstellt um %hh:%ii:%ss Uhr.")),
        WindowText::Utf8(WindowText::tr("Folgende Bilddateien konnten nicht umgewandelt werden:"))};
    return settings;
}

} // namespace bildorax
