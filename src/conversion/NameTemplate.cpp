// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameTemplate.h"

#include "OutputNaming.h"
#include "core/TextHelpers.h"

#include <algorithm>
#include <array>
#include <utility>

namespace bildorax {
namespace {

constexpr std::array<std::pair<std::string_view, NameToken>, 8> TokenNames{{
    {"name", NameToken::Name},
    {"ext", NameToken::Ext},
    {"n", NameToken::Number},
    {"date", NameToken::Date},
    {"camera", NameToken::Camera},
    {"width", NameToken::Width},
    {"height", NameToken::Height},
    {"dir", NameToken::Dir},
}};

constexpr std::string_view Unknown = "unknown";

// The piece of the token written between the braces, or the problem with it.
TemplateProblem ReadToken(std::string_view inside, NamePiece& piece) {
    const auto colon = inside.find(':');
    const std::string_view name = inside.substr(0, colon);
    const auto known = std::find_if(TokenNames.begin(), TokenNames.end(),
                                    [&](const auto& entry) { return entry.first == name; });
    if (known == TokenNames.end() || name.empty())
        return TemplateProblem::UnknownToken;
    piece.Token = known->second;
    if (colon == std::string_view::npos) {
        if (piece.Token == NameToken::Date)
            piece.Text = DefaultDateFormat;
        return TemplateProblem::None;
    }
    const std::string_view argument = inside.substr(colon + 1);
    if (piece.Token == NameToken::Number) {
        if (argument.size() != 1 || argument[0] < '1' || argument[0] > '9')
            return TemplateProblem::BadDigits;
        piece.Digits = argument[0] - '0';
        return TemplateProblem::None;
    }
    if (piece.Token != NameToken::Date || argument.empty())
        return TemplateProblem::UnknownToken;
    if (argument.find('/') != std::string_view::npos)
        return TemplateProblem::SlashInDate;
    piece.Text = argument;
    return TemplateProblem::None;
}

// Literal ".." parts and a leading "/" reach outside the target folder whatever the tokens
// give; an empty last part leaves nothing to name the file by.
TemplateError CheckParts(std::string_view text) {
    if (text.starts_with('/'))
        return {TemplateProblem::LeavesTarget, "/"};
    std::size_t start = 0;
    for (std::size_t slash = text.find('/');; slash = text.find('/', start)) {
        const std::string_view part = text.substr(start, slash - start);
        if (part == "..")
            return {TemplateProblem::LeavesTarget, ".."};
        if (slash == std::string_view::npos)
            return part.empty() ? TemplateError{TemplateProblem::Empty, {}} : TemplateError{};
        start = slash + 1;
    }
}

// Keeps what is safe in any file name and any shell word.
std::string Cleaned(std::string_view text) {
    std::string cleaned;
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
        if (kept)
            cleaned.push_back(c);
        else if (!cleaned.empty() && cleaned.back() != '_')
            cleaned.push_back('_');
    }
    // A leading dot would hide the file; trailing underscores are what was left of blanks.
    const auto first = cleaned.find_first_not_of("._");
    if (first == std::string::npos)
        return {};
    cleaned.erase(0, first);
    cleaned.erase(cleaned.find_last_not_of('_') + 1);
    return cleaned;
}

// Many cameras repeat the maker in the model ("Canon", "Canon EOS 5D"): it is said once.
std::string Camera(const NameFacts& facts) {
    const std::string make = Cleaned(facts.Make);
    const std::string model = Cleaned(facts.Model);
    const std::string maker = make.substr(0, make.find('_'));
    if (make.empty() || (!model.empty() && LowerCase(model).starts_with(LowerCase(maker))))
        return model.empty() ? std::string(Unknown) : model;
    return model.empty() ? make : make + "_" + model;
}

std::string Date(const NamePiece& piece, const NameFacts& facts) {
    if (!facts.Taken)
        return std::string(Unknown);
    std::array<char, 256> text{};
    const std::size_t length =
        std::strftime(text.data(), text.size(), piece.Text.c_str(), &*facts.Taken);
    std::string date(text.data(), length);
    // A format's own conversions may still give "/" (%D) or a line break (%n).
    for (char& c : date)
        if (c == '/')
            c = '-';
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    return date;
}

std::string Number(std::int32_t position, int digits) {
    std::string number = std::to_string(std::int64_t{position} + 1);
    if (number.size() < static_cast<std::size_t>(digits))
        number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
    return number;
}

std::string Side(const NameFacts& facts, bool width) {
    if (!facts.Output)
        return std::string(Unknown);
    return std::to_string(width ? facts.Output->Width : facts.Output->Height);
}

std::string Value(const NamePiece& piece, const NameFacts& facts) {
    switch (piece.Token) {
    case NameToken::Text:
        return piece.Text;
    case NameToken::Name:
        return std::string(SourceStem(facts.SourcePath));
    case NameToken::Ext:
        return std::string(PathExtension(facts.SourcePath));
    case NameToken::Number:
        return Number(facts.Position, piece.Digits);
    case NameToken::Date:
        return Date(piece, facts);
    case NameToken::Camera:
        return Camera(facts);
    case NameToken::Width:
        return Side(facts, true);
    case NameToken::Height:
        return Side(facts, false);
    case NameToken::Dir:
        return std::string(facts.Folder);
    }
    return {};
}

// Empty and "." folder parts dropped, ".." ones made harmless. The last part is the file's: with
// the extension added it is never "." or "..", and it is kept even when empty, as the source's
// own empty name would be.
std::string SafeParts(std::string_view name) {
    std::string safe;
    std::size_t start = 0;
    for (std::size_t slash = name.find('/'); slash != std::string_view::npos;
         slash = name.find('/', start)) {
        const std::string_view part = name.substr(start, slash - start);
        if (part == "..")
            safe.append("__/");
        else if (!part.empty() && part != ".")
            safe.append(part).push_back('/');
        start = slash + 1;
    }
    return safe.append(name.substr(start));
}

} // namespace

