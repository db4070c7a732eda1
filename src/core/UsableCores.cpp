// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UsableCores.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace bildorax {

// Counts the cores in the thread's affinity mask; where that is unavailable it takes the hardware
// count, whose 0 for "unknown" becomes 1.
int UsableCores() {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
#endif
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

} // namespace bildorax
