// SPDX-License-Identifier: GPL-3.0-or-later
// What bildorax-batch says and records about a run: the error log where --log puts it (or
// none), in the run's language, the reasons translated, counts in grammatical English.

#include "BatchCommand.h"

#include <regex>
#include <sys/stat.h>

namespace bildorax {
namespace {

using namespace test;

class BatchRecords : public BatchCommand {
protected:
    // This file has an image's name but no image content, so a run over all of Src() finds five
    // files, fails on one and exits with 1. Tests that expect 0 name their sources instead.
    BatchRecords() { WriteBytes(Src() / "kaputt.jpg", {'n', 'o'}); }
};

TEST_F(BatchRecords, TheLogGoesWhereItIsToldOrNowhere) {
    fs::create_directory(dir_.path() / "logs");
    // The relative log path is resolved against the run's working directory, Work(), so it leads
    // to the logs folder beside it. The closing message repeats the path as it was typed.
    const ProgramRun elsewhere =
        Batch({"--log", "../logs/failed.txt", "-f", "png", Src().string(), Out().string()});
    EXPECT_EQ(elsewhere.ExitCode, 1) << elsewhere.Err;
    EXPECT_FALSE(fs::exists(Log()));
    // The blank line ends the log's header, so this ending allows exactly one listed path.
    EXPECT_TRUE(Text(dir_.path() / "logs" / "failed.txt")
                    .ends_with("\r\n\r\n" + Src().string() + "/kaputt.jpg\r\n"));
    EXPECT_TRUE(Contains(elsewhere.Out, "The images that failed are listed in ../logs/failed.txt"))
        << elsewhere.Out;

    // The second run gets an empty target like the first, so its counts do not depend on files
    // already there.
    fs::remove_all(Out());
    fs::create_directory(Out());
    const ProgramRun none = Batch({"--log", "none", "-f", "png", Src().string(), Out().string()});
    EXPECT_EQ(none.ExitCode, 1) << none.Err;
    EXPECT_TRUE(FileNames(Work()).empty());
    EXPECT_TRUE(Contains(none.Err, "/kaputt.jpg: not an image file")) << none.Err;
    EXPECT_TRUE(Contains(none.Out, "1 of 5 image files could not be created!")) << none.Out;
    EXPECT_FALSE(Contains(none.Out + none.Err, "listed in")) << none.Out;
}

TEST_F(BatchRecords, UnderAGermanLocaleTheLogIsTheGermanOriginalAndReasonsAreGerman) {
    // LC_ALL outranks LANG and would hide the German setting if it stayed set.
    unsetenv("LC_ALL");
    setenv("LANG", "de_DE.UTF-8", 1);
    const ProgramRun run = Batch({"-f", "png", Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    const std::regex header("Fehlerprotokoll des Tarveks Bildorax vom [0-9]{2}\\.[0-9]{2}\\."
                            "[0-9]{4} erstellt um [0-9]{2}:[0-9]{2}:[0-9]{2} Uhr\\.\r\n"
                            "Folgende Bilddateien konnten nicht umgewandelt werden:\r\n\r\n");
    const std::string log = Text(Log());
    // match_continuous ties the match to the log's first character. The pattern checks only the
    // shape of date and time, as their values change with each run.
    EXPECT_TRUE(std::regex_search(log, header, std::regex_constants::match_continuous)) << log;
    EXPECT_TRUE(Contains(run.Err, "/kaputt.jpg: kein Bild\n")) << run.Err;
    EXPECT_TRUE(Contains(run.Out, "Es wurden insgesamt 5 Bilddateien gefunden.")) << run.Out;
}

TEST_F(BatchRecords, CountsAreGrammaticalAndAnAllSkippedRunSaysSo) {
    const ProgramRun one = Batch({"-f", "png", (Src() / "kaputt.jpg").string(), Out().string()});
    EXPECT_TRUE(Contains(one.Out, "1 image file found.\n")) << one.Out;
    // The noun follows the total, not the number of failures: "1 of 1 image file" here, "1 of 5
    // image files" in a run over the whole folder.
    EXPECT_TRUE(Contains(one.Out, "1 of 1 image file could not be created!")) << one.Out;

    const std::vector<std::string> again = {"--skip-existing", "-f", "png",
                                            (Src() / "Grey.jpeg").string(), Out().string()};
    // The first run writes the output that the second, with the same arguments, finds up to date.
    // Skipping everything still exits with 0 but must not print the success message.
    ASSERT_EQ(Batch(again).ExitCode, 0);
    const ProgramRun skipped = Batch(again);
    EXPECT_EQ(skipped.ExitCode, 0) << skipped.Err;
    EXPECT_TRUE(Contains(skipped.Out, "1 image skipped: its output was up to date.\n"))
        << skipped.Out;
    EXPECT_TRUE(Contains(skipped.Out, "No image file was created: every output was up to date."))
        << skipped.Out;
    EXPECT_FALSE(Contains(skipped.Out, Success)) << skipped.Out;
}

TEST_F(BatchRecords, KeepDatesGivesEachOutputItsSourcesTime) {
    // The two times differ and lie well in the past, so neither a fresh file's time nor the other
    // source's can pass for the right one.
    SetModified(Src() / "Grey.jpeg", 1136171045);
    SetModified(Src() / "Urlaub" / "Kite.tif", 1262304000);
    fs::create_directory(Out() / "plain");
    fs::remove(Src() / "kaputt.jpg");
    const ProgramRun run =
        Batch({"--keep-dates", "--keep-tree", "--naming", "keep", "-f", "png",
               (Src() / "Grey.jpeg").string(), (Src() / "Urlaub").string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // If stat fails, the zeroed struct gives 0, so the caller's comparison fails as well.
    const auto modified = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        return info.st_mtime;
    };
    EXPECT_EQ(modified(Out() / "Grey.png"), 1136171045);
    // Urlaub is itself a SOURCE here, so its images land directly in the target even with
    // --keep-tree.
    EXPECT_EQ(modified(Out() / "Kite.png"), 1262304000);
    ASSERT_EQ(
        Batch({"-f", "png", (Src() / "Grey.jpeg").string(), (Out() / "plain").string()}).ExitCode,
        0);
    // The counter-check: without --keep-dates the output has the time it was written, which is
    // later than the source's.
    EXPECT_GT(modified(Out() / "plain" / "Grey(New).png"), 1136171045);
}

} // namespace
} // namespace bildorax
