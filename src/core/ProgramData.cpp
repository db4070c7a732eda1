// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramData.h"

#include <filesystem>

namespace bildorax {

namespace fs = std::filesystem;

// Locates the running program through the /proc/self/exe link and prefers the installed folder if
// that is a directory; the fallback beside the program is returned without checking that it
// exists.
std::string ProgramDataFolder(std::string_view name) {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error).parent_path();
    const fs::path installed = program / "../share/bildorax" / name;
    if (fs::is_directory(installed, error))
        return installed.lexically_normal().string();
    return (program / name).string();
}

} // namespace bildorax
