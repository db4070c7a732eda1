// SPDX-License-Identifier: GPL-3.0-or-later
// One image through a pipe: "-" as the SOURCE reads standard input, "-" as TARGET_DIR writes
// standard output, with the failure rules of every run.

#include "BatchCommand.h"

namespace bildorax {
namespace {

using namespace test;

class BatchPipes : public BatchCommand {
protected:
    // bildorax-batch with `arguments` (quoted for the shell as they are) in a shell pipeline.
    ProgramRun Shell(const std::string& arguments) const {
        return RunProgram({"/bin/sh", "-c", "'" + std::string(BILDORAX_BATCH) + "' " + arguments},
                          Work());
    }
};

TEST_F(BatchPipes, AnImageFromStandardInputToStandardOutput) {
    const ProgramRun run =
        Shell("--format webp --long-edge 160 - - < ../src/BytheWater.jpg > ../out/small.webp");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::string webp = Text(Out() / "small.webp");
    ASSERT_GT(webp.size(), 12u);
    EXPECT_EQ(webp.substr(0, 4), "RIFF");
    EXPECT_EQ(webp.substr(8, 4), "WEBP");
    EXPECT_TRUE(FileNames(Work()).empty()) << "no log, no leftovers";
    // The same picture as from a file into a folder.
    ASSERT_EQ(Batch({"-q", "--format", "webp", "--long-edge", "160", "--naming", "keep",
                     (Src() / "BytheWater.jpg").string(), Src().string() + "/Urlaub"})
                  .ExitCode,
              0);
    EXPECT_EQ(webp, Text(Src() / "Urlaub" / "BytheWater.webp"));
    // Into a folder from standard input, and from a file to standard output.
    EXPECT_EQ(Shell("-q -f png --naming keep - ../out < ../src/Grey.jpeg").ExitCode, 0);
    EXPECT_EQ(ImageFileSize(Out() / "-.png"), ImageFileSize(Src() / "Grey.jpeg"));
    const ProgramRun toOut = Shell("-f bmp ../src/Grey.jpeg - > ../out/grey.bmp");
    EXPECT_EQ(toOut.ExitCode, 0) << toOut.Err;
    EXPECT_EQ(Text(Out() / "grey.bmp").substr(0, 2), "BM");
    EXPECT_TRUE(Contains(toOut.Err, Success)) << "the messages go to standard error";
}

TEST_F(BatchPipes, AFailureLeavesStandardOutputEmpty) {
    const ProgramRun run = Shell("-f jpeg - - < /etc/hostname");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(Contains(run.Err, ": not an image file")) << run.Err;
    EXPECT_TRUE(FileNames(Work()).empty());
}

TEST_F(BatchPipes, UsageErrors) {
    for (const char* arguments :
         {"- - < /dev/null", "-f png - ../src/Grey.jpeg ../out < /dev/null", "-f png ../src - ",
          "-f png --report - ../src/Grey.jpeg -", "-f png --files-from - - ../out < /dev/null"}) {
        const ProgramRun run = Shell(arguments);
        EXPECT_EQ(run.ExitCode, 2) << arguments << "\n" << run.Err;
        EXPECT_EQ(run.Out, "") << arguments;
    }
}

} // namespace
} // namespace bildorax
