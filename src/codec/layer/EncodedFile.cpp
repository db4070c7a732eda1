// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/EncodedFile.h"

#include "codec/layer/AtomicFile.h"
#include "codec/layer/ImageFailure.h"

#include <algorithm>

namespace bildorax {
namespace {

// The first reservation; each further one doubles what the file holds, so that a large file
// takes few reservations and never more than twice its size.
constexpr std::size_t FirstReservation = std::size_t{64} << 10;

} // namespace

// The stream's write callback: `cookie` is the EncodedFile that Encode opened the stream on, and
// budget is reserved before the bytes grow.
ssize_t EncodedFile::Append(void* cookie, const char* data, std::size_t size) {
    auto& file = *static_cast<EncodedFile*>(cookie);
    if (file.bytes_.size() + size > file.reserved_) {
        // With 64 KiB reserved and 60 KiB held, 10 KiB more reserves another 64 KiB; a single 200
        // KiB write reserves its own size, so it fits in one step.
        const std::size_t more = std::max({size, file.reserved_, FirstReservation});
        MemoryReservation memory = MemoryReservation::Take(more);
        if (!memory) {
            file.refused_ = true;
            // Zero is how a cookie stream learns that the write failed; refused_ lets Encode tell
            // a refused reservation from a failing encoder.
            return 0;
        }
        file.reserved_ += more;
        file.memory_.push_back(std::move(memory));
        file.bytes_.reserve(file.reserved_);
    }
    file.bytes_.insert(file.bytes_.end(), data, data + size);
    return static_cast<ssize_t>(size);
}

int EncodedFile::Encode(const std::function<bool(std::FILE*)>& encode) {
    *this = EncodedFile();
    std::FILE* out = fopencookie(this, "w", {nullptr, &EncodedFile::Append, nullptr, nullptr});
    if (out == nullptr) {
        NoteImageFailure(MemoryLimitFailure);
        return 0;
    }
    bool ok = encode(out);
    // The flush comes before ferror because buffered bytes reach Append only then. Each call
    // stands left of its `&& ok`, so the stream is flushed and closed even after `encode` has
    // failed.
    ok = std::fflush(out) == 0 && ok && !std::ferror(out);
    ok = std::fclose(out) == 0 && ok;
    if (ok && !refused_)
        return 1;
    NoteImageFailure(refused_ ? MemoryLimitFailure : "cannot encode the picture");
    *this = EncodedFile();
    return 0;
}

int EncodedFile::WriteAt(int folder, const char* name) const {
    return WriteFileAtomicallyAt(folder, name, [this](std::FILE* out) {
        return std::fwrite(bytes_.data(), 1, bytes_.size(), out) == bytes_.size();
    });
}

} // namespace bildorax
