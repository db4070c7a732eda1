// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop program's shared state: the two folders, the format table and what the GUI thread
// and the one running worker share. The user's settings live in the controls, not here.

#include "core/FormatTable.h"
#include "core/RunToken.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace bildorax {

// The search's status line: replaced whole by the worker and copied whole by the wait window,
// so the reader never sees half a text.
class StatusLine {
public:
    void Set(std::string text) {
        const std::lock_guard lock(mutex_);
        text_ = std::move(text);
    }
    std::string Get() const {
        const std::lock_guard lock(mutex_);
        return text_;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

struct AppState {
    std::string SourceDirectory; // ends with "/" whenever it is not empty
    std::string TargetDirectory; // ends with "/" whenever it is not empty
    FormatTable Formats{};
    RunToken WorkerHandle;
    std::atomic<std::int32_t> ProgressPermille{0};
    StatusLine StatusText;
};

} // namespace bildorax
