// SPDX-License-Identifier: GPL-3.0-or-later
// bildorax-batch --report: the report never destroys a file of the run or one outside, and a
// report that cannot be written completely is said.

#include "BatchCommand.h"

#include <sys/stat.h>

namespace bildorax {
namespace {

using namespace test;

// One forbidden report target. Make is a function because the parameters are built before any test
// has its scratch folder, so links and the like can only be created inside the test.
struct BadReport {
    const char* Name;
    // Makes the report's path in the scratch folder (src, out, work) and returns it.
    std::function<fs::path(const fs::path& src, const fs::path& out, const fs::path& work)> Make;
    // Text that standard error must contain, so that a refusal for some other reason does not
    // pass.
    const char* Reason;
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the struct's raw bytes.
void PrintTo(const BadReport& report, std::ostream* out) {
    *out << report.Name;
}

class ReportRefusal : public BatchCommand, public testing::WithParamInterface<BadReport> {};

// Each is a usage error before anything is converted, and every file stays as it was.
TEST_P(ReportRefusal, IsAUsageErrorThatTouchesNothing) {
    WriteBytes(dir_.path() / "outside.txt", {'k'});
    // This is the name the run would give the output of Grey.jpeg, so the ExistingOutput case
    // meets a file that is already there.
    WriteBytes(Out() / "Grey(New).jpg", {'o'});
    // Make may add a link or a pipe, so it has to run before the snapshot; otherwise its own
    // change would count as the program's.
    const fs::path report = GetParam().Make(Src(), Out(), Work());
    const auto before = Tree(dir_.path());
    const ProgramRun run =
        Batch({"--format", "jpeg", "--report", report.string(), Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    EXPECT_TRUE(Contains(run.Err, GetParam().Reason)) << run.Err;
    EXPECT_EQ(Tree(dir_.path()), before);
    // Grey(New).jpg was put there beforehand and would prove nothing, so the check uses an output
    // that only a conversion can create.
    EXPECT_FALSE(fs::exists(Out() / "BytheWater(New).jpg"));
}

// The relative Bildorax_Error.txt is resolved against Work(), where the run's default error log
// goes.
INSTANTIATE_TEST_SUITE_P(
    Targets, ReportRefusal,
    testing::Values(
        BadReport{"Source", [](auto& src, auto&, auto&) { return src / "Grey.jpeg"; },
                  "it is a source image of the run"},
        BadReport{"SourceByAnotherPath",
                  [](auto& src, auto&, auto&) { return src / "Urlaub" / ".." / "Grey.jpeg"; },
                  "it is a source image of the run"},
        BadReport{"SourceByAHardLink",
                  [](auto& src, auto&, auto& work) {
                      // A hard link shares the source's data under an unrelated path, so comparing
                      // paths cannot detect it; the file's identity has to be compared.
                      fs::create_hard_link(src / "BytheWater.jpg", work / "r.jsonl");
                      return work / "r.jsonl";
                  },
                  "it is a source image of the run"},
        BadReport{"ExistingOutput", [](auto&, auto& out, auto&) { return out / "Grey(New).jpg"; },
                  "it is an output of the run"},
        BadReport{"NewOutput",
                  [](auto&, auto& out, auto& work) {
                      // Kite(New).jpg does not exist yet, so there is no file to identify. The
                      // clash shows only once the folder link is resolved to the target folder.
                      fs::create_directory_symlink(out, work / "o");
                      return work / "o" / "Kite(New).jpg";
                  },
                  "it is an output of the run"},
        BadReport{"ErrorLog", [](auto&, auto&, auto&) { return fs::path("Bildorax_Error.txt"); },
                  "it is the error log"},
        BadReport{"LinkOutside",
                  [](auto&, auto&, auto& work) {
                      // The link's text is resolved from the folder that holds the link, so it
                      // reaches outside.txt beside Work(). The tree comparison shows that this
                      // file keeps its content.
                      fs::create_symlink("../outside.txt", work / "r.jsonl");
                      return work / "r.jsonl";
                  },
                  "it is a symbolic link, which is not followed"},
        BadReport{"Fifo",
                  [](auto&, auto&, auto& work) {
                      // Opening a pipe for writing normally waits for a reader, so a run that
                      // opened it before checking its type could hang.
                      mkfifo((work / "r.jsonl").c_str(), 0600);
                      return work / "r.jsonl";
                  },
                  "it is not a regular file"},
        BadReport{"Device", [](auto&, auto&, auto&) { return fs::path("/dev/full"); },
                  "it is not a regular file"}),
    [](const testing::TestParamInfo<BadReport>& info) { return std::string(info.param.Name); });

TEST_F(BatchCommand, AReportThatCannotBeWrittenCompletelyIsSaidAndFailsTheRun) {
    // The shell takes the program as $0 and the rest as "$@", so paths need no quoting, and exec
    // makes the exit code the program's own. /dev/full can be opened, but writes to it fail for
    // lack of space.
    const ProgramRun run =
        RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full", BILDORAX_BATCH, "--format",
                    "png", "--report", "-", Src().string(), Out().string()},
                   Work());
    // No source is broken in this fixture, so the 1 comes from the report alone.
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "cannot write the report to standard output: No space left"))
        << run.Err;
    // The images themselves are written.
    EXPECT_TRUE(fs::exists(Out() / "Kite(New).png"));
}

} // namespace
} // namespace bildorax
