// SPDX-License-Identifier: GPL-3.0-or-later
#include "NamingHandlers.h"

#include "MainControls.h"
#include "NumberGap.h"
#include "WindowText.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace bildorax {
namespace {

// Switches the prefix and suffix fields between the three naming modes. Each Choose function looks
// at its own radio button first, so a handler called for an option that was just unchecked changes
// nothing. Keeping the name only disables the fields; the other two modes go through
// UseNamingFields, which enables them, sets their tool tips and brings the gap in line with the
// mode.
void EnableNamingFields(MainControls& controls, bool on) {
    controls.PrefixField->setEnabled(on);
    controls.SuffixField->setEnabled(on);
}

// The two modes that use the fields: with or without the running number between them.
void UseNamingFields(MainControls& controls, bool numbered, const QString& prefixTip,
                     const QString& suffixTip) {
    EnableNamingFields(controls, true);
    controls.PrefixField->setToolTip(prefixTip);
    controls.SuffixField->setToolTip(suffixTip);
    // Opening and closing shift the fields relative to their present geometry, so without this
    // check choosing the same mode twice would narrow or widen them a second time.
    if (NumberGapOpen(controls) != numbered) {
        if (numbered)
            OpenNumberGap(controls);
        else
            CloseNumberGap(controls);
    }
    controls.NumberLabel->setVisible(numbered);
}

} // namespace

void ChooseKeepName(MainControls& controls) {
    if (controls.KeepNameOption->isChecked())
        EnableNamingFields(controls, false);
}

void ChooseAppendText(MainControls& controls) {
    if (controls.AppendTextOption->isChecked())
        UseNamingFields(controls, false,
                        WindowText::tr("Text wird am Anfang des Dateinamens hinzugefügt"),
                        WindowText::tr("Text wird am Ende des Dateinamens hinzugefügt"));
}

void ChooseNewName(MainControls& controls) {
    if (controls.NewNameOption->isChecked())
        UseNamingFields(controls, true,
                        WindowText::tr("Text wird vor der Nummerrierung hinzugefügt"),
                        WindowText::tr("Text wird hinter der Nummerrierung hinzugefügt"));
}

} // namespace bildorax
