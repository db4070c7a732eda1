// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionSetters.h"

#include "core/TextHelpers.h"

#include <array>

namespace bildorax {

// The text names the accepted form only and is put into the message that Size builds through
// Invalid. LongEdge and ShortEdge leave the switch and share the final return, because they take
// one number where the other rules take two sides. The switch has no default, so a rule added to
// SizeRule without a case here would silently get the one-number text.
QString SizeExpected(SizeRule sizing) {
    switch (sizing) {
    case SizeRule::Percent:
        return BatchText::tr("W or WxH, percent above 0");
    case SizeRule::Pixels:
    case SizeRule::Fit:
    case SizeRule::Cover:
        return BatchText::tr("WxH, pixels above 0 within the image size limit");
    case SizeRule::LongEdge:
    case SizeRule::ShortEdge:
        break;
    }
    return BatchText::tr("N, pixels above 0 within the image size limit");
}
namespace {

inline constexpr int MaxShards = 1000000;

// Looks up a named choice for Type and Format. As in every setter here, an empty string means
// success and anything else is the message for the user. The index is written only after the
// lookup succeeds, so a wrong name leaves the earlier choice in place.
std::string Entry(OptionState& state, const BatchOption& option, const ComboNames& names,
                  const QString& expected, std::string_view value, int& index) {
    const int entry = NamedEntry(state.Table, names, value);
    if (entry == NoEntry)
        return Invalid(option.Long, value, expected);
    index = entry;
    return {};
}

} // namespace

std::string Type(OptionState& state, const BatchOption& option, std::string_view value) {
    // Set before the name is looked up, so it records that the option was given even when its
    // value turns out to be wrong.
    state.SearchChosen = true;
    return Entry(state, option, TypeNames,
                 BatchText::tr("all, bmp, jpeg, png, tiff, tga, heif, avif, webp, raw, gif or jxl"),
                 value, state.Options.Search.TypeIndex);
}

std::string NoSubfolders(OptionState& state, const BatchOption&, std::string_view) {
    state.SearchChosen = true;
    state.Options.Search.Subfolders = false;
    return {};
}

std::string Format(OptionState& state, const BatchOption& option, std::string_view value) {
    return Entry(state, option, FormatNames,
                 BatchText::tr("keep, bmp, jpeg, png, webp, avif or jxl"), value,
                 state.Options.Conversion.TargetIndex);
}

// Serves both the --level and the --quality row of the option table and tells them apart by
// option.Long, so renaming --level in the table needs the same change here.
std::string QualityOrLevel(OptionState& state, const BatchOption& option, std::string_view value) {
    const bool level = std::string_view(option.Long) == "--level";
    ConversionSettings& c = state.Options.Conversion;
    // Each option tests the other one's flag, so repeating the same option is allowed and the
    // later value wins. After --level 7, --quality 80 is refused because LevelGiven is set.
    if (level ? state.QualityGiven : state.LevelGiven)
        return BatchText::Utf8(BatchText::tr("%1 and %2 cannot be combined")
                                   .arg(QStringLiteral("--level"), QStringLiteral("--quality")));
    if (!level) {
        // Set before the number is checked, whereas LevelGiven is set only once the level has been
        // accepted.
        state.QualityGiven = true;
        return EncodeNumber<&EncodeSettings::Quality, 1, 100>(state, option, value);
    }
    if (!ParseNumber(value, 0, 10, c.JpegLevel))
        return Invalid(option.Long, value, BatchText::tr("%1 to %2").arg(0).arg(10));
    // A quality read before, in an earlier layer, gives way to the level.
    c.Encoding.Quality = 0;
    // With --level 4 after an earlier layer's quality of 85, JpegLevel is 4, Quality is 0 and this
    // flag is true. 0 lies outside the 1 to 100 that --quality accepts, so it cannot be mistaken
    // for a given quality.
    c.LevelChosen = true;
    state.LevelGiven = true;
    return {};
}

std::string Subsampling(OptionState& state, const BatchOption& option, std::string_view value) {
    // The value is compared as text, so only the exact spellings pass: "422" is stored as the
    // number 422, while "0422" is refused.
    for (const int kind : {420, 422, 444})
        if (value == std::to_string(kind)) {
            state.Options.Conversion.Encoding.Subsampling = kind;
            return {};
        }
    return Invalid(option.Long, value, BatchText::tr("420, 422 or 444"));
}

std::string PngEffort(OptionState& state, const BatchOption& option, std::string_view value) {
    const std::string effort = LowerCase(value);
    if (effort != "normal" && effort != "max")
        return Invalid(option.Long, value, BatchText::tr("normal or max"));
    // Both words assign the field, so a later "normal" takes back an earlier "max". Case does not
    // matter: "MAX" is lowered to "max" and gives true.
    state.Options.Conversion.PngEffortMax = effort == "max";
    return {};
}

std::string RawMode(OptionState& state, const BatchOption& option, std::string_view value) {
    static constexpr std::array<std::pair<std::string_view, RawPixels>, 3> modes{{
        {"auto", RawPixels::Auto},
        {"full", RawPixels::Full},
        {"preview", RawPixels::Preview},
    }};
    state.NamingChosen = true;
    // Only the value is lowered, so the names in the array must stay in lower case to be found.
    for (const auto& [name, mode] : modes)
        if (LowerCase(value) == name) {
            state.Options.Conversion.Raw = mode;
            return {};
        }
    return Invalid(option.Long, value, BatchText::tr("full, preview or auto"));
}

// Writes the same Naming field as NameTemplateOption, so whichever of the two options is applied
// last decides the mode. Choosing a mode here does not clear a template stored earlier.
std::string Naming(OptionState& state, const BatchOption& option, std::string_view value) {
    static constexpr std::array<std::pair<std::string_view, NamingMode>, 3> modes{{
        {"keep", NamingMode::KeepName},
        {"append", NamingMode::AppendText},
        {"number", NamingMode::NewName},
    }};
    state.NamingChosen = true;
    for (const auto& [name, mode] : modes)
        if (LowerCase(value) == name) {
            state.Options.Conversion.Naming = mode;
            return {};
        }
    return Invalid(option.Long, value, BatchText::tr("keep, append or number"));
}

std::string NameTemplateOption(OptionState& state, const BatchOption& option,
                               std::string_view value) {
    TemplateError error;
    std::optional<NameTemplate> pattern = ParseNameTemplate(value, error);
    // The mode and the parsed template are set together and only on success, so Template mode is
    // never chosen here without its pattern. On failure the settings stay as they were and the
    // error is turned into a message below.
    if (pattern) {
        state.Options.Conversion.Naming = NamingMode::Template;
        state.Options.Conversion.Template = std::move(*pattern);
        return {};
    }
    const QString part = Quoted(error.Part);
    QString problem;
    switch (error.Problem) {
    case TemplateProblem::UnknownToken:
        problem = BatchText::tr("'%1' is not one of {name}, {ext}, {n}, {n:DIGITS}, {date}, "
                                "{date:FORMAT}, {camera}, {width}, {height} and {dir}")
                      .arg(part);
        break;
    case TemplateProblem::Unclosed:
        problem = BatchText::tr("'%1' has no closing '}'").arg(part);
        break;
    case TemplateProblem::BadDigits:
        problem = BatchText::tr("'%1': {n:DIGITS} takes 1 to 9 digits").arg(part);
        break;
    case TemplateProblem::SlashInDate:
        // Only %1 is a placeholder for arg; %Y and %m have no digit after the percent sign and
        // reach the user unchanged.
        problem = BatchText::tr("'%1': a date format makes no folders; write {date:%Y}/{date:%m}")
                      .arg(part);
        break;
    case TemplateProblem::LeavesTarget:
        problem = BatchText::tr("'%1' would lead outside TARGET_DIR").arg(part);
        break;
    // These two share a message that quotes the whole value instead of error.Part. Listing None as
    // well means that problem gets a text for every listed case.
    case TemplateProblem::Empty:
    case TemplateProblem::None:
        problem = BatchText::tr("'%1' leaves the file name empty").arg(Quoted(value));
        break;
    }
    // Both arguments go into a single arg call, which replaces %1 and %2 in one pass. Chained
    // calls could take a "%2" inside the inserted text for a placeholder, and name templates often
    // contain percent signs.
    return BatchText::Utf8(QString("%1: %2").arg(Quoted(option.Long), problem));
}

std::string Jobs(OptionState& state, const BatchOption& option, std::string_view value) {
    if (!ParseNumber(value, 1, MaxJobs, state.Options.Conversion.Jobs))
        return Invalid(option.Long, value, BatchText::tr("%1 to %2").arg(1).arg(MaxJobs));
    return {};
}

std::string Log(OptionState& state, const BatchOption&, std::string_view value) {
    // Only the exact lower-case word switches the log off, by storing an empty path. A file of
    // that name can still be chosen as "./none".
    state.Options.Conversion.ErrorLogPath = value == "none" ? std::string() : std::string(value);
    return {};
}

// Below the largest row of pixels no picture could be read at all.
std::string MemoryLimit(OptionState& state, const BatchOption& option, std::string_view value) {
    // The lower bound is 1 shifted left by 20, which is 1048576 bytes, the 1M named in the
    // message; the two must change together.
    if (!ParseByteSize(value, std::uint64_t{1} << 20, state.Options.MemoryLimit))
        return Invalid(option.Long, value,
                       BatchText::tr("a size such as 2G, 1500M or 800000K, at least 1M"));
    return {};
}

std::string Shard(OptionState& state, const BatchOption& option, std::string_view value) {
    if (!ParseShard(value, MaxShards, state.Options.Conversion.Shard))
        return Invalid(option.Long, value, BatchText::tr("K/N with 1 <= K <= N"));
    return {};
}

} // namespace bildorax
