// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's settings for a conversion, read from the controls on the GUI thread when the run
// starts. The window stays hidden during the run, so they cannot change meanwhile.

#include "conversion/ConversionRun.h"

namespace bildorax {

struct AppState;
struct MainControls;

ConversionSettings ReadConversionSettings(const MainControls& controls, const AppState& state);

} // namespace bildorax
