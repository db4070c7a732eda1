// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkerThread.h"

#include <QEventLoop>
#include <system_error>

namespace bildorax {

bool WorkerThread::Start(std::function<void()> body) {
    Wait();
    served_ = false;
    try {
        thread_ = std::thread([this, body = std::move(body)] {
            body();
            // Queued to `waker_`, so the flag and `loop_` are touched on the GUI thread alone.
            // `loop_` is null when another event loop serves the notice before anyone waits.
            QMetaObject::invokeMethod(
                &waker_,
                [this] {
                    served_ = true;
                    if (loop_ != nullptr)
                        loop_->quit();
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        served_ = true;
        return false;
    }
    return true;
}

void WorkerThread::Wait() {
    if (!thread_.joinable())
        return;
    // Tests the flag again after each loop, as only the served notice ends the wait; by then the
    // body has returned and join() is brief.
    while (!served_) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
    thread_.join();
}

} // namespace bildorax