bool NameTemplate::Uses(NameToken token) const {
    return std::any_of(Pieces.begin(), Pieces.end(),
                       [&](const NamePiece& piece) { return piece.Token == token; });
}

bool NameTemplate::NeedsFacts() const {
    return Uses(NameToken::Date) || Uses(NameToken::Camera) || Uses(NameToken::Width) ||
           Uses(NameToken::Height);
}

std::optional<NameTemplate> ParseNameTemplate(std::string_view text, TemplateError& error) {
    error = {};
    NameTemplate pattern;
    for (std::size_t at = 0; at < text.size();) {
        const auto open = text.find('{', at);
        if (open != at) {
            pattern.Pieces.push_back({NameToken::Text, std::string(text.substr(at, open - at))});
            if (open == std::string_view::npos)
                break;
        }
        const auto close = text.find('}', open);
        if (close == std::string_view::npos) {
            error = {TemplateProblem::Unclosed, std::string(text.substr(open))};
            return std::nullopt;
        }
        NamePiece piece;
        const std::string_view token = text.substr(open, close + 1 - open);
        if (const TemplateProblem problem = ReadToken(token.substr(1, token.size() - 2), piece);
            problem != TemplateProblem::None) {
            error = {problem, std::string(token)};
            return std::nullopt;
        }
        pattern.Pieces.push_back(std::move(piece));
        at = close + 1;
    }
    // Tokens hold no "/" of their own (a date format with one is refused above), so the parts
    // between the template's slashes are the name's folder parts as far as its text goes.
    error = CheckParts(text);
    if (error.Problem != TemplateProblem::None)
        return std::nullopt;
    return pattern;
}

std::string ComposeTemplateName(const NameTemplate& pattern, const NameFacts& facts) {
    std::string name;
    for (const NamePiece& piece : pattern.Pieces)
        name.append(Value(piece, facts));
    return SafeParts(name);
}

std::optional<std::tm> ParseExifDate(std::string_view text) {
    // "YYYY:MM:DD HH:MM:SS": the positions of the separators and the digits.
    constexpr std::string_view Shape = "dddd:dd:dd dd:dd:dd";
    if (text.size() < Shape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < Shape.size(); ++i)
        if (Shape[i] == 'd' ? text[i] < '0' || text[i] > '9' : text[i] != Shape[i])
            return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = 0; i < digits; ++i)
            value = 10 * value + (text[at + i] - '0');
        return value;
    };
    std::tm taken{};
    taken.tm_year = number(0, 4) - 1900;
    taken.tm_mon = number(5, 2) - 1;
    taken.tm_mday = number(8, 2);
    taken.tm_hour = number(11, 2);
    taken.tm_min = number(14, 2);
    taken.tm_sec = number(17, 2);
    if (number(0, 4) == 0 || taken.tm_mon < 0 || taken.tm_mon > 11 || taken.tm_mday < 1 ||
        taken.tm_mday > 31 || taken.tm_hour > 23 || taken.tm_min > 59 || taken.tm_sec > 60)
        return std::nullopt;
    // The weekday and the day of the year, for %a and %j; the time stays as the camera said.
    std::tm normal = taken;
    normal.tm_hour = 12; // a leap second must not make it the next day
    normal.tm_min = normal.tm_sec = 0;
    if (timegm(&normal) != -1) {
        taken.tm_wday = normal.tm_wday;
        taken.tm_yday = normal.tm_yday;
    }
    return taken;
}

} // namespace bildorax
