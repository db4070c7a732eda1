// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/jxl/JpegSource.h"

#include "codec/layer/CodecTables.h"
#include "codec/layer/FileBytes.h"
#include "codec/layer/MemoryBudget.h"
#include "codec/layer/PixelBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

// Finds out whether the pixels to be written still match a JPEG on disk, and strips segments from
// such a JPEG. The file is opened, checked for its leading bytes, and read whole into memory.
// Those bytes are then probed, decoded and compared with the caller's pixels. Any step that fails
// gives an empty vector, which the lossless encoder takes as the sign to code the pixels instead.
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

// Opening never waits: what stands at the source's path now may be a FIFO.
FilePtr OpenJpeg(const char* path, std::uint64_t& size) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    std::FILE* file = nullptr;
    // After fdopen succeeds the stream owns the descriptor and fclose closes it; on every other
    // path it must be closed here.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (file = fdopen(fd, "rb")) != nullptr)
        size = static_cast<std::uint64_t>(info.st_size);
    else
        close(fd);
    unsigned char head[3];
    if (file != nullptr && (std::fread(head, 1, 3, file) != 3 || head[0] != 0xFF ||
                            head[1] != 0xD8 || head[2] != 0xFF)) {
        std::fclose(file);
        return nullptr;
    }
    return FilePtr(file);
}

// Compares row by row because the two strides may differ; bytes past 3 x width are padding and
// don't count.
bool SamePixels(const PixelBuffer& decoded, const std::uint8_t* pixels, std::size_t stride) {
    for (std::int32_t y = 0; y < decoded.height(); ++y)
        if (std::memcmp(decoded.data() + decoded.stride() * std::size_t(y),
                        pixels + stride * std::size_t(y), 3 * std::size_t(decoded.width())) != 0)
            return false;
    return true;
}

} // namespace

std::vector<std::uint8_t> UnchangedJpegSource(const std::uint8_t* pixels, std::int32_t width,
                                              std::int32_t height, std::size_t stride) {
    std::uint64_t size = 0;
    const FilePtr file = OpenJpeg(WritingSource(), size);
    if (!file || size > MaxImageBytes)
        return {};
    const MemoryReservation memory = ReserveDecoderMemory(size, 0);
    if (!memory)
        return {};
    // OpenJpeg has already consumed the first three bytes.
    std::rewind(file.get());
    std::vector<std::uint8_t> bytes = ReadUpTo(file.get(), size);
    // Decoding from the memory copy ties the comparison to the very bytes returned, even if the
    // file on disk changes meanwhile.
    const FilePtr copy(fmemopen(bytes.data(), bytes.size(), "rb"));
    const ImageDecoder* reader = copy ? ProbeReader(copy.get(), nullptr) : nullptr;
    if (reader == nullptr)
        return {};
    // SamePixels walks the caller's rows by the decoded size, so the sizes must agree first.
    if (reader->ProbedWidth() != width || reader->ProbedHeight() != height) {
        reader->Release();
        return {};
    }
    PixelBuffer decoded = PixelBuffer::Allocate(width, height);
    if (!decoded) {
        reader->Release();
        return {};
    }
    reader->Decode(decoded.data(), decoded.stride());
    // Decode reports no result, so the comparison alone decides.
    return SamePixels(decoded, pixels, stride) ? bytes : std::vector<std::uint8_t>();
}

std::vector<std::uint8_t> WithoutMetadata(const std::vector<std::uint8_t>& jpeg) {
    constexpr std::uint8_t Jfif = 0xE0, Icc = 0xE2, Adobe = 0xEE, Comment = 0xFE;
    std::vector<std::uint8_t> kept(jpeg.begin(),
                                   jpeg.begin() + std::min<std::size_t>(2, jpeg.size()));
    std::size_t at = kept.size();
    for (; at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA;) {
        const std::uint8_t marker = jpeg[at + 1];
        // The length counts its own two bytes but not the marker: 0x00 0x10 at offset 2 gives 2 +
        // 2 + 16 = 20. A length running past the file is cut to its end.
        const std::size_t end =
            std::min(jpeg.size(), at + 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]));
        // Segments are judged by marker alone, not by their content.
        if (!((marker >= 0xE0 && marker <= 0xEF && marker != Jfif && marker != Icc &&
               marker != Adobe) ||
              marker == Comment))
            kept.insert(kept.end(), jpeg.begin() + std::ptrdiff_t(at),
                        jpeg.begin() + std::ptrdiff_t(end));
        at = end;
    }
    // Whatever stopped the loop, the rest is copied unparsed.
    kept.insert(kept.end(), jpeg.begin() + std::ptrdiff_t(at), jpeg.end());
    return kept;
}

} // namespace bildorax
