// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputFolders.h"

#include "codec/layer/AtomicFile.h"
#include "codec/layer/ImageFailure.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

// The folder `name` inside the open folder `parent`, made when missing; -1 with errno ELOOP for
// a link in its place. Another job may be making the same folder at the same time.
int EnterOne(int parent, const std::string& name) {
    // An existing name counts as success here, whether an earlier run or another job made it. The
    // openat below then decides whether it really is a folder.
    if (mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST)
        return -1;
    const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 && errno == ENOTDIR &&
        fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        errno = ELOOP;
    return fd;
}

std::string FolderFailure(const std::string& folder, int error) {
    if (error == ELOOP)
        return "cannot make folder " + folder + ": it is a symbolic link, which is not followed";
    return SystemFailure(("cannot make folder " + folder).c_str(), error);
}

} // namespace

int OutputFolders::Enter(std::string_view relative, std::string& reason) {
    // The target folder itself may be reached through a link, as there is no O_NOFOLLOW here. Only
    // the parts below it are refused when they are links.
    int folder = open(target_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        reason = SystemFailure("cannot write", errno);
        return -1;
    }
    // Only parts ended by "/" are entered: "a/b/" gives "a", then "b", and "" gives none, so the
    // target itself is returned.
    for (auto start = std::size_t{0}, slash = relative.find('/'); slash != std::string_view::npos;
         start = slash + 1, slash = relative.find('/', start)) {
        const int inner = EnterOne(folder, std::string(relative.substr(start, slash - start)));
        // Saved first because close may overwrite errno. The parent is closed on success and
        // failure alike, so one descriptor at most outlives each turn.
        const int error = errno;
        close(folder);
        if (inner < 0) {
            reason = FolderFailure(target_ + std::string(relative.substr(0, slash)), error);
            return -1;
        }
        folder = inner;
    }
    // The lock is held during the clearing too, so another thread entering the same folder gets it
    // only after its old temporaries are gone.
    const std::lock_guard lock(mutex_);
    if (cleared_.find(relative) == cleared_.end()) {
        RemoveAbandonedTemporariesAt(folder);
        cleared_.emplace(relative);
    }
    return folder;
}

} // namespace bildorax
