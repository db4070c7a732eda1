// SPDX-License-Identifier: GPL-3.0-or-later
// bildorax-batch --watch as built: what is there is converted, then every image that arrives,
// once it is complete, until SIGTERM ends the watch.

#include "BatchCommand.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <thread>

namespace bildorax {
namespace {

using namespace test;

// The sources of the report's image lines, each with how often it was written.
std::map<std::string, int> WrittenSources(const std::string& report) {
    // Counting instead of collecting names lets the callers see an image that was converted twice.
    std::map<std::string, int> written;
    for (const std::string& line : Lines(report)) {
        // Lines without a source, such as totals, and images with an outcome other than "written"
        // are passed over, so a failed image is missing from the map.
        const auto start = line.find("\"source\":\"");
        if (start == std::string::npos || !Contains(line, "\"outcome\":\"written\""))
            continue;
        // 10 is the length of "source":" with its quotes and colon, so from points at the first
        // character of the path, which ends at the next quote. Only the file name is kept:
        // /a/Urlaub/Kite.tif counts as Kite.tif, and equal names in different folders would be
        // added together.
        const auto from = start + 10;
        ++written[fs::path(line.substr(from, line.find('"', from) - from)).filename().string()];
    }
    return written;
}

TEST_F(BatchCommand, WatchConvertsWhatArrivesOnceCompleteUntilSigterm) {
    // Made in Work(), outside the watched folder, so that the later rename delivers a finished
    // file in one step. Its bytes are read now because the rename takes the file away.
    const fs::path bmp = Work() / "picture.bmp";
    WriteBmpImage(bmp, 40, 30);
    const std::vector<std::uint8_t> bytes = ReadBytes(bmp);
    // Both live outside the callback because they carry over from one output line to the next:
    // half is the open descriptor of slow.bmp, converted the number of image lines so far.
    int half = -1;
    int converted = 0;
    // Should the watch not end, the test fails instead of waiting for ever.
    std::atomic<pid_t> watching{0};
    // 600 waits of 100 ms give the run about a minute. The short steps let the thread notice a
    // stop request within a tenth of a second, and the jthread destructor requests a stop too, so
    // leaving the test early does not wait out the minute.
    std::jthread guard([&](std::stop_token stop) {
        for (int tenths = 0; tenths < 600 && !stop.stop_requested(); ++tenths)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The check for 0 matters: before the first output line no child is known, and kill(0,
        // SIGKILL) would hit the test's own process group.
        if (!stop.stop_requested() && watching.load() != 0)
            kill(watching.load(), SIGKILL);
    });
    const ProgramRun run = Batch(
        {"--watch", "--format", "png", "--report", "report.json", Src().string(), Out().string()},
        [&](const std::string& line, pid_t child) {
            // Stored from the first line on, so the guard can end the child even if the "Watching"
            // line never comes.
            watching.store(child);
            if (line.starts_with("Watching ")) {
                // Closed after writing, moved in, in a folder made now, being written, no image.
                WriteBytes(Src() / "closed.bmp", bytes);
                // A rename brings no write or close in the source folder, so a move has to be
                // recognised as an arrival of its own.
                fs::rename(bmp, Src() / "moved.bmp");
                // inotify does not cover new subfolders by itself, so nested.bmp may be there
                // before its folder is watched; it has to be found all the same.
                fs::create_directories(Src() / "new/below");
                WriteBytes(Src() / "new/below/nested.bmp", bytes);
                // The descriptor stays open with half the bytes written. The file already has an
                // image's name, but must not be converted in this state.
                half = open((Src() / "slow.bmp").c_str(), O_WRONLY | O_CREAT, 0644);
                ASSERT_EQ(write(half, bytes.data(), bytes.size() / 2),
                          static_cast<ssize_t>(bytes.size() / 2));
                WriteBytes(Src() / "notes.txt", {'x'});
            }
            // Each line starting with "[" stands for one image done; other lines must not move the
            // count.
            if (!line.starts_with("["))
                return;
            // Four photos were there; three files arrive complete, one only later.
            if (++converted == 7) {
                // Subtracting instead of halving again keeps the last byte when the size is odd: 7
                // bytes are written as 3 and 4.
                const std::size_t rest = bytes.size() - bytes.size() / 2;
                ASSERT_EQ(write(half, bytes.data() + bytes.size() / 2, rest),
                          static_cast<ssize_t>(rest));
                // The close completes slow.bmp, so its line, the eighth, belongs after this point.
                // It comes seventh at the earliest if the program did not wait, and the count
                // would then be wrong.
                close(half);
            }
            if (converted == 8)
                kill(child, SIGTERM);
        });
    // Called as soon as the child has ended, so that the guard does not signal a process number
    // that the system may have given to another process.
    guard.request_stop();
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_TRUE(Contains(run.Out, Success)) << run.Out;
    const std::map<std::string, int> written = WrittenSources(Text(Work() / "report.json"));
    // One arrival can raise several events, for creating, writing and closing, but must lead to
    // one conversion. notes.txt must not appear.
    EXPECT_EQ(written, (std::map<std::string, int>{{"BytheWater.jpg", 1},
                                                   {"ColorfulCups.JPG", 1},
                                                   {"Grey.jpeg", 1},
                                                   {"Kite.tif", 1},
                                                   {"closed.bmp", 1},
                                                   {"moved.bmp", 1},
                                                   {"nested.bmp", 1},
                                                   {"slow.bmp", 1}}));
    EXPECT_TRUE(Contains(Text(Work() / "report.json"), "\"images\":8,\"written\":8"));
    EXPECT_EQ(ImageFileSize(Out() / "slow(New).png"), std::pair(40, 30));
    // Looks at the whole target folder, so a leftover temporary file or a copied notes.txt would
    // fail here.
    for (const auto& entry : fs::directory_iterator(Out()))
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
}

// The kernel's queue of events for the watch holds max_queued_events; while the watch is stopped
// (SIGSTOP), more files than that arrive, the images last, so that their events are dropped: the
// rescan after the overflow finds them, and each is converted once.
TEST_F(BatchCommand, WatchRescansWhenTheKernelDroppedEvents) {
    std::ifstream limit("/proc/sys/fs/inotify/max_queued_events");
    long queued = 0;
    // The test writes as many files as the limit and ten more, so a large setting would take too
    // long; 16384, for example, means 16394 files. Without a readable limit the number is unknown
    // and the test is skipped.
    if (!(limit >> queued) || queued <= 0 || queued > 200000)
        GTEST_SKIP() << "fs.inotify.max_queued_events unreadable or too large to overflow here";
    const fs::path bmp = Work() / "picture.bmp";
    WriteBmpImage(bmp, 40, 30);
    const std::vector<std::uint8_t> bytes = ReadBytes(bmp);
    int converted = 0;
    std::atomic<pid_t> watching{0};
    std::jthread guard([&](std::stop_token stop) {
        for (int tenths = 0; tenths < 600 && !stop.stop_requested(); ++tenths)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // SIGKILL also ends a process that is stopped, whereas SIGTERM would stay pending until
        // SIGCONT.
        if (!stop.stop_requested() && watching.load() != 0)
            kill(watching.load(), SIGKILL);
    });
    const ProgramRun run = Batch(
        {"--watch", "--format", "png", "--report", "report.json", Src().string(), Out().string()},
        [&](const std::string& line, pid_t child) {
            watching.store(child);
            if (line.starts_with("Watching ")) {
                // Stopped before the first file is made and continued after the last, so the
                // program cannot read events in between.
                ASSERT_EQ(kill(child, SIGSTOP), 0);
                fs::create_directory(Src() / "notes");
                for (long i = 0; i < queued + 10; ++i)
                    WriteBytes(Src() / "notes" / (std::to_string(i) + ".txt"), {'x'});
                for (const char* name : {"late-1.bmp", "late-2.bmp", "late-3.bmp"})
                    WriteBytes(Src() / name, bytes);
                ASSERT_EQ(kill(child, SIGCONT), 0);
            }
            // Four photos were there, three arrive.
            if (line.starts_with("[") && ++converted == 7)
                kill(child, SIGTERM);
        });
    guard.request_stop();
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    const std::map<std::string, int> written = WrittenSources(Text(Work() / "report.json"));
    EXPECT_EQ(written, (std::map<std::string, int>{{"BytheWater.jpg", 1},
                                                   {"ColorfulCups.JPG", 1},
                                                   {"Grey.jpeg", 1},
                                                   {"Kite.tif", 1},
                                                   {"late-1.bmp", 1},
                                                   {"late-2.bmp", 1},
                                                   {"late-3.bmp", 1}}));
}

TEST_F(BatchCommand, WatchRefusesWhatItCannotKeepDoing) {
    // The loop takes its element type from the first entry, which is why that one spells out
    // std::vector and the others can be bare braces.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--files-from", "list.txt"},
          {"--dry-run"},
          {"--naming", "number"}}) {
        std::vector<std::string> arguments{"--watch"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        // Both folders are valid, so the refusal has to come from the combination with --watch,
        // which the message must name.
        arguments.insert(arguments.end(), {Src().string(), Out().string()});
        const ProgramRun run = Batch(arguments);
        EXPECT_EQ(run.ExitCode, 2) << options[0];
        EXPECT_TRUE(Contains(run.Err, "--watch")) << run.Err;
    }
    // A file beside a folder is refused as well, even though the folder alone could be watched.
    const ProgramRun file =
        Batch({"--watch", (Src() / "Grey.jpeg").string(), Src().string(), Out().string()});
    EXPECT_EQ(file.ExitCode, 2);
    EXPECT_TRUE(Contains(file.Err, "--watch watches one SOURCE, a folder")) << file.Err;
}

} // namespace
} // namespace bildorax
