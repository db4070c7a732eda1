// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry for the EXIF block reader: every input is taken as a block, searched for the
// numbers the layer reads and patches, and patched where one is found.

#include "codec/metadata/ExifBlock.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bildorax;
    // A copy of exactly the input's size, so the sanitizer sees any read or write past it.
    std::vector<std::uint8_t> block(data, data + size);
    const ExifBlock exif(block.data(), block.size());
    for (const ExifDirectory directory : {ExifDirectory::Image, ExifDirectory::Camera})
        for (const std::uint16_t tag : {ExifOrientationTag, ExifImageWidthTag, ExifImageLengthTag,
                                        ExifPixelXDimensionTag, ExifPixelYDimensionTag})
            if (const auto number = exif.FindNumber(directory, tag))
                PatchExifNumber(block.data(), exif.BigEndian(), *number, 1);
    const int orientation = ExifOrientation(block.data(), block.size());
    if (orientation < 1 || orientation > 8)
        __builtin_trap();
    return 0;
}
