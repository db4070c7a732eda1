// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/AtomicFile.h"

#include "codec/layer/ImageFailure.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace bildorax {
namespace {

constexpr std::string_view TemporaryStart = ".bildorax-";
constexpr std::string_view TemporaryEnd = ".part";
constexpr std::size_t KeyDigits = 16;

std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string HexKey(std::string_view text) {
    std::uint64_t hash = 14695981039346656037u;
    for (const unsigned char byte : text) {
        hash ^= byte;
        hash *= 1099511628211u;
    }
    std::string key(KeyDigits, '0');
    for (std::size_t i = KeyDigits; i-- > 0; hash >>= 4)
        key[i] = "0123456789abcdef"[hash & 15];
    return key;
}

// Which process a temporary's owner is, told apart across machines that share a folder: the
// host is the machine's id with its process-id namespace (containers on one kernel number their
// processes apart), the boot tells this boot from the machine's earlier ones.
struct Owner {
    std::string Host;
    std::string Boot;
    pid_t Pid = 0;
};

const Owner& ThisProcess() {
    static const Owner self = [] {
        char name[256] = {};
        std::string machine = FirstLine("/etc/machine-id");
        if (machine.empty())
            machine = FirstLine("/var/lib/dbus/machine-id");
        if (machine.empty() && gethostname(name, sizeof name - 1) == 0)
            machine = name;
        char space[64] = {};
        const ssize_t length = readlink("/proc/self/ns/pid", space, sizeof space - 1);
        machine += "/" + std::string(space, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
        return Owner{HexKey(machine), HexKey(FirstLine("/proc/sys/kernel/random/boot_id")), 0};
    }();
    return self;
}

// The name leaves out the target's own name: a target name near the file system's length limit
// must not make its temporary impossible to create.
std::string TemporaryPathFor(std::string_view path) {
    static std::atomic<unsigned> counter{0};
    const auto slash = path.rfind('/');
    const std::string folder(slash == std::string::npos ? std::string_view()
                                                        : path.substr(0, slash + 1));
    return folder + std::string(TemporaryStart) + TemporaryOwnerKey() + "-" +
           std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)) +
           std::string(TemporaryEnd);
}

bool Digits(std::string_view text, std::size_t most) {
    return !text.empty() && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HexDigits(std::string_view text) {
    return text.size() == KeyDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The owner named by a temporary's name (".bildorax-<host>-<boot>-<pid>-<n>.part"); Pid 0 for
// any other name.
Owner TemporaryOwner(std::string_view name) {
    if (!name.starts_with(TemporaryStart) || !name.ends_with(TemporaryEnd))
        return {};
    name = name.substr(TemporaryStart.size(),
                       name.size() - TemporaryStart.size() - TemporaryEnd.size());
    std::string_view parts[4];
    for (std::size_t i = 0; i < 3; ++i) {
        const auto dash = name.find('-');
        if (dash == std::string_view::npos)
            return {};
        parts[i] = name.substr(0, dash);
        name.remove_prefix(dash + 1);
    }
    parts[3] = name;
    if (!HexDigits(parts[0]) || !HexDigits(parts[1]) || !Digits(parts[2], 10) ||
        !Digits(parts[3], 10))
        return {};
    const long long pid = std::stoll(std::string(parts[2]));
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return {};
    return Owner{std::string(parts[0]), std::string(parts[1]), static_cast<pid_t>(pid)};
}

bool Abandoned(const Owner& owner, int folder, const char* name) {
    const Owner& self = ThisProcess();
    if (owner.Host == self.Host) {
        // kill with no signal only asks whether the process exists.
        return owner.Boot != self.Boot ||
               (owner.Pid != getpid() && kill(owner.Pid, 0) != 0 && errno == ESRCH);
    }
    struct stat info {};
    return fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           std::time(nullptr) - info.st_mtim.tv_sec > ForeignTemporaryHours * 3600;
}

// The temporaries open now, for RemoveUnfinishedTemporaries: their folder's descriptor (or
// AT_FDCWD) and name.
std::mutex unfinishedMutex;
std::set<std::pair<int, std::string>> unfinished;

void TrackTemporary(int folder, const std::string& name, bool open) {
    const std::lock_guard lock(unfinishedMutex);
    if (open)
        unfinished.emplace(folder, name);
    else
        unfinished.erase({folder, name});
}

// Opens a fresh temporary file beside the target. A new file lets the umask decide its
// permissions exactly as for a file created in place; a replaced file keeps its own.
std::FILE* OpenTemporary(int folder, const char* name, const struct stat* existing,
                         std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryPathFor(name);
        const int fd = openat(folder, temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST)
                return nullptr;
            continue;
        }
        TrackTemporary(folder, temporary, true);
        std::FILE* file = nullptr;
        if (existing == nullptr || fchmod(fd, existing->st_mode & 07777) == 0)
            file = fdopen(fd, "wb");
        if (file == nullptr) {
            close(fd);
            unlinkat(folder, temporary.c_str(), 0);
            TrackTemporary(folder, temporary, false);
        }
        return file;
    }
    return nullptr;
}

