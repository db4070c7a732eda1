// SPDX-License-Identifier: GPL-3.0-or-later
// What bildorax-batch says before it converts anything: the dry run, usage errors, the help, in
// the locale's language.

#include "BatchCommand.h"

#include <QStringList>

namespace bildorax {
namespace {

using namespace test;

// A second BytheWater.jpg in Urlaub makes two sources claim the name BytheWater.bmp in one target
// folder, since --naming keep adds nothing to tell them apart. The listing has to give the name to
// one of them and show "-" for the other, and leave the target and working folders empty.
TEST_F(BatchCommand, DryRunListsFullPathsAndWritesNothing) {
    fs::copy_file(Src() / "BytheWater.jpg", Src() / "Urlaub" / "BytheWater.jpg");
    const ProgramRun run =
        Batch({"--dry-run", "--naming", "keep", "--format", "bmp", Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // A multiset makes the comparison independent of the order in which sources are listed, yet a
    // line printed twice still fails. Lines starting with "TIFF:" are left out, so the expected
    // set holds just "source -> target" lines.
    std::multiset<std::string> lines;
    for (const std::string& line : Lines(run.Out))
        if (!line.starts_with("TIFF:"))
            lines.insert(line);
    const std::string src = Src().string() + "/";
    const std::string out = Out().string() + "/";
    // One of the two BytheWater.jpg would find its name taken; which one depends on the order.
    const std::string first = Contains(run.Out, src + "BytheWater.jpg -> -")
                                  ? src + "Urlaub/BytheWater.jpg"
                                  : src + "BytheWater.jpg";
    // If the listing holds "BytheWater.jpg -> -" for the top folder, first is the Urlaub copy and
    // second the top one; otherwise it is the other way round. The comparison below then demands
    // exactly one winner.
    const std::string second =
        first == src + "BytheWater.jpg" ? src + "Urlaub/BytheWater.jpg" : src + "BytheWater.jpg";
    // Comparing the whole set also catches surplus lines. Subfolders are flattened in the target:
    // Urlaub/Kite.tif becomes Kite.bmp directly below Out().
    EXPECT_EQ(lines, (std::multiset<std::string>{
                         first + " -> " + out + "BytheWater.bmp", second + " -> -",
                         src + "Grey.jpeg -> " + out + "Grey.bmp",
                         src + "Urlaub/ColorfulCups.JPG -> " + out + "ColorfulCups.bmp",
                         src + "Urlaub/Kite.tif -> " + out + "Kite.bmp"}));
    EXPECT_TRUE(FileNames(Out()).empty());
    EXPECT_TRUE(FileNames(Work()).empty());
}

// With --type tiff the listing shrinks to Kite.tif, and the exact comparison lets no other line
// through. An image that cannot be written is shown as "-" but does not change the exit code of a
// dry run.
TEST_F(BatchCommand, DryRunShowsUnwritableImagesWithoutLoggingThem) {
    const ProgramRun run = Batch({"--dry-run", "--type", "tiff", Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, Src().string() + "/Urlaub/Kite.tif -> -\n");
    EXPECT_FALSE(fs::exists(Log()));
}

// One refused command line. Named is text that stderr must contain, so that a refusal for some
// other reason does not pass.
struct UsageCase {
    const char* Name;
    std::vector<std::string> Arguments; // SRC and OUT stand for the fixture's folders
    const char* Named;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UsageCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << c.Name;
}

// TEST_P needs a fixture with a parameter; deriving keeps the folders and helpers of BatchCommand,
// which the plain TEST_F tests go on using without one.
class BatchUsageErrors : public BatchCommand, public testing::WithParamInterface<UsageCase> {};

TEST_P(BatchUsageErrors, ExitTwoBeforeAnyWork) {
    std::vector<std::string> arguments;
    // The cases are built when the tests are registered, before a fixture has its folders, so the
    // paths are filled in here. Only an argument that is exactly SRC or OUT is replaced; something
    // like "SRC/x" would be passed on as it stands.
    for (const std::string& argument : GetParam().Arguments)
        arguments.push_back(argument == "SRC"   ? Src().string()
                            : argument == "OUT" ? Out().string()
                                                : argument);
    const ProgramRun run = Batch(arguments);
    // Exit code 2 sets a refused command line apart from 1, which the tests below expect when a
    // run started but some image failed.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(Contains(run.Err, GetParam().Named)) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(FileNames(Out()).empty());
    EXPECT_TRUE(FileNames(Work()).empty());
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. MissingFileAmongSources puts the bad path after a good one and checks the full
// message, so the right source has to be named.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BatchUsageErrors,
    testing::Values(UsageCase{"BadLevel", {"--level", "11", "SRC", "OUT"}, "--level"},
                    UsageCase{"UnknownOption", {"--fast", "SRC", "OUT"}, "--fast"},
                    UsageCase{"MissingSource", {"/no/such/folder", "OUT"}, "SOURCE '"},
                    UsageCase{"MissingFileAmongSources",
                              {"SRC", "/no/such.jpg", "OUT"},
                              "SOURCE '/no/such.jpg' does not exist"},
                    UsageCase{"MissingTarget", {"SRC", "/no/such/folder"}, "TARGET_DIR"},
                    UsageCase{"OneFolder", {"SRC"}, "TARGET_DIR"},
                    UsageCase{"PrefixLeavesTarget", {"--prefix", "../x", "SRC", "OUT"}, "--prefix"},
                    UsageCase{"SuffixWithFolder", {"--suffix=a/b", "SRC", "OUT"}, "--suffix"},
                    UsageCase{"TwoSizes",
                              {"--fit", "8x8", "--long-edge", "5", "SRC", "OUT"},
                              "--fit and --long-edge"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.Name; });

// Keep naming into the source folder would re-encode every source in place.
TEST_F(BatchCommand, SourcesAreReplacedOnlyWhenAllowed) {
    // Must be taken before the first run: it is the reference both for "nothing changed" and,
    // after the third run, for "Grey.jpeg was rewritten".
    const auto before = Tree(Src());
    const ProgramRun refused = Batch({"--naming", "keep", Src().string(), Src().string()});
    EXPECT_EQ(refused.ExitCode, 1) << refused.Out;
    EXPECT_TRUE(Contains(refused.Err, Src().string() + "/Grey.jpeg: its output would replace a "
                                                       "source image (--overwrite-sources"))
        << refused.Err;
    // Urlaub/ColorfulCups.JPG is written next to the others, where no source is.
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(ReadBytes(Src() / name), bytes) << name;
    EXPECT_TRUE(Contains(Text(Log()), Src().string() + "/Grey.jpeg\r\n"));
    // The dry run has to foresee the refusal that the real run just gave, with the reason in
    // brackets on stdout instead of on stderr.
    const ProgramRun dry = Batch({"--dry-run", "--naming", "keep", Src().string(), Src().string()});
    EXPECT_TRUE(Contains(dry.Out, Src().string() + "/Grey.jpeg -> - (its output would replace"))
        << dry.Out;

    const ProgramRun allowed =
        Batch({"--naming", "keep", "--overwrite-sources", Src().string(), Src().string()});
    EXPECT_EQ(allowed.ExitCode, 1) << allowed.Out; // the TIFF has no writer in keep format
    // Different bytes show that the file was really replaced; the equal image size below shows
    // that a picture of the same dimensions took its place.
    EXPECT_NE(ReadBytes(Src() / "Grey.jpeg"), before.at("Grey.jpeg"));
    EXPECT_EQ(ImageFileSize(Src() / "Grey.jpeg"),
              ImageFileSize(TestDataPath("batch/photos/Grey.jpeg")));
}

// The dry run promises no name that the run would then fail to create.
TEST_F(BatchCommand, DryRunRefusesNamesTooLongForTheTarget) {
    // The four letters of Grey and 250 n's make 254 characters; even a dot and three letters of
    // extension bring that to 258, above the 255 bytes that Linux file systems usually allow for
    // one name.
    const ProgramRun run = Batch({"--dry-run", "--type", "jpeg", "--suffix", std::string(250, 'n'),
                                  Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(Contains(run.Out, "/Grey.jpeg -> - (its output name is too long")) << run.Out;
}

TEST_F(BatchCommand, HelpExitsZero) {
    // No source or target is given, so the help has to be answered before missing folders are
    // complained about, and on stdout.
    const ProgramRun run = Batch({"--help"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Out.starts_with("Usage: bildorax-batch")) << run.Out;
}

// Environment is set in the order given before the program starts; German says whether German or
// English texts are expected.
struct LanguageCase {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Environment;
    bool German;
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.Name;
}

class BatchLanguage : public BatchCommand, public testing::WithParamInterface<LanguageCase> {};

// Help, usage errors and the run's messages all come in the locale's language.
TEST_P(BatchLanguage, FollowsTheLocale) {
    // LC_ALL outranks LANG, so a value inherited from the caller would mask the case's own. It is
    // cleared before the loop because a case may set it again, as CLocaleIgnoresLanguage does.
    unsetenv("LC_ALL");
    for (const auto& [name, value] : GetParam().Environment)
        setenv(name, value, 1);
    const bool german = GetParam().German;
    const ProgramRun help = Batch({"--help"});
    EXPECT_TRUE(help.Out.starts_with(german ? "Aufruf: bildorax-batch [Optionen]"
                                            : "Usage: bildorax-batch [options]"))
        << help.Out;
    // QString counts an umlaut as one character, where the UTF-8 bytes of a std::string would
    // count two and make German lines look too long.
    for (const QString& line : QString::fromStdString(help.Out).split('\n'))
        EXPECT_LE(line.size(), 79) << line.toStdString();
    // The expected text runs across the line break into the hint that follows, so both lines have
    // to be translated.
    const ProgramRun wrong = Batch({"--fast", Src().string(), Out().string()});
    EXPECT_TRUE(Contains(wrong.Err, german ? "unbekannte Option '--fast'\nMehr mit"
                                           : "unknown option '--fast'\nTry"))
        << wrong.Err;
    const ProgramRun run = Batch({"--format", "png", Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(Contains(run.Out, german ? "Erstellen der neuen Bilddateien erfolgreich" : Success))
        << run.Out;
}

// French has no expected translation and falls back to English. With LANGUAGE "fr:de:en" the
// search passes over fr and stops at de, although LANG is English. Under LC_ALL=C the LANGUAGE
// list is not consulted, as in gettext.
INSTANTIATE_TEST_SUITE_P(
    Locales, BatchLanguage,
    testing::Values(
        LanguageCase{"German", {{"LANG", "de_DE.UTF-8"}}, true},
        LanguageCase{"English", {{"LANG", "en_US.UTF-8"}}, false},
        LanguageCase{"French", {{"LANG", "fr_FR.UTF-8"}}, false},
        LanguageCase{
            "GermanFirstInLanguage", {{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "fr:de:en"}}, true},
        LanguageCase{"CLocaleIgnoresLanguage", {{"LC_ALL", "C"}, {"LANGUAGE", "de"}}, false}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return info.param.Name; });

} // namespace
} // namespace bildorax
