// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libjxl as Debian builds it prints a trace line to standard error for every failure it meets in
// a damaged file, with no switch to turn that off; those lines follow the layer's setting for the
// libraries' messages (LibraryMessages.h) like every other library's.

namespace bildorax {

// Notes where libjxl is loaded, so that its lines can be told from everyone else's.
void FindLibjxl();

} // namespace bildorax
