// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Building binary fixtures byte by byte.

#include <cstdint>
#include <vector>

namespace bildorax::test {

// Appends the `count` low bytes of `value`, lowest first.
inline void AppendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Overwrites `count` bytes at `at` with `value`, lowest first.
inline void PatchLittleEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value,
                              int count) {
    for (int i = 0; i < count; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace bildorax::test
