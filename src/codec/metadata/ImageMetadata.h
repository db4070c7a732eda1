// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a photo file says beside its pixels: how the picture is turned, its colour profile and
// the metadata blocks that --keep-metadata carries into the written file.

#include <cstdint>
#include <vector>

namespace bildorax {

using MetadataBytes = std::vector<std::uint8_t>;

struct ImageMetadata {
    // EXIF/TIFF orientation of the stored pixels, 1 (upright) to 8.
    int Orientation = 1;
    MetadataBytes Icc;  // an embedded ICC profile, as stored
    MetadataBytes Exif; // the EXIF block from its byte order mark on
    MetadataBytes Xmp;  // the XMP packet
    MetadataBytes Iptc; // Photoshop image resources (JPEG APP13 after "Photoshop 3.0\0")

    bool HasBlocks() const {
        return !Icc.empty() || !Exif.empty() || !Xmp.empty() || !Iptc.empty();
    }
};

} // namespace bildorax
