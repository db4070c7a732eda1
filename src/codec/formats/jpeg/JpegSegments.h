// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application segments that carry a photo's metadata in JPEG files, as the reader finds
// them and the writer makes them: marker and the signature the payload starts with.

#include <jpeglib.h>
#include <string_view>

namespace bildorax {

inline constexpr int ExifMarker = JPEG_APP0 + 1;
inline constexpr int XmpMarker = JPEG_APP0 + 1;
inline constexpr int IptcMarker = JPEG_APP0 + 13;
inline constexpr std::string_view ExifSignature{"Exif\0\0", 6};
inline constexpr std::string_view XmpSignature{"http://ns.adobe.com/xap/1.0/\0", 29};
inline constexpr std::string_view ExtendedXmpSignature{"http://ns.adobe.com/xmp/extension/\0", 35};
inline constexpr std::string_view IptcSignature{"Photoshop 3.0\0", 14};

} // namespace bildorax
