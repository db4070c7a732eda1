#include "codec/layer/AtomicFile.h"

#include "codec/layer/ImageFailure.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

constexpr std::string_view TemporaryStart = ".bildorax-";
constexpr std::string_view TemporaryEnd = ".part";

// The name leaves out the target's own name: a target name near the file system's length limit
// must not make its temporary impossible to create.
std::string TemporaryPathFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const auto slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + std::string(TemporaryStart) + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + std::string(TemporaryEnd);
}

// The process id of a temporary's name (".bildorax-<pid>-<n>.part"), or 0 for any other name.
pid_t TemporaryOwner(std::string_view name) {
    if (!name.starts_with(TemporaryStart) || !name.ends_with(TemporaryEnd))
        return 0;
    name = name.substr(TemporaryStart.size(),
                       name.size() - TemporaryStart.size() - TemporaryEnd.size());
    const auto dash = name.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 10 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string_view::npos || !digits(name.substr(0, dash)) ||
        !digits(name.substr(dash + 1)))
        return 0;
    const long long pid = std::stoll(std::string(name.substr(0, dash)));
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

// The temporaries open now, for RemoveUnfinishedTemporaries.
std::mutex unfinishedMutex;
std::set<std::string> unfinished;

void TrackTemporary(const std::string& path, bool open) {
    const std::lock_guard lock(unfinishedMutex);
    if (open)
        unfinished.insert(path);
    else
        unfinished.erase(path);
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
        TrackTemporary(temporary, true);
        std::FILE* file = nullptr;
        if (existing == nullptr || fchmod(fd, existing->st_mode & 07777) == 0)
            file = fdopen(fd, "wb");
        if (file == nullptr) {
            close(fd);
            unlink(temporary.c_str());
            TrackTemporary(temporary, false);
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
    if (ok && std::rename(temporary.c_str(), path) == 0) {
        TrackTemporary(temporary, false);
        return 1;
    }
    // An encoder that gave up without a failed system call leaves errno 0.
    NoteImageFailure(errno != 0 ? SystemFailure("cannot write", errno)
                                : std::string("cannot write: the encoder failed"));
    unlink(temporary.c_str());
    TrackTemporary(temporary, false);
    return 0;
}

void RemoveUnfinishedTemporaries() {
    const std::lock_guard lock(unfinishedMutex);
    for (const std::string& path : unfinished)
        unlink(path.c_str());
    unfinished.clear();
}

void RemoveAbandonedTemporaries(const std::string& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        const pid_t owner = TemporaryOwner(entries->path().filename().native());
        // kill with no signal only asks whether the process exists.
        if (owner != 0 && owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH)
            unlink(entries->path().c_str());
    }
}

} // namespace bildorax
