// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Output names built from a template of text and tokens ("{date}_{camera}_{n:4}"), read once
// when the run is set up and filled in for every image. Pure text work.

#include "codec/layer/ImageLayer.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bildorax {

enum class NameToken : std::uint8_t {
    Text,   // the piece's text as written
    Name,   // {name}: the source's name without its extension
    Ext,    // {ext}: the source's extension, as written
    Number, // {n}, {n:DIGITS}: the list number, zero-padded to at least Digits digits
    Date,   // {date}, {date:FORMAT}: when the photo was taken, by strftime
    Camera, // {camera}: EXIF Make and Model
    Width,  // {width}, {height}: the output's size
    Height,
    Dir, // {dir}: the source's folder below its folder operand
};

struct NamePiece {
    NameToken Token = NameToken::Text;
    std::string Text; // the text, or the date's format
    int Digits = 0;
    friend bool operator==(const NamePiece&, const NamePiece&) = default;
};

struct NameTemplate {
    std::vector<NamePiece> Pieces;

    bool Uses(NameToken token) const;
    // The picture's size or its EXIF must be read before the name is known.
    bool NeedsFacts() const;
};

enum class TemplateProblem : std::uint8_t {
    None,
    Empty,        // no name at all, or nothing after the last "/"
    UnknownToken, // Part is the token
    Unclosed,     // Part is the text from the "{" on
    BadDigits,    // {n:X} with X not 1 to 9
    SlashInDate,  // a date format that would make folders
    LeavesTarget, // Part is ".." or "/": the name could reach outside the target folder
};

struct TemplateError {
    TemplateProblem Problem = TemplateProblem::None;
    std::string Part;
};

// The template of `text`, or what is wrong with it.
std::optional<NameTemplate> ParseNameTemplate(std::string_view text, TemplateError& error);

inline constexpr const char* DefaultDateFormat = "%Y-%m-%d_%H%M%S";

// What an image's name is made of.
struct NameFacts {
    std::string_view SourcePath;
    std::string_view Folder; // below its folder operand, without a trailing "/"; may be empty
    std::int32_t Position = 0;
    std::optional<std::tm> Taken; // nullopt: unknown
    std::string Make;
    std::string Model;
    std::optional<PictureSize> Output; // nullopt: unknown
};

// The name below the target folder, without the extension. Texts from the file (EXIF) are
// cleaned: only letters, digits, "-", "+" and "." stay, anything else becomes "_", so that no
// "/", NUL or control byte becomes part of a path; an unknown value reads "unknown". Empty and
// "." folder parts are left out, and a ".." one (from a source's name) becomes "__": no name
// leaves the target folder.
std::string ComposeTemplateName(const NameTemplate& pattern, const NameFacts& facts);

// EXIF's "YYYY:MM:DD HH:MM:SS"; nullopt for anything else, blanks and zeros included.
std::optional<std::tm> ParseExifDate(std::string_view text);

} // namespace bildorax
