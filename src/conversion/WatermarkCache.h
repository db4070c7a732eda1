// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The watermark of a run, read once and scaled once per output width, shared by its threads.

#include "codec/layer/ImageLayer.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace bildorax {

class WatermarkCache {
public:
    // `path` empty: the run has no watermark.
    explicit WatermarkCache(std::string path) : path_(std::move(path)) {}

    // The watermark `width` pixels across, or nullptr with the reason in `reason`.
    std::shared_ptr<const OverlayPixels> ScaledTo(std::int32_t width, std::string& reason);

private:
    const std::string path_;
    std::mutex mutex_;
    // Guarded by mutex_.
    std::shared_ptr<const OverlayPixels> read_;
    std::string failure_; // why the file did not read, once it was tried
    std::map<std::int32_t, std::shared_ptr<const OverlayPixels>> scaled_;
};

} // namespace bildorax
