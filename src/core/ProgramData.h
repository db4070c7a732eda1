// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace bildorax {

// The folder of the programs' data `name` (translations, recipes): share/bildorax/`name` beside
// the installed program's bin/, or `name`/ beside the program in the build tree, so that a
// program run where it was built finds what an installed one finds.
std::string ProgramDataFolder(std::string_view name);

} // namespace bildorax
