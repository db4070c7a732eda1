// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/FileBytes.h"

#include <algorithm>
#include <exception>

namespace bildorax {

// Measures what is left of the file by seeking to its end and back, then copies at most `limit`
// bytes, so the stream has to be seekable. With 1000 bytes left and a limit of 300, it returns
// 300.
std::vector<std::uint8_t> ReadUpTo(std::FILE* file, std::uint64_t limit) {
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return {};
    const long end = std::ftell(file);
    if (end < start || std::fseek(file, start, SEEK_SET) != 0)
        return {};
    const std::uint64_t wanted = std::min<std::uint64_t>(limit, end - start);
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(wanted);
    } catch (const std::exception&) {
        return {};
    }
    // A short read cuts the vector down to the bytes that arrived.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    return bytes;
}

} // namespace bildorax
