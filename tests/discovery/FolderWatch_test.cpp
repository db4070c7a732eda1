// SPDX-License-Identifier: GPL-3.0-or-later
// The watch hands over each file once it is complete: closed after writing, moved in, or found
// in a folder that arrived and left unchanged for the settle time.

#include "TestFiles.h"
#include "discovery/FolderWatch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace bildorax {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;

class FolderWatchTest : public testing::Test {
protected:
    fs::path Watched() const { return dir_.path() / "in"; }
    fs::path Outside() const { return dir_.path() / "elsewhere"; }

    FolderWatch& Start(bool subfolders = true) {
        fs::create_directories(Watched());
        fs::create_directories(Outside());
        watch_.emplace(WatchSettings{Watched().string() + "/", subfolders});
        EXPECT_EQ(watch_->Problem(), "");
        return *watch_;
    }

    // Every file taken until `count` were, or until nothing more comes for twice the settle
    // time, with how often each was taken.
    std::map<std::string, int> TakeAll(std::size_t count) {
        std::map<std::string, int> taken;
        std::size_t total = 0;
        for (auto quiet = std::chrono::steady_clock::now();
             total < count &&
             std::chrono::steady_clock::now() - quiet < 2 * FolderWatch::SettleTime;) {
            for (const std::string& entry : watch_->Take(100ms)) {
                ++taken[entry];
                ++total;
                quiet = std::chrono::steady_clock::now();
            }
        }
        // Anything taken twice shows within a little while.
        for (const std::string& entry : watch_->Take(200ms))
            ++taken[entry];
        return taken;
    }

private:
    TempDir dir_;
    std::optional<FolderWatch> watch_;
};

TEST_F(FolderWatchTest, TakesAFileOnceItsWriterClosesItAndNeverHalfWritten) {
    FolderWatch& watch = Start();
    const int fd = open((Watched() / "a.jpg").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "half", 4), 4);
    EXPECT_EQ(watch.Take(2 * FolderWatch::SettleTime), std::vector<std::string>{});
    ASSERT_EQ(write(fd, "rest", 4), 4);
    close(fd);
    EXPECT_EQ(TakeAll(1), (std::map<std::string, int>{{"a.jpg", 1}}));
    // Written anew: taken again.
    test::WriteBytes(Watched() / "a.jpg", {'n', 'e', 'w'});
    EXPECT_EQ(TakeAll(1), (std::map<std::string, int>{{"a.jpg", 1}}));
}

TEST_F(FolderWatchTest, TakesFilesAndFoldersMovedInAndWhatLandsInNewFolders) {
    FolderWatch& watch = Start();
    test::WriteBytes(Outside() / "moved.png", {'x'});
    fs::create_directories(Outside() / "tree/deeper");
    test::WriteBytes(Outside() / "tree/deeper/inside.png", {'x'});
    fs::rename(Outside() / "moved.png", Watched() / "moved.png");
    fs::rename(Outside() / "tree", Watched() / "tree");
    fs::create_directories(Watched() / "made/below");
    test::WriteBytes(Watched() / "made/below/new.png", {'x'});
    EXPECT_EQ(TakeAll(3),
              (std::map<std::string, int>{
                  {"made/below/new.png", 1}, {"moved.png", 1}, {"tree/deeper/inside.png", 1}}));
    // Still watched where it went: a file replaced there is taken again.
    test::WriteBytes(Watched() / "tree/deeper/inside.png", {'y'});
    EXPECT_EQ(watch.Take(2 * FolderWatch::SettleTime),
              std::vector<std::string>{"tree/deeper/inside.png"});
}

TEST_F(FolderWatchTest, WithoutSubfoldersOnlyTheFolderItself) {
    Start(false);
    fs::create_directories(Watched() / "sub");
    test::WriteBytes(Watched() / "sub/below.png", {'x'});
    test::WriteBytes(Watched() / "top.png", {'x'});
    EXPECT_EQ(TakeAll(2), (std::map<std::string, int>{{"top.png", 1}}));
}

TEST_F(FolderWatchTest, LeavesOutFilesThatVanishedBeforeTheyWereTaken) {
    FolderWatch& watch = Start();
    test::WriteBytes(Watched() / "gone.png", {'x'});
    test::WriteBytes(Watched() / "kept.png", {'x'});
    fs::remove(Watched() / "gone.png");
    std::this_thread::sleep_for(200ms); // both events are in before the first Take
    EXPECT_EQ(watch.Take(1s), std::vector<std::string>{"kept.png"});
}

// More events than the kernel queues for a watch by default arrive while nobody takes them: they
// are all handed over, each once.
TEST_F(FolderWatchTest, ABurstOfThousandsIsQueuedNotDropped) {
    Start();
    constexpr int Files = 20000;
    for (int i = 0; i < Files; ++i)
        test::WriteBytes(Watched() / (std::to_string(i) + ".png"), {'x'});
    const std::map<std::string, int> taken = TakeAll(Files);
    EXPECT_EQ(taken.size(), static_cast<std::size_t>(Files));
    for (const auto& [name, times] : taken)
        ASSERT_EQ(times, 1) << name;
}

} // namespace
} // namespace bildorax
