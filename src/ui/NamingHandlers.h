// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three naming modes. Each handler acts only when its own option is checked now.

namespace bildorax {

struct MainControls;

// Disables the two fields and leaves texts, tool tips, the number gap and "[n]" as they were.
void ChooseKeepName(MainControls& controls);
// Prefix and suffix wrap the old name: the fields touch and "[n]" hides.
void ChooseAppendText(MainControls& controls);
// Prefix, running number and suffix: the fields open a gap that shows "[n]".
void ChooseNewName(MainControls& controls);

} // namespace bildorax
