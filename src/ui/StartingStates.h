// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window's controls hold before the user touches anything.

#include "core/FormatTable.h"

namespace bildorax {

struct MainControls;

// Fills both format combos from the table, recording its entries, and selects "Alle (...)" and
// the keep-format entry.
void FillFormatCombos(MainControls& controls, FormatTable& formats);
// The starting states and tool tips; the path fields are not touched.
void SetStartingStates(MainControls& controls);

} // namespace bildorax
