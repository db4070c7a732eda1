// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateMask.h"

#include "core/TextHelpers.h"

#include <array>

namespace bildorax {
namespace {

// Renders a date mask in one scan from left to right, looking up each "%" in a table that pairs
// lower-case letters with a function reading one field of a std::tm. The first entry whose letters
// match wins, so table order decides between tokens that begin alike. Its value is padded and
// appended, and nothing is kept between calls.
struct DateToken {
    std::string_view Letters; // lower case, after the "%"
    int (*Value)(const std::tm& moment);
};

// The four-letter year stands before the two-letter one so that "%yyyy" is never read as "%yy".
const std::array<DateToken, 7> DateTokens{{
    {"yyyy", [](const std::tm& t) { return t.tm_year + 1900; }},
    {"yy", [](const std::tm& t) { return ((t.tm_year + 1900) % 100 + 100) % 100; }},
    {"mm", [](const std::tm& t) { return t.tm_mon + 1; }},
    {"dd", [](const std::tm& t) { return t.tm_mday; }},
    {"hh", [](const std::tm& t) { return t.tm_hour; }},
    {"ii", [](const std::tm& t) { return t.tm_min; }},
    {"ss", [](const std::tm& t) { return t.tm_sec; }},
}};

std::string TwoDigitsAtLeast(int value) {
    return (value >= 0 && value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

std::string RenderDateMask(std::string_view mask, const std::tm& moment) {
    std::string text;
    std::size_t i = 0;
    while (i < mask.size()) {
        const DateToken* match = nullptr;
        if (mask[i] == '%')
            for (const DateToken& token : DateTokens)
                if (LowerCase(mask.substr(i + 1, token.Letters.size())) == token.Letters) {
                    match = &token;
                    break;
                }
        // At the end of the mask substr yields fewer letters, so a cut-off token such as "%y"
        // matches nothing and is copied byte by byte.
        if (match == nullptr) {
            text.push_back(mask[i++]);
            continue;
        }
        text.append(TwoDigitsAtLeast(match->Value(moment)));
        i += 1 + match->Letters.size();
    }
    return text;
}

} // namespace bildorax
