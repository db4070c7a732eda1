// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file made in memory before it is written, so that a caller can look at its size first.

#include "codec/layer/ImageLayer.h"
#include "codec/layer/MemoryBudget.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace bildorax {

// Its bytes count in the calling thread's memory share while it is held, reserved as they grow.
class EncodedFile {
public:
    // Runs `encode` on a stream into this (emptied) file; 1 when all of it was made, else 0 and
    // an empty file, with the reason noted for ImageFailureReason.
    int Encode(const std::function<bool(std::FILE*)>& encode);
    // Writes the bytes as the file `name` in the open folder `folder` (or AT_FDCWD), complete
    // or not at all, never over another kind of file.
    int WriteAt(int folder, const char* name) const;
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<MemoryReservation> memory_;
    std::size_t reserved_ = 0;
    bool refused_ = false;
    static ssize_t Append(void* cookie, const char* data, std::size_t size);
};

// The file WriteImageFileAt would write, in memory, with the same level and the thread's encode
// settings, through the same limits; empty, with the reason for ImageFailureReason, when it
// cannot be made.
EncodedFile EncodeImage(Image image, FormatTag formatTag, int quality);

} // namespace bildorax
