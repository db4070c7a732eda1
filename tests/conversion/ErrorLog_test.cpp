// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConversionFixture.h"
#include "conversion/DateMask.h"
#include "conversion/ErrorLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Checks two parts that together make the failure log: the mask that turns a moment into text, and
// the log file itself. The log tests share one pattern: construct a log on a path in a temporary
// folder, record failures, close it and compare the bytes on disk. The file is opened at the first
// failure, not at construction, and most checks depend on that order. The clock is passed in as a
// function, so the headers have a known time.
struct MaskCase {
    const char* Mask;
    const char* Expected;
};

// The quotes make the empty mask visible in a message.
void PrintTo(const MaskCase& c, std::ostream* out) {
    *out << '"' << c.Mask << '"';
}

class DateMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(DateMaskTest, ReplacesTokensAndCopiesTheRest) {
    EXPECT_EQ(RenderDateMask(GetParam().Mask, FixedMoment()), GetParam().Expected);
}

// Tokens ignore case and the longest match wins. "%yyy" is "%yy" followed by a plain "y", so 2005
// gives "05y". A "%" that starts no token is copied: in "%%dd" the first stays and the second
// begins "%dd", which gives "%03".
INSTANTIATE_TEST_SUITE_P(
    Masks, DateMaskTest,
    testing::Values(MaskCase{"%dd.%mm.%yyyy erstellt um %hh:%ii:%ss",
                             "03.07.2005 erstellt um 09:05:07"},
                    MaskCase{"%YYYY|%Yy|%MM|%dD|%HH|%iI|%SS", "2005|05|07|03|09|05|07"},
                    MaskCase{"%yyy", "05y"}, MaskCase{"%y%", "%y%"},
                    MaskCase{"100% %x %%dd", "100% %x %03"}, MaskCase{"", ""}, MaskCase{"%", "%"}));

TEST(DateMask, TwoDigitValuesGetNoPadding) {
    EXPECT_EQ(RenderDateMask("%dd.%mm.%yy %hh:%ii:%ss", Moment(2010, 12, 31, 23, 59, 58)),
              "31.12.10 23:59:58");
}

TEST(ErrorLog, WritesHeaderThenOneLinePerFailureWithCrLf) {
    TempDir dir;
    WriteBytes(dir.path() / "log.txt", {'o', 'l', 'd'});
    ErrorLog log(dir.file("log.txt"), FixedMoment);
    // Constructing the log leaves an existing file as it is; the old content goes only when the
    // first failure is recorded.
    EXPECT_EQ(ReadText(dir.path() / "log.txt"), "old");
    log.RecordFailure("/Fotos/2005/scan.tif");
    // The two escaped bytes are one UTF-8 letter. They must reach the file unchanged, unlike
    // control bytes.
    log.RecordFailure("/Fotos/\xC3\xA4rger.png");
    log.Close();
    EXPECT_EQ(ReadText(dir.path() / "log.txt"),
              LogHeader() + "/Fotos/2005/scan.tif\r\n/Fotos/\xC3\xA4rger.png\r\n");
}

// A watch's later runs add to the log its earlier ones made; a new file still gets its header.
TEST(ErrorLog, ALogThatGoesOnKeepsWhatIsThere) {
    TempDir dir;
    for (const char* failed : {"/in/a.jpg", "/in/b.jpg"}) {
        // The last argument makes the log continue an existing file. The first pass creates it
        // with a header; the second finds it there and adds only its line, so the header appears
        // once.
        ErrorLog log(dir.file("log.txt"), FixedMoment, {}, true);
        log.RecordFailure(failed);
        log.Close();
    }
    EXPECT_EQ(ReadText(dir.path() / "log.txt"), LogHeader() + "/in/a.jpg\r\n/in/b.jpg\r\n");
}

TEST(ErrorLog, UntouchedWithoutFailures) {
    TempDir dir;
    WriteBytes(dir.path() / "log.txt", {'o', 'l', 'd'});
    {
        ErrorLog log(dir.file("log.txt"), FixedMoment);
        log.Close();
    }
    EXPECT_EQ(ReadText(dir.path() / "log.txt"), "old");
    // With no file there beforehand, a log without failures must not create one either.
    ErrorLog none(dir.file("new.txt"), FixedMoment);
    none.Close();
    EXPECT_FALSE(fs::exists(dir.path() / "new.txt"));
}

