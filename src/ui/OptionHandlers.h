// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Controls that depend on other controls: the compression slider on the output format, the size
// options on the resize switch.

#include "core/FormatTable.h"

namespace bildorax {

struct MainControls;

// The slider applies to JPEG output and to the keep-format entry (JPEG sources stay JPEG).
void ApplyCompressionRule(MainControls& controls, const FormatTable& formats);
// The two size options and fields follow the resize switch; their states and texts stay.
void ApplyResizeOptions(MainControls& controls);

} // namespace bildorax
