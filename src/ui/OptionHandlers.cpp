// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionHandlers.h"

#include "MainControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace bildorax {

// Enables or disables controls from the present state of others. Both functions set the enabled
// state either way, so they can run after any change and in any order.
void ApplyCompressionRule(MainControls& controls, const FormatTable& formats) {
    const int index = controls.TargetFormatCombo->currentIndex();
    // Keep-format is the last entry, found by position: with 5 entries it is index 4.
    const bool keepFormat = index == controls.TargetFormatCombo->count() - 1;
    controls.CompressionSlider->setEnabled(index == formats[JpegFormat].TargetEntry || keepFormat);
}

void ApplyResizeOptions(MainControls& controls) {
    const bool on = controls.ResizeCheck->isChecked();
    controls.AbsoluteOption->setEnabled(on);
    controls.RelativeOption->setEnabled(on);
    controls.WidthField->setEnabled(on);
    controls.HeightField->setEnabled(on);
}

} // namespace bildorax
