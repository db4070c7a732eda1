// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the primary item of a HEIF file is, read from its boxes, for files that libheif refuses
// to open: their failure then names the codec this build lacks.

#include <cstdio>
#include <string>

namespace bildorax {

// The four-character item type of the file's primary image ("hvc1", "av01", "j2k1", …); empty
// when the boxes do not say.
std::string PrimaryItemType(std::FILE* file);

inline constexpr const char* UndecodableCodecStart =
    "this build cannot decode the HEIF image's codec: ";

// The failure reason for an item type that libheif cannot decode here; empty for the types it
// decodes and for an unknown primary item.
std::string UndecodableCodecFailure(const std::string& itemType);

} // namespace bildorax
