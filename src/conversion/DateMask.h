// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rendering a moment through a date mask such as "%dd.%mm.%yyyy erstellt um %hh:%ii:%ss".

#include <ctime>
#include <string>
#include <string_view>

namespace bildorax {

// Copies the mask byte by byte, replacing the tokens %yyyy, %yy, %mm, %dd, %hh, %ii and %ss
// (in any case; the four-letter year before the two-letter one) by the values of `moment`,
// those below 10 with one leading zero. Any other "%" is copied as it is.
std::string RenderDateMask(std::string_view mask, const std::tm& moment);

} // namespace bildorax
