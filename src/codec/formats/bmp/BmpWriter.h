// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>

namespace bildorax {

// Writes a 24-bit uncompressed BMP (file header, 40-byte info header, rows bottom first with
// zero padding) from top-down B,G,R rows. Returns true when every byte was handed to `out`.
bool WriteBmp(std::FILE* out, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
              std::size_t stride);

} // namespace bildorax
