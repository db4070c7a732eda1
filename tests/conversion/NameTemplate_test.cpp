// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversion/NameTemplate.h"

#include <gtest/gtest.h>

namespace bildorax {
namespace {

// A photo of 2003-12-14 12:01:44 from a camera that repeats its maker in the model.
NameFacts Photo() {
    // These facts supply the values for the tokens in the tests below, which copy them and change
    // single fields.
    NameFacts facts;
    facts.SourcePath = "/fotos/2003/Dezember/IMG_0042.JPG";
    facts.Folder = "2003/Dezember";
    // Positions count from 0, while {n} counts from 1, so this one is written as 7.
    facts.Position = 6;
    facts.Taken = ParseExifDate("2003:12:14 12:01:44");
    facts.Make = "Canon";
    facts.Model = "Canon PowerShot S40";
    facts.Output = PictureSize{1600, 1200};
    return facts;
}

struct TokenCase {
    const char* Template;
    const char* Expected;
};

void PrintTo(const TokenCase& c, std::ostream* out) {
    *out << c.Template << " -> " << c.Expected;
}

class TemplateTokens : public testing::TestWithParam<TokenCase> {};

TEST_P(TemplateTokens, GiveThePhotosName) {
    TemplateError error;
    const auto pattern = ParseNameTemplate(GetParam().Template, error);
    // A refused template gives an empty optional, so the test has to stop here before the pattern
    // is dereferenced; the message shows the refused part.
    ASSERT_TRUE(pattern.has_value()) << error.Part;
    EXPECT_EQ(ComposeTemplateName(*pattern, Photo()), GetParam().Expected);
}

// {n:4} pads 7 to 0007, and a width of 1 adds nothing. {date} alone uses a fixed format without
// colons; text after the colon is a strftime format. The camera's model already starts with its
// maker, so Canon appears once, and spaces become "_". A "}" without an opening brace is plain
// text, and a leading "./" is dropped.
INSTANTIATE_TEST_SUITE_P(
    EveryToken, TemplateTokens,
    testing::Values(TokenCase{"{name}", "IMG_0042"}, TokenCase{"{ext}", "JPG"},
                    TokenCase{"{n}", "7"}, TokenCase{"{n:4}", "0007"}, TokenCase{"{n:1}", "7"},
                    TokenCase{"{date}", "2003-12-14_120144"},
                    TokenCase{"{date:%Y%m%d-%a}", "20031214-Sun"},
                    TokenCase{"{camera}", "Canon_PowerShot_S40"},
                    TokenCase{"{width}x{height}", "1600x1200"}, TokenCase{"{dir}", "2003/Dezember"},
                    TokenCase{"{dir}/{name}-{n:3}.{ext}", "2003/Dezember/IMG_0042-007.JPG"},
                    TokenCase{"{date:%Y}/{date:%m}/{name}", "2003/12/IMG_0042"},
                    TokenCase{"plain text } here", "plain text } here"},
                    TokenCase{"./{name}", "IMG_0042"}));

struct BadCase {
    const char* Template;
    TemplateProblem Problem;
    const char* Part; // named in the message
};

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.Template;
}

class BadTemplates : public testing::TestWithParam<BadCase> {};

TEST_P(BadTemplates, AreRefusedNamingThePart) {
    TemplateError error;
    EXPECT_FALSE(ParseNameTemplate(GetParam().Template, error).has_value());
    EXPECT_EQ(error.Problem, GetParam().Problem);
    EXPECT_EQ(error.Part, GetParam().Part);
}

// Token names are case sensitive, and only some take a format: {name:x} and an empty {date:} are
// unknown. The digit counts 0 and 10 are both refused. A slash belongs between two date tokens,
// not within one. A ".." written in the template is refused even after {dir}, without counting
// depth. "{dir}/" is Empty because nothing follows the last slash to name the file.
INSTANTIATE_TEST_SUITE_P(
    Refused, BadTemplates,
    testing::Values(BadCase{"{size}", TemplateProblem::UnknownToken, "{size}"},
                    BadCase{"a_{}", TemplateProblem::UnknownToken, "{}"},
                    BadCase{"{name:x}", TemplateProblem::UnknownToken, "{name:x}"},
                    BadCase{"{date:}", TemplateProblem::UnknownToken, "{date:}"},
                    BadCase{"{NAME}", TemplateProblem::UnknownToken, "{NAME}"},
                    BadCase{"{name", TemplateProblem::Unclosed, "{name"},
                    BadCase{"{n:0}", TemplateProblem::BadDigits, "{n:0}"},
                    BadCase{"{n:10}", TemplateProblem::BadDigits, "{n:10}"},
                    BadCase{"{date:%Y/%m}", TemplateProblem::SlashInDate, "{date:%Y/%m}"},
                    BadCase{"../{name}", TemplateProblem::LeavesTarget, ".."},
                    BadCase{"{dir}/../../{name}", TemplateProblem::LeavesTarget, ".."},
                    BadCase{"/tmp/{name}", TemplateProblem::LeavesTarget, "/"},
                    BadCase{"", TemplateProblem::Empty, ""},
                    BadCase{"{dir}/", TemplateProblem::Empty, ""}));

// What a file says of itself never steers the path: no "/", NUL, control byte or dot-only part
// gets through, and what is missing reads "unknown".
TEST(NameTemplate, CleansWhatTheFileSays) {
    TemplateError error;
    const auto pattern = ParseNameTemplate("{camera}/{name}", error);
    ASSERT_TRUE(pattern.has_value());
    NameFacts facts = Photo();
    // The maker consists only of dots and a slash, so nothing of it is left. In the model each run
    // of control bytes, slashes and spaces becomes a single "_", and the one at the end is
    // dropped: "Evil_Cam_II".
    facts.Make = "../..";
    facts.Model = "Evil\x01/Cam\n\x7F  II ";
    EXPECT_EQ(ComposeTemplateName(*pattern, facts), "Evil_Cam_II/IMG_0042");
    // The maker's first word is enough to count as repeated, although the full maker text is not
    // at the start of the model.
    facts.Make = "NIKON CORPORATION";
    facts.Model = "NIKON D750";
    EXPECT_EQ(ComposeTemplateName(*pattern, facts), "NIKON_D750/IMG_0042");
    // Here the model does not name the maker, so the maker is put in front.
    facts.Make = "SONY";
    facts.Model = "ILCE-7M3";
    EXPECT_EQ(ComposeTemplateName(*pattern, facts), "SONY_ILCE-7M3/IMG_0042");
    // With neither field usable the part reads "unknown" and is not left empty, which would drop a
    // folder level.
    facts.Make = "..";
    facts.Model = "";
    EXPECT_EQ(ComposeTemplateName(*pattern, facts), "unknown/IMG_0042");

    const auto sized = ParseNameTemplate("{date}_{width}", error);
    ASSERT_TRUE(sized.has_value());
    // An absent date and an absent size each give their own "unknown", and the text between the
    // tokens stays.
    facts.Taken.reset();
    facts.Output.reset();
    EXPECT_EQ(ComposeTemplateName(*sized, facts), "unknown_unknown");
}

// A source's own name may be ".." or "."; the folders of an empty {dir} are left out.
TEST(NameTemplate, NeverLeavesTheTargetFolder) {
    TemplateError error;
    const auto pattern = ParseNameTemplate("{dir}/{name}/{name}", error);
    ASSERT_TRUE(pattern.has_value());
    NameFacts facts = Photo();
    facts.SourcePath = "/fotos/...jpg"; // its name is ".."
    facts.Folder = "";
    // The empty {dir} goes together with its slash, so the path does not start at the root. The
    // folder part ".." becomes "__", while the last part, the file's name, keeps its dots.
    EXPECT_EQ(ComposeTemplateName(*pattern, facts), "__/..");
    // The template has no ".." of its own and so passes the parser. The part only becomes ".."
    // when the name "." is filled in, so the check must also be made on the composed text.
    const auto dotted = ParseNameTemplate(".{name}/x", error);
    ASSERT_TRUE(dotted.has_value());
    facts.SourcePath = "/fotos/..jpg"; // its name is "."
    EXPECT_EQ(ComposeTemplateName(*dotted, facts), "__/x");
}

// %D expands to 12/14/03 and %n to a line break, although the format itself contains no slash for
// the parser to refuse. The expanded text is therefore cleaned: slashes become "-" and the break
// becomes "_".
TEST(NameTemplate, DateFormatsMakeNoPathOrLineBreak) {
    TemplateError error;
    const auto pattern = ParseNameTemplate("{date:%D%n%H}", error);
    ASSERT_TRUE(pattern.has_value());
    EXPECT_EQ(ComposeTemplateName(*pattern, Photo()), "12-14-03_12");
}

TEST(NameTemplate, TellsWhichTokensNeedTheFile) {
    TemplateError error;
    // These tokens come from the path and the position alone, so such a name can be composed
    // without reading the image. One token from the other group is enough to turn the answer.
    EXPECT_FALSE(ParseNameTemplate("{dir}/{name}_{n:2}.{ext}", error)->NeedsFacts());
    for (const char* token : {"{date}", "{date:%Y}", "{camera}", "{width}", "{height}"})
        EXPECT_TRUE(ParseNameTemplate(token, error)->NeedsFacts()) << token;
}

// The result follows the conventions of std::tm: years count from 1900, so 2024 is 124, and months
// from 0, so February is 1. Second 60 is accepted as a leap second. The text holds no weekday, so
// it has to be worked out from the date.
TEST(NameTemplate, ReadsOnlyWholeExifDates) {
    const auto taken = ParseExifDate("2024:02:29 23:59:60");
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->tm_year, 124);
    EXPECT_EQ(taken->tm_mon, 1);
    EXPECT_EQ(taken->tm_mday, 29);
    EXPECT_EQ(taken->tm_sec, 60);
    EXPECT_EQ(taken->tm_wday, 4); // a Thursday
    // Refused are blank and all-zero dates, month 13, dashes in place of colons and a date without
    // a time. They give no value at all, so a name shows "unknown" and not a wrong date.
    for (const char* text : {"", "    :  :     :  :  ", "0000:00:00 00:00:00",
                             "2024:13:01 00:00:00", "2024-02-29 12:00:00", "2024:02:29"})
        EXPECT_FALSE(ParseExifDate(text).has_value()) << text;
}

} // namespace
} // namespace bildorax
