#pragma once
// Ctrl-C (SIGINT) and SIGTERM cancel the current run the way "Abbrechen" does: the images in
// work are finished, nothing is left half-written.

#include "core/RunToken.h"

#include <atomic>
#include <csignal>
#include <thread>

namespace bildorax {

// While it lives, the two signals are turned into RunToken::Cancel. The handler only writes a
// byte to a pipe (async-signal-safe); a thread of its own reads it and cancels. One at a time.
class InterruptWatch {
public:
    explicit InterruptWatch(RunToken& flag);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // True once a signal came. A starter checks it after RunToken::Start, since a signal that
    // came before the start cleared only the previous run's token.
    bool Interrupted() const { return interrupted_.load(); }

private:
    void Watch();

    RunToken& flag_;
    std::atomic<bool> interrupted_{false};
    int pipe_[2] = {-1, -1};
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
    std::thread watcher_;
};

} // namespace bildorax
