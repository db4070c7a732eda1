#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

std::string TemporaryPathFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const auto slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + "." + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + ".part";
}

// Opens a fresh temporary file beside the target; the mode lets the umask decide permissions
// exactly as for a file created in place.
std::FILE* OpenTemporary(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryPathFor(path);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            std::FILE* file = fdopen(fd, "wb");
            if (file == nullptr) {
                close(fd);
                unlink(temporary.c_str());
            }
            return file;
        }
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

bool TargetReplaceable(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0)
        return errno == ENOENT;
    // Renaming would silently replace a file the user protected against writing.
    return S_ISREG(info.st_mode) && access(path, W_OK) == 0;
}

} // namespace

int WriteFileAtomically(const char* path, const std::function<bool(std::FILE*)>& write) {
    if (path == nullptr || *path == '\0' || !TargetReplaceable(path))
        return 0;
    std::string temporary;
    std::FILE* file = OpenTemporary(path, temporary);
    if (file == nullptr)
        return 0;
    bool ok = write(file);
    ok = std::fflush(file) == 0 && ok && !std::ferror(file);
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path) == 0)
        return 1;
    unlink(temporary.c_str());
    return 0;
}

} // namespace bildorax
