// SPDX-License-Identifier: GPL-3.0-or-later
// bildorax-batch makes each output durable: its data reaches the disk before its name does, and
// its folder's entry after. Seen from outside, as the system calls strace records.

#include "BatchCommand.h"

#include <map>
#include <set>

namespace bildorax {
namespace {

using namespace test;

// The text between the first pair of quotes after `from` in a line of strace's.
std::string Quoted(const std::string& line, std::size_t from = 0) {
    const std::size_t start = line.find('"', from);
    return line.substr(start + 1, line.find('"', start + 1) - start - 1);
}

// The number a system call returned: what follows the line's last "= ".
int Returned(const std::string& line) {
    return std::stoi(line.substr(line.rfind("= ") + 2));
}

// The descriptor a call like "fsync(6)" was given.
int Argument(const std::string& line) {
    return std::stoi(line.substr(line.find('(') + 1));
}

TEST_F(BatchCommand, OutputsAreSyncedBeforeAndAfterTheyAreNamed) {
    if (!fs::exists("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    const fs::path trace = Work() / "trace";
    const ProgramRun run =
        RunProgram({"/usr/bin/strace", "-f", "-qq", "-o", trace.string(), "-e",
                    "trace=openat,fsync,fdatasync,rename,renameat,renameat2", BILDORAX_BATCH,
                    "--quiet", "--jobs", "1", "--format", "png", Src().string(), Out().string()},
                   Work());
    if (run.ExitCode != 0 && Contains(run.Err, "ptrace"))
        GTEST_SKIP() << "strace cannot trace here: " << run.Err;
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::map<int, std::string> open;    // descriptor -> the file or folder it was opened on
    std::set<std::string> synced;       // temporaries whose data was synced
    std::set<std::string> folderToSync; // folders whose new entries are not yet synced
    int renamed = 0;
    for (const std::string& line : Lines(Text(trace))) {
        if (line.find("openat(") != std::string::npos && line.find("= -1") == std::string::npos)
            open[Returned(line)] = Quoted(line);
        else if (line.find("fsync(") != std::string::npos ||
                 line.find("fdatasync(") != std::string::npos) {
            const std::string& what = open[Argument(line)];
            synced.insert(what);
            folderToSync.erase(what);
        } else if (line.find("rename") != std::string::npos &&
                   line.find(".part\"") != std::string::npos) {
            const std::string part = Quoted(line);
            const std::string name = Quoted(line, line.find('"', line.find('"') + 1) + 1);
            EXPECT_TRUE(synced.count(part)) << "renamed before its data was synced: " << line;
            folderToSync.insert(fs::path(name).parent_path().string());
            ++renamed;
        }
    }
    EXPECT_EQ(renamed, std::distance(fs::directory_iterator(Out()), fs::directory_iterator()));
    EXPECT_TRUE(folderToSync.empty())
        << "a folder not synced after its new entry: " << *folderToSync.begin();
}

} // namespace
} // namespace bildorax
