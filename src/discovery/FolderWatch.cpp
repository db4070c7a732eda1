// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderWatch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace bildorax {
namespace {

// Turns inotify events into a queue of complete files. The constructor watches the tree and then
// starts the reader thread, which from there on is the one to use folders_. Files closed or moved
// in go through Arrived into complete_, files found by a scan into scanned_; mutex_ guards both.
// The consumer's Take empties the first and checks the second through Settle. The destructor wakes
// the reader through a pipe and joins it before closing the descriptors.
constexpr std::uint32_t FileEvents = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr std::uint32_t FolderEvents = IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO;

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Reads errno, so it has to follow the failing call before another one changes it.
std::string ErrorText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

FileStamp StampOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // Device and inode tell a file renamed over the old one apart even when size and time agree.
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
}

FolderWatch::FolderWatch(const WatchSettings& settings) : settings_(settings) {
    // Non-blocking, because Read empties the queue until read() fails; a blocking read would keep
    // it from returning to poll and seeing the stop byte.
    inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify_ < 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) {
        problem_ = ErrorText("inotify");
        return;
    }
    // Files already present are not noted, only their folders are watched.
    AddTree("", false);
    if (folders_.empty()) {
        problem_ = ErrorText(settings_.SourceDirectory.c_str());
        return;
    }
    // Started last: folders_ is filled by now and passes to the reader without a lock.
    reader_ = std::thread([this] { Read(); });
}

FolderWatch::~FolderWatch() {
    if (reader_.joinable()) {
        const char byte = 'q';
        while (write(stopPipe_[1], &byte, 1) < 0 && errno == EINTR) {
        }
        reader_.join();
    }
    for (const int fd : {inotify_, stopPipe_[0], stopPipe_[1]})
        if (fd >= 0)
            close(fd);
}

void FolderWatch::Read() {
    // Large enough for many events at a time; aligned as inotify_event wants.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        // The wait has no timeout, so the stop pipe is what wakes an idle reader for shutdown.
        pollfd ready[2] = {{inotify_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(ready, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (ready[1].revents != 0)
            return;
        for (;;) {
            const ssize_t got = read(inotify_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            HandleEvents(buffer, static_cast<std::size_t>(got));
        }
    }
}

void FolderWatch::HandleEvents(const char* bytes, std::size_t length) {
    for (std::size_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(bytes + at);
        // Advances before any "continue" below can skip it; len includes the padding behind the
        // name.
        at += sizeof(inotify_event) + event->len;
        // Tested before the lookup, because an overflow event carries the watch number -1, which
        // no folder has.
        if ((event->mask & IN_Q_OVERFLOW) != 0) {
            // Events were lost: every file is looked at again, and folders made meanwhile are
            // watched.
            AddTree("", true);
            continue;
        }
        const auto folder = folders_.find(event->wd);
        if (folder == folders_.end())
            continue;
        // The kernel has dropped this watch, for example because the folder was deleted.
        if ((event->mask & IN_IGNORED) != 0) {
            folders_.erase(folder);
            continue;
        }
        if (event->len == 0)
            continue;
        const std::string relative = folder->second + event->name;
        if ((event->mask & IN_ISDIR) != 0) {
            // A moved folder keeps its watch, which would go on reporting under the old path. A
            // move within the tree arrives as two events: the old paths are forgotten here, then
            // the new ones added below.
            if ((event->mask & IN_MOVED_FROM) != 0)
                ForgetTree(relative + "/");
            else if (settings_.Subfolders && (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0)
                AddTree(relative + "/", true);
        } else if ((event->mask & FileEvents) != 0)
            Arrived(relative);
    }
}

void FolderWatch::AddTree(const std::string& relative, bool scan) {
    std::unordered_set<int> seen;
    std::vector<std::string> pending{relative};
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        const std::string path = settings_.SourceDirectory + folder;
        // Watched before it is listed, so that an entry made in between appears as an event, in
        // the listing or in both, instead of being missed.
        const int wd =
            inotify_add_watch(inotify_, path.c_str(), FileEvents | FolderEvents | IN_ONLYDIR);
        // A folder reached twice (a link back into the tree) is the same watch.
        if (wd < 0 || !seen.insert(wd).second)
            continue;
        // Adding a folder that is already watched returns the same number, so a repeated pass just
        // refreshes its path.
        folders_[wd] = folder;
        const std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
        if (!dir)
            continue;
        while (const dirent* entry = readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat info {};
            if (stat((path + name).c_str(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode) && settings_.Subfolders)
                pending.push_back(folder + name + "/");
            else if (S_ISREG(info.st_mode) && scan) {
                const std::lock_guard lock(mutex_);
                // An entry already noted keeps its stamp and time, so another scan does not
                // restart its settling.
                scanned_.try_emplace(
                    folder + name, Scanned{StampOf(path + name), std::chrono::steady_clock::now()});
            }
        }
    }
}

// The caller's trailing "/" keeps "ab/" when "a/" is forgotten. Each removal makes the kernel send
// IN_IGNORED later; HandleEvents then finds no folder for it and skips it.
void FolderWatch::ForgetTree(const std::string& relative) {
    for (auto watch = folders_.begin(); watch != folders_.end();) {
        if (watch->second.starts_with(relative)) {
            inotify_rm_watch(inotify_, watch->first);
            watch = folders_.erase(watch);
        } else
            ++watch;
    }
}

void FolderWatch::Arrived(const std::string& relative) {
    {
        const std::lock_guard lock(mutex_);
        // The writer's close settles the matter; a scan entry left here would report the file a
        // second time.
        scanned_.erase(relative);
        complete_.push_back(relative);
    }
    arrived_.notify_all();
}

// Expects mutex_ to be held. Time counts from when a change was noticed: noted at 0 ms and found
// changed at 600 ms, a file is complete in the first call from 1600 ms on.
void FolderWatch::Settle(std::vector<std::string>& complete) {
    const auto now = std::chrono::steady_clock::now();
    for (auto file = scanned_.begin(); file != scanned_.end();) {
        const FileStamp stamp = StampOf(settings_.SourceDirectory + file->first);
        if (stamp.Size < 0) {
            file = scanned_.erase(file);
            continue;
        }
        if (stamp != file->second.Stamp) {
            file->second = {stamp, now};
            ++file;
            continue;
        }
        if (now - file->second.Since < SettleTime) {
            ++file;
            continue;
        }
        complete.push_back(file->first);
        file = scanned_.erase(file);
    }
}

std::vector<std::string> FolderWatch::Take(std::chrono::milliseconds timeout) {
    std::vector<std::string> complete;
    {
        std::unique_lock lock(mutex_);
        // Scanned files do not end the wait; they are checked once it is over, so they are
        // delivered only if the consumer keeps calling.
        arrived_.wait_for(lock, timeout, [&] { return !complete_.empty(); });
        complete.swap(complete_);
        Settle(complete);
    }
    // A file closed twice before it is taken is taken once.
    std::unordered_set<std::string> seen;
    // Runs after the lock is released, so these stat calls do not hold up the reader. The first
    // mention of a file keeps its place.
    std::erase_if(complete, [&](const std::string& relative) {
        return !seen.insert(relative).second ||
               StampOf(settings_.SourceDirectory + relative).Size < 0;
    });
    return complete;
}

} // namespace bildorax
