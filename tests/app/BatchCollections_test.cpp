// SPDX-License-Identifier: GPL-3.0-or-later
// bildorax-batch on collections: the folder tree kept, a list of files instead of a search, and a
// rerun that skips what is done.

#include "BatchCommand.h"
#include "codec/layer/AtomicFile.h"

#include <sys/wait.h>

namespace bildorax {
namespace {

using namespace test;

// Tree lists regular files only, so an empty folder leaves no name here. A test that cares whether
// a folder was made has to ask fs::exists as well.
std::set<std::string> TreeNames(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : Tree(root))
        names.insert(name);
    return names;
}

// The base constructor has already filled src/ when this one adds to it, which leaves six image
// files in four equal-or-different names: five that convert and one that fails. A run over the
// whole folder therefore ends with exit code 1 even when all else goes well.
class BatchCollection : public BatchCommand {
protected:
    // The photos plus a second BytheWater.jpg in Urlaub/ and a broken file in Urlaub/2004/.
    BatchCollection() {
        fs::copy_file(Src() / "BytheWater.jpg", Src() / "Urlaub" / "BytheWater.jpg");
        fs::create_directory(Src() / "Urlaub" / "2004");
        // The name gets the file found as an image, while its four bytes make it fail on reading.
        WriteBytes(Src() / "Urlaub" / "2004" / "kaputt.png", {'n', 'o', 'p', 'e'});
    }

    // The list lies beside src/ and out/, so neither a search of the sources nor a listing of the
    // outputs meets it.
    fs::path List() const { return dir_.path() / "list.txt"; }

