// SPDX-License-Identifier: GPL-3.0-or-later
#include "EncodeSettings.h"

#include <algorithm>

namespace bildorax {
namespace {

// Keeps the encode settings per thread, so a caller's choice reaches only the writes on its own
// thread.
thread_local EncodeSettings current;

} // namespace

void SetEncodeSettings(const EncodeSettings& settings) {
    current = settings;
}

const EncodeSettings& CurrentEncodeSettings() {
    return current;
}

int LossyQuality(int level) {
    // Level 7 gives 70 and level 12 gives 100; a Quality of 85 wins over either.
    return current.Quality > 0 ? std::min(current.Quality, 100) : 10 * std::clamp(level, 0, 10);
}

} // namespace bildorax
