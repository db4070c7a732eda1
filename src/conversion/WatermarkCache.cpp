// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatermarkCache.h"

namespace bildorax {

// Hands out one shared overlay per width under a single lock, held during reading and scaling too,
// so threads wanting the same width wait for it instead of repeating the work.
std::shared_ptr<const OverlayPixels> WatermarkCache::ScaledTo(std::int32_t width,
                                                              std::string& reason) {
    const std::lock_guard lock(mutex_);
    if (const auto found = scaled_.find(width); found != scaled_.end())
        return found->second;
    // A failed read leaves failure_ set, so later calls report it without trying the file again.
    if (!read_ && failure_.empty()) {
        read_ = ReadOverlay(path_.c_str());
        if (!read_)
            failure_ = "cannot read the watermark: " + ImageFailureReason();
    }
    if (!read_) {
        reason = failure_;
        return nullptr;
    }
    // A failed scaling is not stored; the next call for that width tries again.
    auto scaled = ScaleOverlay(*read_, width);
    if (!scaled) {
        reason = "cannot scale the watermark to a width of " + std::to_string(width);
        return nullptr;
    }
    return scaled_[width] = std::move(scaled);
}

} // namespace bildorax
