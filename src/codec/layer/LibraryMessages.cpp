// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryMessages.h"

#include <atomic>

namespace bildorax {
namespace {

std::atomic<bool> shown{true};

} // namespace

void ShowLibraryMessages(bool show) {
    shown = show;
}

bool LibraryMessagesShown() {
    return shown;
}

} // namespace bildorax
