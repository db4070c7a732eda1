// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Places every control of the main window from its client size. The window's minimum size keeps
// the client area at least 500 x 300, so no layout ever runs at a smaller size.

class QSize;

namespace bildorax {

struct MainControls;

inline constexpr int MinimumClientWidth = 500;
inline constexpr int MinimumClientHeight = 300;

// Keeps the naming mode: the number gap stays open when it was open.
void LayoutMainWindow(MainControls& controls, const QSize& client);

} // namespace bildorax
