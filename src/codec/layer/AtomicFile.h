#pragma once
// Writing a file so that it appears complete or not at all.

#include <cstdio>
#include <functional>
#include <string>

namespace bildorax {

// Runs `write` on a temporary file in the target's folder and, when it returns true and every
// byte reached the disk cache, renames the temporary over `path`. On any failure the temporary
// is removed and an existing file at `path` stays untouched. An existing target that is not a
// regular file, has no write permission bit or that this process may not write is not replaced;
// a replaced file keeps its permission bits. Returns 1 on success, 0 on failure.
int WriteFileAtomically(const char* path, const std::function<bool(std::FILE*)>& write);

// Removes the temporary files this process has open right now: for a process that must end
// before its writes do.
void RemoveUnfinishedTemporaries();

// Removes the temporary files in `folder` that a process which no longer exists left behind
// (killed in the middle of a write). Only names of exactly the temporaries' pattern are touched.
void RemoveAbandonedTemporaries(const std::string& folder);

} // namespace bildorax
