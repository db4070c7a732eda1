// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a run could write over its own source files: the target folder is the source folder
// and the naming keeps the names.

#include <string>

namespace bildorax {

struct AppState;
struct MainControls;

// True when both texts name one folder: equal texts, or two spellings that reach the same
// folder (a link, "..", a doubled "/").
bool SameFolder(const std::string& first, const std::string& second);

bool OverwriteRisk(const MainControls& controls, const AppState& state);

} // namespace bildorax
