// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the C libraries' own warnings and trace messages (libjpeg's "Caution: quantization
// tables are too coarse for baseline JPEG") reach standard error. They do by default, as the
// window has always had them; bildorax-batch turns them off and says itself what matters.

namespace bildorax {

void ShowLibraryMessages(bool shown);
bool LibraryMessagesShown();

} // namespace bildorax
