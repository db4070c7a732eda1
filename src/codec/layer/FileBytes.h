// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Copying part of an open file into memory, for the readers that decode from a copy.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace bildorax {

// The bytes from the file's current position to its end, but at most `limit` of them. Empty when
// the file cannot be measured or read. The copy is allocated once, at its final size.
std::vector<std::uint8_t> ReadUpTo(std::FILE* file, std::uint64_t limit);

} // namespace bildorax
