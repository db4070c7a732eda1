// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The JPEG file a picture being written as JPEG XL was read from, for lossless recompression.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bildorax {

// The bytes of the file the picture was read from (WritingSource) when it is a JPEG that decodes
// to exactly `pixels`: no step of the run changed them. Empty otherwise, or when the budget
// cannot hold the file and a second decode of it.
std::vector<std::uint8_t> UnchangedJpegSource(const std::uint8_t* pixels, std::int32_t width,
                                              std::int32_t height, std::size_t stride);

// The JPEG without what --keep-metadata carries beyond its colour: EXIF, XMP, IPTC, other
// application segments and comments go; JFIF's, the ICC profile's and Adobe's segments, which
// say how to show the pixels, stay, and so does everything from the first scan on.
std::vector<std::uint8_t> WithoutMetadata(const std::vector<std::uint8_t>& jpeg);

} // namespace bildorax
