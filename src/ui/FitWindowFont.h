// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows place their controls at fixed pixel sizes. The desktop's font may be wider or
// taller than those sizes allow, so a window takes the largest size of that font, narrowed
// first, at which every label, button, check box, option and frame title shows its whole text.

#include <QSize>
#include <functional>

class QWidget;

namespace bildorax {

// Sets the fitted font on `window`; its direct children must already be placed. When no size
// fits and `relayout` is given, the window grows wider step by step, `relayout` placing the
// children for each new size, until the texts fit or the screen is full.
void FitWindowFont(QWidget& window, const std::function<void(QSize)>& relayout = {});

// True when the texts of all direct children fit their current boxes.
bool AllTextsFit(const QWidget& window);

} // namespace bildorax
