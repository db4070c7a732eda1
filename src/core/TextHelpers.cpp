// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextHelpers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace bildorax {

// Byte-wise helpers for paths, shown text and typed numbers; they keep no state and do not consult
// the locale. The two path helpers return views into the caller's text, so that text has to
// outlive the result.
std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return lower;
}

std::string_view PathExtension(std::string_view path) {
    const auto dot = path.rfind('.');
    // A dot in a folder name is no extension: "a.b/c" gives nothing, while "c.tar.gz" gives "gz".
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return {};
    return path.substr(dot + 1);
}

std::string_view FilePart(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string EscapeControls(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes of 128 and above would be negative, count as below 0x20 and
        // be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            escaped += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            escaped += "\\x";
            // High digit first: a line feed, 0x0A, becomes \x0A.
            escaped += Hex[byte >> 4];
            escaped += Hex[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::int32_t ParseFieldNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // Accumulate in 64 bits and stop growing at the 32-bit bound, so any length of digits is
    // safe.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(limit, value * 10 + (text[i] - '0'));
    // The bound is 2147483648, one more than the largest positive result, since its negative still
    // fits: "-9999999999" gives -2147483648 and "9999999999" gives 2147483647.
    if (negative)
        return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(std::min(value, limit - 1));
}

} // namespace bildorax
