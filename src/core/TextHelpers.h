// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text helpers shared by the search, the naming and the window. Paths use "/" as separator.

#include <cstdint>
#include <string>
#include <string_view>

namespace bildorax {

// Lower-cases ASCII A-Z only: bytes of 128 and above are parts of UTF-8 sequences and stay.
std::string LowerCase(std::string_view text);

// The text after the last "." of the path, provided no "/" follows it; otherwise empty.
std::string_view PathExtension(std::string_view path);

// The text after the last "/" of the path; the whole path when it has none.
std::string_view FilePart(std::string_view path);

// The text with every control byte (below 0x20, and 0x7F) written as \xHH and every backslash
// doubled, so that a file name shown or logged can neither break a line nor steer a terminal,
// and the original stays recoverable. Other bytes, UTF-8 sequences included, are kept.
std::string EscapeControls(std::string_view text);

// Reads a number as typed into a field: leading blanks skipped, an optional sign, then decimal
// digits up to the first other byte. No digits give 0. Values beyond 32 bits saturate instead
// of overflowing.
std::int32_t ParseFieldNumber(std::string_view text);

} // namespace bildorax
