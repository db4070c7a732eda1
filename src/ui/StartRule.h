// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When "Start..." may be pressed: a target folder is set, there is something to do (a real
// output format or a resize) and at least one image is selected.

namespace bildorax {

struct AppState;
struct MainControls;

void StartRule(MainControls& controls, const AppState& state);

} // namespace bildorax
