// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace bildorax {

// The processor cores this process may run on, at least 1: what "one job per core" counts. A
// process confined to some of the machine's cores (taskset, a container's cpuset) gets as many
// jobs as it has cores; counting the machine's would start more workers than can run, each
// with its own pictures in memory.
int UsableCores();

} // namespace bildorax
