// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file so that it appears complete or not at all.

#include <cstdio>
#include <functional>
#include <string>

namespace bildorax {

// Runs `write` on a temporary file in the target's folder and, when it returns true and every
// byte reached the disk, renames the temporary over `name` (relative to the open folder
// `folder`, or AT_FDCWD) and makes the folder's new entry durable too, so that a power cut
// leaves either the old file or the complete new one. On any failure the temporary is removed
// and an existing file at `name` stays untouched. An existing target that is not a regular
// file, has no write permission bit or that this process may not write is not replaced; a
// replaced file keeps its permission bits. Returns 1 on success, 0 on failure.
int WriteFileAtomicallyAt(int folder, const char* name,
                          const std::function<bool(std::FILE*)>& write);
int WriteFileAtomically(const char* path, const std::function<bool(std::FILE*)>& write);

// What a thread is told as it writes a file: Waiting as it starts waiting for the file system,
// Working as it goes back to work on the processor. It waits while the disk makes the written
// file durable and until the file is done, and, before writing, while it looks up and adds
// names in the target's folder, which another thread's new file or rename holds while the file
// system commits: milliseconds each without using the processor, when a run with more threads
// than jobs lets another thread work. One pair per thread; empty functions remove it.
struct DiskWaitHooks {
    std::function<void()> Waiting;
    std::function<void()> Working;
};
void SetDiskWaitHooks(DiskWaitHooks hooks);

// "<host>-<boot>": what the names of this process's temporaries
// (".bildorax-<host>-<boot>-<pid>-<n>.part") say of its machine, each 16 hex digits.
std::string TemporaryOwnerKey();

// Removes the temporary files this process has open right now: for a process that must end
// before its writes do.
void RemoveUnfinishedTemporaries();

// How long after its last change another machine's temporary is taken for abandoned: far
// longer than writing any one file takes.
inline constexpr long ForeignTemporaryHours = 24;

// Removes the temporary files in the open folder `folder` that a run killed in the middle of a
// write left behind: those of this machine whose process no longer exists or that an earlier
// boot made, and another machine's once unchanged for ForeignTemporaryHours. Only names of
// exactly the temporaries' pattern are touched.
void RemoveAbandonedTemporariesAt(int folder);
void RemoveAbandonedTemporaries(const std::string& folder);

} // namespace bildorax