// Renaming would silently replace a file the user protected against writing. A file without
// any write permission bit counts as protected even for a user whom the system would let write
// it anyway, as a read-only attribute does.
bool Replaceable(const struct stat& info, int folder, const char* name) {
    constexpr mode_t anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    return S_ISREG(info.st_mode) && (info.st_mode & anyWrite) != 0 &&
           faccessat(folder, name, W_OK, 0) == 0;
}

// Makes the entry of the renamed file durable: the folder that holds `name`.
bool SyncFolderOf(int folder, std::string_view name) {
    const auto slash = name.rfind('/');
    const std::string path = slash == std::string_view::npos ? std::string(".")
                             : slash == 0                    ? std::string("/")
                                                             : std::string(name.substr(0, slash));
    const int fd = openat(folder, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems cannot sync a folder; the rename is then as durable as they make it.
    const bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    close(fd);
    return ok;
}

thread_local DiskWaitHooks diskWaitHooks;

void WaitingForDisk() {
    if (diskWaitHooks.Waiting)
        diskWaitHooks.Waiting();
}

// The file system's names in a folder, looked up and changed while the thread says it waits.
class FolderWait {
public:
    FolderWait() { WaitingForDisk(); }
    ~FolderWait() {
        if (diskWaitHooks.Working)
            diskWaitHooks.Working();
    }
    FolderWait(const FolderWait&) = delete;
    FolderWait& operator=(const FolderWait&) = delete;
};

} // namespace

void SetDiskWaitHooks(DiskWaitHooks hooks) {
    diskWaitHooks = std::move(hooks);
}

std::string TemporaryOwnerKey() {
    return ThisProcess().Host + "-" + ThisProcess().Boot;
}

int WriteFileAtomicallyAt(int folder, const char* name,
                          const std::function<bool(std::FILE*)>& write) {
    if (name == nullptr || *name == '\0')
        return 0;
    std::string temporary;
    std::FILE* file = nullptr;
    {
        const FolderWait wait;
        struct stat info;
        const bool exists = fstatat(folder, name, &info, 0) == 0;
        if (!exists && errno != ENOENT) {
            NoteImageFailure(SystemFailure("cannot write", errno));
            return 0;
        }
        if (exists && !Replaceable(info, folder, name)) {
            NoteImageFailure("cannot write: an existing file there is protected or not a file");
            return 0;
        }
        file = OpenTemporary(folder, name, exists ? &info : nullptr, temporary);
        if (file == nullptr) {
            NoteImageFailure(SystemFailure("cannot write", errno));
            return 0;
        }
    }
    errno = 0;
    bool ok = write(file);
    ok = std::fflush(file) == 0 && ok && !std::ferror(file);
    // The data reaches the disk before the name does: a power cut must never leave a new name
    // on an empty or partial file, which a later run would take for done.
    if (ok)
        WaitingForDisk();
    ok = ok && fsync(fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    if (ok && renameat(folder, temporary.c_str(), folder, name) == 0) {
        TrackTemporary(folder, temporary, false);
        if (SyncFolderOf(folder, name))
            return 1;
        NoteImageFailure(SystemFailure("cannot write", errno));
        return 0;
    }
    // An encoder that gave up without a failed system call leaves errno 0.
    NoteImageFailure(errno != 0 ? SystemFailure("cannot write", errno)
                                : std::string("cannot write: the encoder failed"));
    unlinkat(folder, temporary.c_str(), 0);
    TrackTemporary(folder, temporary, false);
    return 0;
}

int WriteFileAtomically(const char* path, const std::function<bool(std::FILE*)>& write) {
    return WriteFileAtomicallyAt(AT_FDCWD, path, write);
}

void RemoveUnfinishedTemporaries() {
    const std::lock_guard lock(unfinishedMutex);
    for (const auto& [folder, name] : unfinished)
        unlinkat(folder, name.c_str(), 0);
    unfinished.clear();
}

void RemoveAbandonedTemporariesAt(int folder) {
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listed < 0 ? nullptr : fdopendir(listed);
    if (entries == nullptr) {
        if (listed >= 0)
            close(listed);
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        const Owner owner = TemporaryOwner(entry->d_name);
        if (owner.Pid != 0 && Abandoned(owner, folder, entry->d_name))
            unlinkat(folder, entry->d_name, 0);
    }
    closedir(entries);
}

void RemoveAbandonedTemporaries(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    RemoveAbandonedTemporariesAt(fd);
    close(fd);
}

} // namespace bildorax
