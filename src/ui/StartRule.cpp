// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartRule.h"

#include "AppState.h"
#include "MainControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace bildorax {

// Works out from the present controls and state whether a run makes sense, and sets the button
// either way. The last format entry keeps the format, so with 5 entries only 0 to 3 are real
// formats; entry 4 needs the resize switch.
void StartRule(MainControls& controls, const AppState& state) {
    const bool realFormat =
        controls.TargetFormatCombo->currentIndex() < controls.TargetFormatCombo->count() - 1;
    const bool somethingToDo = realFormat || controls.ResizeCheck->isChecked();
    controls.StartButton->setEnabled(!state.TargetDirectory.empty() && somethingToDo &&
                                     controls.SelectedList->count() > 0);
}

} // namespace bildorax
