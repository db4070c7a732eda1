#include "AtomicFile.h"

#include "ImageFailure.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

// The name leaves out the target's own name: a target name near the file system's length limit
// must not make its temporary impossible to create.
std::string TemporaryPathFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const auto slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + ".bildorax-" + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + ".part";
}

// Opens a fresh temporary file beside the target. A new file lets the umask decide its
// permissions exactly as for a file created in place; a replaced file keeps its own.
std::FILE* OpenTemporary(const std::string& path, const struct stat* existing,
                         std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryPathFor(path);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST)
                return nullptr;
            continue;
        }
        std::FILE* file = nullptr;
        if (existing == nullptr || fchmod(fd, existing->st_mode & 07777) == 0)
            file = fdopen(fd, "wb");
        if (file == nullptr) {
            close(fd);
            unlink(temporary.c_str());
        }
        return file;
    }
    return nullptr;
}

// Renaming would silently replace a file the user protected against writing. A file without
// any write permission bit counts as protected even for a user whom the system would let write
// it anyway, as a read-only attribute does.
bool Replaceable(const struct stat& info, const char* path) {
    constexpr mode_t anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    return S_ISREG(info.st_mode) && (info.st_mode & anyWrite) != 0 && access(path, W_OK) == 0;
}

} // namespace

int WriteFileAtomically(const char* path, const std::function<bool(std::FILE*)>& write) {
    if (path == nullptr || *path == '\0')
        return 0;
    struct stat info;
    const bool exists = stat(path, &info) == 0;
    if (!exists && errno != ENOENT) {
        NoteImageFailure(SystemFailure("cannot write", errno));
        return 0;
    }
    if (exists && !Replaceable(info, path)) {
        NoteImageFailure("cannot write: an existing file there is protected or not a file");
        return 0;
    }
    std::string temporary;
    std::FILE* file = OpenTemporary(path, exists ? &info : nullptr, temporary);
    if (file == nullptr) {
        NoteImageFailure(SystemFailure("cannot write", errno));
        return 0;
    }
    errno = 0;
    bool ok = write(file);
    ok = std::fflush(file) == 0 && ok && !std::ferror(file);
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path) == 0)
        return 1;
    // An encoder that gave up without a failed system call leaves errno 0.
    NoteImageFailure(errno != 0 ? SystemFailure("cannot write", errno)
                                : std::string("cannot write: the encoder failed"));
    unlink(temporary.c_str());
    return 0;
}

} // namespace bildorax
