// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hole between the prefix and suffix fields that holds "[n]" in the numbering mode. The
// geometry itself records the mode: the gap is open when the prefix field ends left of the
// suffix field.

namespace bildorax {

struct MainControls;

inline constexpr int NumberGap = 7;

bool NumberGapOpen(const MainControls& controls);
// Both narrow the prefix field's right end and the suffix field's left end by NumberGap, or
// widen them back; y positions and heights stay.
void OpenNumberGap(MainControls& controls);
void CloseNumberGap(MainControls& controls);

} // namespace bildorax
