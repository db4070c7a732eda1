// SPDX-License-Identifier: GPL-3.0-or-later
#include "JsonText.h"

#include <cstdint>
#include <cstdio>

namespace bildorax {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0 when it is not one:
// overlong forms, surrogates and code points above U+10FFFF are not valid.
std::size_t Utf8Length(std::string_view text) {
    // `text` must not be empty, as the first byte is read unchecked.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte's range depends on the lead: after E0, 80 to 9F would be overlong,
        // and after ED, A0 to BF would be a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0, 80 to 8F would be overlong; after F4, 90 and above would pass U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

void AppendEscape(std::string& json, const char* format, unsigned value) {
    // Both formats used give six characters, which with the closing zero take seven of the eight
    // bytes.
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    json.append(escape);
}

} // namespace

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8Length(text.substr(i));
        if (length == 0) {
            AppendEscape(json, "\\udc%02x", byte);
            ++i;
            continue;
        }
        // Testing the first byte is enough, since the lead of a longer sequence is at least C2 and
        // fails both tests.
        if (byte == '"' || byte == '\\') {
            json.push_back('\\');
            json.push_back(static_cast<char>(byte));
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendEscape(json, "\\u%04x", byte);
        } else {
            json.append(text.substr(i, length));
        }
        i += length;
    }
    json.push_back('"');
    return json;
}

} // namespace bildorax
