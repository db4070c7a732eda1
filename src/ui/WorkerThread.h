// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one background worker of the desktop program. Waiting for it keeps the GUI thread serving
// events, because a worker may itself be waiting for the GUI thread (the search's count
// message), and because everything it posted must arrive before the wait ends.

#include <QObject>
#include <functional>
#include <thread>

class QEventLoop;

namespace bildorax {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread() { Wait(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Waits for the previous worker, then runs `body` on a new thread. False when no thread
    // could be made; `body` has not run then.
    bool Start(std::function<void()> body);
    // Returns once the current body has ended and all it posted to the GUI thread is served.
    void Wait();

private:
    QObject waker_; // receives the end notice on the GUI thread
    std::thread thread_;
    // GUI thread only: the end notice, posted after everything else the body posted, is served.
    bool served_ = true;
    QEventLoop* loop_ = nullptr;
};

} // namespace bildorax
