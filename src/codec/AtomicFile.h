#pragma once
// Writing a file so that it appears complete or not at all.

#include <cstdio>
#include <functional>

namespace bildorax {

// Runs `write` on a temporary file in the target's folder and, when it returns true and every
// byte reached the disk cache, renames the temporary over `path`. On any failure the temporary
// is removed and an existing file at `path` stays untouched. An existing target that is not a
// regular file, has no write permission bit or that this process may not write is not replaced;
// a replaced file keeps its permission bits. Returns 1 on success, 0 on failure.
int WriteFileAtomically(const char* path, const std::function<bool(std::FILE*)>& write);

} // namespace bildorax
