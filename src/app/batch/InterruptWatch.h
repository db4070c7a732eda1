// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ctrl-C (SIGINT) and SIGTERM cancel the current run the way "Abbrechen" does: the images in
// work are finished, nothing is left half-written.

#include "core/RunToken.h"

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

namespace bildorax {

// While it lives, the two signals are turned into RunToken::Cancel. The handler only writes a
// byte to a pipe (async-signal-safe); a thread of its own reads it and cancels. One at a time.
// When the watch is still alive a grace period after the signal (an image in work is huge, an
// encoder that cannot be stopped midway is at work, or a worker hangs in a system call on a dead
// network share), `giveUp` runs on the watch's thread; it is meant to end the process. Half a
// second, since ending a process whose encoders hold gigabytes takes the system a few hundred
// milliseconds more, and the whole must stay within a second.
class InterruptWatch {
public:
    static constexpr int GraceMilliseconds = 500;

    InterruptWatch(RunToken& flag, std::function<void()> giveUp);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // True once a signal came. A starter checks it after RunToken::Start, since a signal that
    // came before the start cleared only the previous run's token.
    bool Interrupted() const { return interrupted_.load(); }

private:
    void Watch();
    // False when the quit byte came, true when the grace period passed without it.
    bool Outlasted();

    RunToken& flag_;
    std::function<void()> giveUp_;
    std::atomic<bool> interrupted_{false};
    int pipe_[2] = {-1, -1};
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
    std::thread watcher_;
};

} // namespace bildorax