TEST(ErrorLog, CreationIsRetriedAtTheNextFailure) {
    TempDir dir;
    const fs::path folder = dir.path() / "later";
    int calls = 0;
    // The clock counts its calls, to show when the time for the header is taken.
    ErrorLog log((folder / "log.txt").string(), [&] {
        ++calls;
        return FixedMoment();
    });
    // The folder is still missing, so the file cannot be opened and this entry is lost. It is not
    // caught up later, which is why the expected text starts with /b.png.
    log.RecordFailure("/a.png");
    EXPECT_FALSE(log.IsOpen());
    fs::create_directory(folder);
    log.RecordFailure("/b.png");
    log.RecordFailure("/c.png");
    EXPECT_TRUE(log.IsOpen());
    log.Close();
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(ReadText(folder / "log.txt"), LogHeader() + "/b.png\r\n/c.png\r\n");
    // The failed attempt did not ask for the time, and the third failure did not write another
    // header.
    EXPECT_EQ(calls, 1);
}

TEST(ErrorLog, ControlBytesOfANameCannotForgeLines) {
    TempDir dir;
    ErrorLog log(dir.file("log.txt"), FixedMoment);
    // Written as it stands, this name would put a false header and a further path on lines of
    // their own. Each CR and LF becomes the visible text \x0D or \x0A, so the failure stays on one
    // line.
    log.RecordFailure("/a/x.jpg\r\nFehlerprotokoll des Tarveks Bildorax vom\r\n/a/ok.jpg");
    log.Close();
    EXPECT_EQ(ReadText(dir.path() / "log.txt"),
              LogHeader() + "/a/x.jpg\\x0D\\x0AFehlerprotokoll des Tarveks Bildorax vom"
                            "\\x0D\\x0A/a/ok.jpg\r\n");
    EXPECT_EQ(log.Problem(), "");
}

// A link is never followed and a FIFO never blocks the run; what stands there is left alone and
// the reason is kept for the run's report.
TEST(ErrorLog, WritesOnlyARegularFileOfItsOwn) {
    alarm(10); // opening the FIFO for writing would wait for a reader forever
    TempDir dir;
    WriteBytes(dir.path() / "elsewhere.txt", {'k', 'e', 'e', 'p'});
    fs::create_symlink("elsewhere.txt", dir.path() / "link.txt");
    ASSERT_EQ(mkfifo(dir.file("fifo.txt").c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder.txt");
    for (const char* name : {"link.txt", "fifo.txt", "folder.txt"}) {
        // Each name is already taken by something other than a regular file. Recording must return
        // without opening it and leave a reason in Problem().
        ErrorLog log(dir.file(name), FixedMoment);
        log.RecordFailure("/a.png");
        EXPECT_FALSE(log.IsOpen()) << name;
        EXPECT_NE(log.Problem(), "") << name;
        log.Close();
    }
    EXPECT_EQ(ReadText(dir.path() / "elsewhere.txt"), "keep");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
    EXPECT_TRUE(fs::is_fifo(dir.path() / "fifo.txt"));
    // The pending alarm is cancelled, or its signal would end the process during a later test.
    alarm(0);
}

// Two runs in one folder: the later one leaves the log to the one that holds it, whole.
TEST(ErrorLog, ASecondRunNeitherEmptiesNorJoinsALogInUse) {
    TempDir dir;
    // Both logs exist before either has opened the file. The first to record a failure takes it,
    // so the order of the calls below decides who holds it.
    ErrorLog first(dir.file("log.txt"), FixedMoment);
    ErrorLog second(dir.file("log.txt"), FixedMoment);
    first.RecordFailure("/first/a.png");
    second.RecordFailure("/second/a.png");
    // The holder can still write after the other's attempt, and its earlier line must survive.
    first.RecordFailure("/first/b.png");
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.Problem(), "another run is writing it");
    first.Close();
    second.Close();
    EXPECT_EQ(ReadText(dir.path() / "log.txt"), LogHeader() + "/first/a.png\r\n/first/b.png\r\n");
}

} // namespace
} // namespace bildorax
