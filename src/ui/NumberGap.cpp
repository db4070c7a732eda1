// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberGap.h"

#include "MainControls.h"

#include <QLineEdit>

namespace bildorax {
namespace {

// Opens and closes the gap by moving the facing edges of the two fields, with their geometry as
// the only record of the state. ShiftGap applies a signed change to whatever it finds, so repeated
// calls add up; ask NumberGapOpen first.
void ShiftGap(MainControls& controls, int change) {
    const QRect prefix = controls.PrefixField->geometry();
    const QRect suffix = controls.SuffixField->geometry();
    controls.PrefixField->setGeometry(prefix.x(), prefix.y(), prefix.width() - change,
                                      prefix.height());
    controls.SuffixField->setGeometry(suffix.x() + change, suffix.y(), suffix.width() - change,
                                      suffix.height());
}

} // namespace

bool NumberGapOpen(const MainControls& controls) {
    const QRect prefix = controls.PrefixField->geometry();
    // x + width is the first column past the field, so fields that touch count as closed: prefix
    // 10 + 100 against suffix x 110.
    return prefix.x() + prefix.width() < controls.SuffixField->x();
}

// Each field gives up 7 pixels, so touching fields end up 14 pixels apart.
void OpenNumberGap(MainControls& controls) {
    ShiftGap(controls, NumberGap);
}

void CloseNumberGap(MainControls& controls) {
    ShiftGap(controls, -NumberGap);
}

} // namespace bildorax
