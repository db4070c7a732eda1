// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files that arrive in a folder tree while it is watched (inotify): each new or replaced file
// once it is complete. Plain C++, like the search, so the command line and the tests drive it
// alike.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace bildorax {

struct WatchSettings {
    std::string SourceDirectory; // ends with "/"
    bool Subfolders = true;      // folders below it too, also those made or moved in later
};

// What a file looked like when it was last seen: a file replaced since then looks different.
struct FileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = -1;
    std::int64_t Modified = 0; // nanoseconds

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the regular file at `path` (links followed); Size -1 when there is none.
FileStamp StampOf(const std::string& path);

// Watching starts when the watch is made, so that a search run afterwards misses nothing that
// arrives meanwhile. A file counts as complete once the writer that made or changed it has
// closed it, or when it is moved in. Files that were there before their folder was watched (a
// folder made or moved in, or every folder after the kernel's queue overflowed) are found by a
// scan and count as complete once they have not changed for SettleTime. A thread of the watch
// reads the kernel's events at once, so a burst of thousands is queued here, not dropped.
class FolderWatch {
public:
    static constexpr std::chrono::milliseconds SettleTime{1000};

    explicit FolderWatch(const WatchSettings& settings);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Empty while the folder is watched, else why not (the message of the failing call).
    const std::string& Problem() const { return problem_; }

    // Waits up to `timeout` for complete files and returns them, each once, as paths relative to
    // the source folder, in the order they arrived. Files that vanished are left out. A file that
    // is complete again later (replaced) is returned again.
    std::vector<std::string> Take(std::chrono::milliseconds timeout);

private:
    struct Scanned {
        FileStamp Stamp;
        std::chrono::steady_clock::time_point Since; // when it was last seen to change
    };

    void Read();
    void HandleEvents(const char* bytes, std::size_t length);
    // Watches the folder (relative, "" for the source folder) and, with subfolders, those below
    // it; with `scan`, notes every file found there as scanned.
    void AddTree(const std::string& relative, bool scan);
    void ForgetTree(const std::string& relative);
    void Arrived(const std::string& relative);
    // The scanned files that have settled, in place of their entries.
    void Settle(std::vector<std::string>& complete);

    const WatchSettings settings_;
    std::string problem_;
    int inotify_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread reader_;
    // The reader thread's own: the folder of every watch.
    std::unordered_map<int, std::string> folders_;

    std::mutex mutex_;
    std::condition_variable arrived_;
    // Guarded by mutex_.
    std::vector<std::string> complete_;
    std::map<std::string, Scanned> scanned_;
};

} // namespace bildorax
