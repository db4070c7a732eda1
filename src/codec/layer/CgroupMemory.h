// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory limit a cgroup puts on this process: a cluster's job or a container is killed when
// it goes past it, however much memory the machine has.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace bildorax {

// The smallest limit on the process's own cgroup and its ancestors, from `selfCgroup` (the
// format of /proc/self/cgroup) and the hierarchies mounted below `mounts`: cgroup v2's
// memory.max (in `mounts` itself, or in `mounts`/unified beside v1 controllers) and v1's
// memory/…/memory.limit_in_bytes. Empty when no cgroup limits the memory.
std::optional<std::uint64_t>
CgroupMemoryLimit(const std::filesystem::path& selfCgroup = "/proc/self/cgroup",
                  const std::filesystem::path& mounts = "/sys/fs/cgroup");

} // namespace bildorax
