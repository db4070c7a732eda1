// SPDX-License-Identifier: GPL-3.0-or-later
// bildorax-batch with several SOURCE operands, files and folders mixed: converted in the order
// given, numbered across the whole list, the tree kept per folder, paths shown as given.

#include "BatchCommand.h"

namespace bildorax {
namespace {

using namespace test;

class BatchSources : public BatchCommand {
protected:
    BatchSources() {
        fs::create_directory(Src() / "Urlaub" / "Tag2");
        fs::copy_file(Src() / "Urlaub" / "Kite.tif", Src() / "Urlaub" / "Tag2" / "Kite.tif");
        // The content decides, not the name.
        fs::copy_file(Src() / "BytheWater.jpg", Src() / "bild");
        WriteBytes(Src() / "kaputt.jpg", {'n', 'o'});
    }
};

TEST_F(BatchSources, FilesAndFoldersInTheOrderGivenNumberedAcrossTheList) {
    const ProgramRun run =
        Batch({"--keep-tree", "--naming", "number", "--format", "png", "../src/Urlaub",
               "../src/Grey.jpeg", "../src/bild", "../src/kaputt.jpg", "../out"});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    // The folder's three images come first, in its search order, with the numbers 1 to 3; its
    // subfolder is repeated below the target, the files given by name go to the target itself.
    std::set<std::string> top = FileNames(Out());
    EXPECT_EQ(top.erase("Tag2"), 1u);
    EXPECT_TRUE(top.erase("4(New).png") && top.erase("5(New).png")) << run.Out;
    ASSERT_EQ(top.size(), 2u);
    const std::set<std::string> inTag2 = FileNames(Out() / "Tag2");
    ASSERT_EQ(inTag2.size(), 1u);
    top.insert(*inTag2.begin());
    EXPECT_EQ(top, (std::set<std::string>{"1(New).png", "2(New).png", "3(New).png"}));
    EXPECT_TRUE(Contains(run.Out, "6 image files found.")) << run.Out;
    EXPECT_TRUE(Contains(run.Out, "../src/Grey.jpeg")) << run.Out;
    EXPECT_TRUE(Contains(run.Err, "bildorax-batch: ../src/kaputt.jpg: ")) << run.Err;
    EXPECT_TRUE(Text(Log()).ends_with("\r\n\r\n../src/kaputt.jpg\r\n")) << Text(Log());
}

TEST_F(BatchSources, OneFileConvertsIntoTheTarget) {
    const ProgramRun run =
        Batch({"--naming", "keep", "-f", "png", (Src() / "bild").string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(FileNames(Out()), std::set<std::string>{"bild.png"});
}

TEST_F(BatchSources, ANamedFileMayGoWhereAFolderImageGoes) {
    // The same output for two sources fails the second one, as within one folder.
    const ProgramRun run =
        Batch({"--naming", "keep", "-f", "png", "../src", "../src/Grey.jpeg", "../out"});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "../src/Grey.jpeg: an earlier image of this run has written"))
        << run.Err;
}

} // namespace
} // namespace bildorax