    void WriteList(const std::string& text) const {
        WriteBytes(List(), std::vector<std::uint8_t>(text.begin(), text.end()));
    }
};

// With --naming keep both BytheWater.jpg files want the name BytheWater.png; only the repeated
// Urlaub/ folder keeps them apart.
TEST_F(BatchCollection, KeepTreeRepeatsTheFoldersSoEqualNamesDoNotCollide) {
    const ProgramRun run = Batch(
        {"--keep-tree", "--format", "png", "--naming", "keep", Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(TreeNames(Out()),
              (std::set<std::string>{"BytheWater.png", "Grey.png", "Urlaub/BytheWater.png",
                                     "Urlaub/ColorfulCups.png", "Urlaub/Kite.png"}));
    // Both sources are copies of one photo, so equal bytes show that each output came from its own
    // complete conversion.
    EXPECT_EQ(ReadBytes(Out() / "BytheWater.png"), ReadBytes(Out() / "Urlaub" / "BytheWater.png"));
    // The folder of the one broken file is not made: nothing is written there.
    EXPECT_FALSE(fs::exists(Out() / "Urlaub" / "2004"));
    EXPECT_TRUE(Contains(run.Err, "Urlaub/2004/kaputt.png: not an image file")) << run.Err;
    // The log uses CRLF line ends and closes with the failed paths after a blank line. Checking
    // only the end leaves the wording above it free to change.
    EXPECT_TRUE(
        Text(Log()).ends_with(":\r\n\r\n" + Src().string() + "/Urlaub/2004/kaputt.png\r\n"));
}

TEST_F(BatchCollection, KeepTreeStillFailsACollisionInsideOneFolder) {
    fs::copy_file(Src() / "Grey.jpeg", Src() / "Grey.jpg");
    // The list fixes the order: Grey.jpeg takes Grey.bmp first, so it must be Grey.jpg that fails.
    // A folder search would leave that order to the program.
    WriteList("Grey.jpeg\nGrey.jpg\n");
    const ProgramRun listed =
        Batch({"--keep-tree", "--format", "bmp", "--naming", "keep", "--files-from",
               List().string(), Src().string(), Out().string()});
    EXPECT_EQ(listed.ExitCode, 1) << listed.Err;
    EXPECT_EQ(TreeNames(Out()), std::set<std::string>{"Grey.bmp"});
    EXPECT_TRUE(Contains(listed.Err, "/Grey.jpg: an earlier image of this run has written its "
                                     "output file"))
        << listed.Err;
}

TEST_F(BatchCollection, AFolderThatCannotBeMadeFailsOnlyItsImages) {
    // A plain file takes the name that the output folder needs.
    WriteBytes(Out() / "Urlaub", {'x'});
    const ProgramRun run = Batch({"--keep-tree", "--format", "jpeg", "--naming", "keep", "--type",
                                  "jpeg", Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    // Urlaub in this set is the planted file, still there, and not a folder.
    EXPECT_EQ(TreeNames(Out()), (std::set<std::string>{"BytheWater.jpg", "Grey.jpg", "Urlaub"}));
    EXPECT_TRUE(Contains(run.Err, "Urlaub/ColorfulCups.JPG: cannot make folder " + Out().string() +
                                      "/Urlaub: not a directory"))
        << run.Err;
    // --type jpeg leaves four sources. The two at the top are written, the two in Urlaub/ fail,
    // and the broken PNG is not counted.
    EXPECT_EQ(FailedSources(run.Out).size(), 2u) << run.Out;
}

// A link planted in the target tree, to a folder or a file, never leads an output outside it:
// the images behind it fail with the reason, and what the link points at stays as it was.
TEST_F(BatchCollection, KeepTreeFollowsNoLinkInTheTargetTree) {
    const fs::path outside = dir_.path() / "outside";
    fs::create_directory(outside);
    // This is the very name that Urlaub/ColorfulCups.JPG gets as output, so a followed link would
    // overwrite these bytes.
    WriteBytes(outside / "ColorfulCups.jpg", {'m', 'i', 'n', 'e'});
    WriteBytes(outside / "2004", {'f'});
    // A relative link target is resolved from the folder holding the link, here out/, so it
    // reaches the folder made above.
    fs::create_directory_symlink("../outside", Out() / "Urlaub");
    const std::vector<std::string> options = {
        "--keep-tree", "--format", "jpeg", "--naming", "keep", Src().string(), Out().string()};
    const ProgramRun run = Batch(options);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "Urlaub/ColorfulCups.JPG: cannot make folder " + Out().string() +
                                      "/Urlaub: it is a symbolic link, which is not followed"))
        << run.Err;
    EXPECT_EQ(TreeNames(outside), (std::set<std::string>{"ColorfulCups.jpg", "2004"}));
    EXPECT_EQ(Text(outside / "ColorfulCups.jpg"), "mine");
    EXPECT_TRUE(fs::exists(Out() / "BytheWater.jpg"));

    // One level down, and a link in a folder's place that names a file.
    fs::remove(Out() / "Urlaub");
    fs::create_directory(Out() / "Urlaub");
    fs::create_symlink("../../outside", Out() / "Urlaub" / "2004");
    // The formerly broken file becomes a readable image, BMP data despite its name. Only now does
    // the run need Urlaub/2004/ for an output and come upon the link.
    WriteBmpImage(Src() / "Urlaub" / "2004" / "kaputt.png", 2, 2);
    const ProgramRun deeper = Batch(options);
    EXPECT_EQ(deeper.ExitCode, 1) << deeper.Err;
    EXPECT_TRUE(Contains(deeper.Err, "/Urlaub/2004: it is a symbolic link")) << deeper.Err;
    EXPECT_TRUE(fs::exists(Out() / "Urlaub" / "ColorfulCups.jpg"));
    EXPECT_EQ(TreeNames(outside), (std::set<std::string>{"ColorfulCups.jpg", "2004"}));
}

// A killed run's temporaries in the folders of a kept tree go with the next run into them.
TEST_F(BatchCollection, KeepTreeRemovesAbandonedTemporariesInEveryFolderItWritesInto) {
    // The test needs a process number that belongs to no running process. The child leaves by
    // _exit, which skips the exit handlers and stream buffers it inherited, and waitpid reaps it,
    // since a zombie would still hold its number.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    // The name has to match what the program gives its own temporaries: owner key, process number,
    // counter. Otherwise the run would leave the file as a stranger's.
    const std::string left =
        ".bildorax-" + TemporaryOwnerKey() + "-" + std::to_string(gone) + "-0.part";
    fs::create_directories(Out() / "Urlaub" / "2004");
    for (const fs::path& folder : {Out(), Out() / "Urlaub", Out() / "Urlaub" / "2004"})
        WriteBytes(folder / left, {'x'});
    const ProgramRun run =
        Batch({"--keep-tree", "--format", "png", Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_FALSE(fs::exists(Out() / left));
    EXPECT_FALSE(fs::exists(Out() / "Urlaub" / left));
    // Nothing is written into Urlaub/2004/, whose one image is broken, so it is not entered.
    EXPECT_TRUE(fs::exists(Out() / "Urlaub" / "2004" / left));
}

TEST_F(BatchCollection, FilesFromConvertsTheListInItsOrderAndNumbersByIt) {
    // Four ways to write a line: relative to the source folder, absolute, empty, and with a detour
    // through "..". The empty one takes no number, so three files are found, and the detour is
    // printed as plain src/BytheWater.jpg.
    WriteList("Urlaub/ColorfulCups.JPG\n" + Src().string() +
              "/Grey.jpeg\n\n./Urlaub/../BytheWater.jpg\n");
    const ProgramRun run = Batch({"--files-from", List().string(), "--format", "png", "--naming",
                                  "number", "--suffix", "", Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::string src = Src().string() + "/";
    const std::string out = Out().string() + "/";
    EXPECT_EQ(Lines(run.Out), (std::vector<std::string>{
                                  "3 image files found.",
                                  "[1/3] " + src + "Urlaub/ColorfulCups.JPG -> " + out + "1.png",
                                  "[2/3] " + src + "Grey.jpeg -> " + out + "2.png",
                                  "[3/3] " + src + "BytheWater.jpg -> " + out + "3.png", Success}));
}

TEST_F(BatchCollection, FilesFromTakesNulSeparatedNamesOnStandardInput) {
    const std::string src = Src().string();
    // The pattern is case-sensitive, so ColorfulCups.JPG stays out. sort -z is needed because find
    // promises no order, and the shell returns the exit code of the last command, the program's.
    const std::string command = "find . -name '*.jp*g' -print0 | sort -z | exec '" +
                                std::string(BILDORAX_BATCH) + "' --files-from - -0 --dry-run '" +
                                src + "' '" + Out().string() + "'";
    const ProgramRun run = RunProgram({"/bin/sh", "-c", command}, Src());
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    std::vector<std::string> sources;
    // A dry run prints "source -> output" lines; cutting at the arrow leaves the source.
    for (const std::string& line : Lines(run.Out))
        sources.push_back(line.substr(0, line.find(" -> ")));
    EXPECT_EQ(sources, (std::vector<std::string>{src + "/BytheWater.jpg", src + "/Grey.jpeg",
                                                 src + "/Urlaub/BytheWater.jpg"}));
}

TEST_F(BatchCollection, AMissingListedFileFailsWithItsReason) {
    WriteList("Grey.jpeg\nweg.jpg\n");
    const ProgramRun run = Batch({"--files-from", List().string(), Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    // Without --format the output keeps the source's own extension, .jpeg, and the good file is
    // written despite the missing one.
    EXPECT_EQ(FileNames(Out()), std::set<std::string>{"Grey(New).jpeg"});
    EXPECT_TRUE(
        Contains(run.Err, Src().string() + "/weg.jpg: cannot read: no such file or directory"))
        << run.Err;
    EXPECT_TRUE(Text(Log()).ends_with("\r\n\r\n" + Src().string() + "/weg.jpg\r\n"));
}

struct ListCase {
    const char* Name;
    // Any other value is a name inside the scratch folder, so "src" passes a folder as the list.
    const char* List; // LIST stands for a list of the test's own
    // Each of these parts must appear in standard error.
    std::vector<std::string> Named;
};

// googletest finds this by argument-dependent lookup and shows the case's name in place of a dump
// of its bytes.
void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.Name;
}

class BadFileLists : public BatchCollection, public testing::WithParamInterface<ListCase> {};

TEST_P(BadFileLists, StopTheRunBeforeAnyWorkNamingEachBadLine) {
    const bool own = std::string(GetParam().List) == "LIST";
    if (own)
        WriteList(
            "Grey.jpeg\n../out/x.jpg\n/etc/hosts\nUrlaub/Kite.tif\nUrlaub/../../src2/a.jpg\n");
    const fs::path list = own ? List() : dir_.path() / GetParam().List;
    const ProgramRun run = Batch({"--files-from", list.string(), Src().string(), Out().string()});
    // Exit code 2 means the run was refused, unlike 1, where single images failed.
    EXPECT_EQ(run.ExitCode, 2);
    for (const std::string& part : GetParam().Named)
        EXPECT_TRUE(Contains(run.Err, part)) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(FileNames(Out()).empty());
    // The working folder is where the error log would go, so not even that is written.
    EXPECT_TRUE(FileNames(Work()).empty());
}

// The last argument turns each case's Name into part of the test's name, so it may hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lists, BadFileLists,
    testing::Values(ListCase{"Missing", "no-such-list", {"cannot read the list", "no-such-list"}},
                    ListCase{"AFolder", "src", {"cannot read the list"}},
                    ListCase{"OutsideSourceDir",
                             "LIST",
                             {"list.txt:2: '../out/x.jpg' leads outside '",
                              "list.txt:5: 'Urlaub/../../src2/a.jpg' leads outside '"}}),
    [](const testing::TestParamInfo<ListCase>& info) { return info.param.Name; });

TEST_F(BatchCollection, SkipExistingRedoesOnlyWhatIsMissingOrOutdated) {
    const std::vector<std::string> arguments = {"--skip-existing", "--keep-tree", "--format", "png",
                                                Src().string(),    Out().string()};
    const ProgramRun first = Batch(arguments);
    EXPECT_EQ(first.ExitCode, 1) << first.Err;
    const auto written = Tree(Out());
    // Six sources less the broken one; the counts below build on this.
    ASSERT_EQ(written.size(), 5u);

    // A lost output and a source changed since are done again; the rest is skipped untouched.
    fs::remove(Out() / "Grey(New).png");
    // Setting the output back 1000 seconds makes its source, copied when the test began, the newer
    // of the two.
    SetModified(Out() / "Urlaub" / "Kite(New).png", std::time(nullptr) - 1000);
    // Only the times are compared: an output is complete whenever it exists.
    WriteBytes(Out() / "BytheWater(New).png", {'o', 'l', 'd'});
    const ProgramRun second = Batch(arguments);
    EXPECT_EQ(second.ExitCode, 1) << second.Err;
    // Of five outputs Grey is missing and Kite outdated, which leaves three. The broken file has
    // no output, so it is tried and fails again.
    EXPECT_TRUE(Contains(second.Out, "3 images skipped: their outputs were up to date."))
        << second.Out;
    EXPECT_TRUE(Contains(second.Out, "1 of 6 image files could not be created!")) << second.Out;
    // The two redone outputs must equal the first run's byte for byte; only the planted "old" may
    // differ.
    auto expected = written;
    expected["BytheWater(New).png"] = {'o', 'l', 'd'};
    EXPECT_EQ(Tree(Out()), expected);

    // With the broken source gone nothing is left to do, and a run that only skips counts as
    // success.
    fs::remove(Src() / "Urlaub" / "2004" / "kaputt.png");
    const ProgramRun third = Batch(arguments);
    EXPECT_EQ(third.ExitCode, 0) << third.Err;
    EXPECT_TRUE(Contains(third.Out, "5 images skipped")) << third.Out;
    EXPECT_TRUE(Contains(third.Out, "No image file was created: every output was up to date."))
        << third.Out;
}

} // namespace
} // namespace bildorax
