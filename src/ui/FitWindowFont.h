#pragma once
// The windows place their controls at fixed pixel sizes. The desktop's font may be wider than
// those sizes allow, so a window takes the largest size of that font, narrowed first, at which
// every label, button, check box, option and frame title shows its whole text.

class QWidget;

namespace bildorax {

// Sets the fitted font on `window`; its direct children must already be placed.
void FitWindowFont(QWidget& window);

// True when the texts of all direct children fit their current boxes.
bool AllTextsFit(const QWidget& window);

} // namespace bildorax
