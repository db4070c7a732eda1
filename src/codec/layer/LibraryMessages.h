// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the C libraries' own warnings and trace messages (libjpeg's "Caution: quantization
// tables are too coarse for baseline JPEG") reach standard error. They do by default, as the
// window has always had them; bildorax-batch turns them off and says itself what matters.

namespace bildorax {

void ShowLibraryMessages(bool shown);
bool LibraryMessagesShown();

// For a library that prints to standard error with no switch to stop it (libjxl as Debian builds
// it prints a trace line for every failure it meets in a damaged file): its lines follow the
// setting above like every other library's. `inside` is the address of anything in the library.
void FollowLibraryMessages(const void* inside);

} // namespace bildorax
