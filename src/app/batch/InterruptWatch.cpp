// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterruptWatch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace bildorax {
namespace {

// Turns SIGINT and SIGTERM into a cancelled run by way of a pipe. OnSignal writes SignalByte,
// Watch reads it on its own thread and cancels the token, then Outlasted waits for the
// destructor's QuitByte or the end of the grace period.
constexpr char SignalByte = 's';
constexpr char QuitByte = 'q';

// Global because a signal handler receives no context, which is why only one watch may live at a
// time.
std::atomic<int> signalPipe{-1};

extern "C" void OnSignal(int) {
    // The handler can run between a failed call and the reading of its errno, which write could
    // overwrite.
    const int savedErrno = errno;
    const char byte = SignalByte;
    // A full pipe already holds a wake-up; losing this byte changes nothing.
    [[maybe_unused]] const ssize_t ignored = write(signalPipe.load(), &byte, 1);
    errno = savedErrno;
}

} // namespace

InterruptWatch::InterruptWatch(RunToken& flag, std::function<void()> giveUp)
    : flag_(flag), giveUp_(std::move(giveUp)) {
    // Without a pipe no handler is installed, and the signals keep their previous effect.
    if (pipe2(pipe_, O_CLOEXEC) != 0)
        return;
    // Only the write end: the handler must never block, while Watch has to sleep in read.
    fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
    signalPipe.store(pipe_[1]);
    watcher_ = std::thread([this] { Watch(); });
    // Installed last, when the pipe and its reader are ready for a signal.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
}

InterruptWatch::~InterruptWatch() {
    if (!watcher_.joinable())
        return;
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    const char byte = QuitByte;
    while (write(pipe_[1], &byte, 1) < 0 && (errno == EINTR || errno == EAGAIN)) {
    }
    // Watch still reads the pipe, so it must end before the descriptors are closed.
    watcher_.join();
    signalPipe.store(-1);
    close(pipe_[0]);
    close(pipe_[1]);
}

void InterruptWatch::Watch() {
    for (;;) {
        char byte = 0;
        const ssize_t got = read(pipe_[0], &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || byte == QuitByte)
            return;
        interrupted_.store(true);
        flag_.Cancel();
        if (Outlasted() && giveUp_)
            giveUp_();
        return;
    }
}

bool InterruptWatch::Outlasted() {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(GraceMilliseconds);
    for (;;) {
        // Recomputed on each pass, so further signals do not extend the wait: one after 200 ms
        // leaves 300 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wake{pipe_[0], POLLIN, 0};
        // Clamped at 0, since a negative timeout makes poll wait forever.
        const int ready = poll(&wake, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready == 0)
            return true;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return true;
        }
        char byte = 0;
        const ssize_t got = read(pipe_[0], &byte, 1);
        if (got <= 0 || byte == QuitByte)
            return false;
        // A further signal while the run winds down changes nothing.
    }
}

} // namespace bildorax
