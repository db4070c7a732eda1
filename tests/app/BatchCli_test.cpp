// SPDX-License-Identifier: GPL-3.0-or-later
// bildorax-batch as built, run on real photos in scratch folders.

#include "BatchCommand.h"
#include "codec/layer/AtomicFile.h"

#include <algorithm>
#include <csignal>
#include <sys/wait.h>

namespace bildorax {
namespace {

using namespace test;

// The fixture's photos are 320 x 200, so 50 percent gives 160 x 100. ColorfulCups and Kite lie in
// the subfolder Urlaub, and the expected names show that subfolders are searched and their images
// written straight into the target folder.
TEST_F(BatchCommand, ConvertsRealPhotosToResizedPng) {
    const ProgramRun run =
        Batch({"--format", "png", "--percent", "50", "--quiet", Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // Quiet, a successful run prints nothing at all, the TIFF reader's line included.
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
    const std::set<std::string> expected = {"BytheWater(New).png", "Grey(New).png",
                                            "ColorfulCups(New).png", "Kite(New).png"};
    // Comparing the whole set of names also catches files that should not be there, such as a
    // temporary one left behind.
    EXPECT_EQ(FileNames(Out()), expected);
    for (const std::string& name : expected)
        EXPECT_EQ(ImageFileSize(Out() / name), std::pair(160, 100)) << name;
    // A run without failures creates no error log.
    EXPECT_FALSE(fs::exists(Log()));
}

// The shared corpus's full-size photos, a portrait one and a landscape one stored on its side
// with an EXIF orientation, fitted for a 1920 x 1080 screen without enlarging: each fills the
// box's height in its upright shape, and a small photo is written as it would be without any
// resize.
TEST_F(BatchCommand, FitsRealPhotosInABoxWithoutEnlarging) {
    const fs::path corpus = BILDORAX_CORPUS;
    // The corpus is optional: without it the test is skipped, not failed.
    if (!fs::is_directory(corpus / "photos"))
        GTEST_SKIP() << "no image corpus at " << corpus;
    // The fixture's own photos have to go first, since the expected names are built from whatever
    // the source folder holds.
    fs::remove_all(Src());
    // Without options fs::copy creates the folder and copies the files directly in it, but no
    // subfolders.
    fs::copy(corpus / "photos", Src());
    fs::copy_file(corpus / "jpeg/exif-orientation/Portrait_1.jpg", Src() / "Portrait.jpg");
    fs::copy_file(corpus / "jpeg/exif-orientation/Landscape_6.jpg", Src() / "Turned.jpg");
    fs::copy_file(TestDataPath("batch/photos/BytheWater.jpg"), Src() / "small.jpg");
    const ProgramRun run = Batch({"--fit", "1920x1080", "--shrink-only", "--format", "jpeg",
                                  "--naming", "keep", "--quiet", Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;

    // Keep naming adds no suffix, so the stem stays and only the extension becomes that of the
    // target format.
    std::set<std::string> expected;
    for (const fs::directory_entry& entry : fs::directory_iterator(Src()))
        expected.insert(entry.path().stem().string() + ".jpg");
    EXPECT_EQ(FileNames(Out()), expected);
    for (const std::string& name : expected) {
        // The box is 1.78 times as wide as high and the photos are narrower, so the height
        // decides: 1080 x 1.6 gives 1728, 1080 x 1.5 gives 1620 and 1080 x 2/3 gives 720. The
        // small photo fits already and keeps its 320 x 200.
        const auto size = name == "Portrait.jpg" ? std::pair(720, 1080)
                          : name == "Turned.jpg" ? std::pair(1620, 1080)
                          : name == "small.jpg"  ? std::pair(320, 200)
                                                 : std::pair(1728, 1080);
        EXPECT_EQ(ImageFileSize(Out() / name), size) << name;
    }

    // The second half converts the small photo alone and without a size option, into a folder of
    // its own. Equal bytes then show that the first run did not resample it on the way, which
    // equal sizes alone would not prove.
    fs::remove_all(Src());
    fs::create_directory(Src());
    fs::copy_file(TestDataPath("batch/photos/BytheWater.jpg"), Src() / "small.jpg");
    const fs::path plain = dir_.path() / "plain";
    fs::create_directory(plain);
    ASSERT_EQ(
        Batch({"--format", "jpeg", "--naming", "keep", "--quiet", Src().string(), plain.string()})
            .ExitCode,
        0);
    EXPECT_EQ(ReadBytes(Out() / "small.jpg"), ReadBytes(plain / "small.jpg"));
}

// The same sizes either way. A TIFF, and any JPEG whose resize does not reach a half, come out
// byte-identical to the exact path; the JPEG files reduced on loading differ slightly.
TEST_F(BatchCommand, FastShrinkReachesTheSameSizesAndLeavesTheRestAlone) {
    // One size option, the size it gives for a 320 x 200 photo, and whether the reduction goes far
    // enough for a JPEG to be shrunk while loading.
    struct Resize {
        std::vector<std::string> arguments;
        std::pair<std::int32_t, std::int32_t> size;
        bool shrinksJpeg;
    };
    // Half counts as reached at exactly 50 percent. 64 x 48 is a fifth of the width and 0.24 of
    // the height, 60 percent stays above a half, and 640 x 400 enlarges.
    const Resize resizes[] = {{{"--percent", "50"}, {160, 100}, true},
                              {{"--size", "64x48"}, {64, 48}, true},
                              {{"--percent", "60"}, {192, 120}, false},
                              {{"--size", "640x400"}, {640, 400}, false}};
    for (const Resize& resize : resizes) {
        const std::string what = resize.arguments[0] + " " + resize.arguments[1];
        // Indexed by the fast flag: 0 holds the exact run's files and 1 those with --fast-shrink,
        // both by file name.
        std::map<std::string, std::vector<std::uint8_t>> outputs[2];
        for (const bool fast : {false, true}) {
            // Both runs write the same names, so the folder is emptied before each one.
            fs::remove_all(Out());
            fs::create_directory(Out());
            // BMP keeps the pixels without loss, so a difference in bytes is a difference in the
            // resized picture and not one of the encoder.
            std::vector<std::string> arguments = {"--format", "bmp", "--quiet"};
            arguments.insert(arguments.end(), resize.arguments.begin(), resize.arguments.end());
            if (fast)
                arguments.push_back("--fast-shrink");
            arguments.insert(arguments.end(), {Src().string(), Out().string()});
            const ProgramRun run = Batch(arguments);
            ASSERT_EQ(run.ExitCode, 0) << what << run.Out << run.Err;
            for (const std::string& name : FileNames(Out())) {
                EXPECT_EQ(ImageFileSize(Out() / name), resize.size) << what << " " << name;
                outputs[fast][name] = ReadBytes(Out() / name);
            }
        }
        // Makes sure that the comparison below has all four photos to go through; an empty map
        // would pass it unnoticed.
        ASSERT_EQ(outputs[0].size(), 4u) << what;
        for (const auto& [name, bytes] : outputs[0]) {
            // Kite is the TIFF, which --fast-shrink leaves alone at any size.
            const bool changes = resize.shrinksJpeg && name != "Kite(New).bmp";
            EXPECT_EQ(outputs[1][name] != bytes, changes) << what << " " << name;
        }
    }
}

TEST_F(BatchCommand, KeepFormatFailuresExitOneAndAreLoggedInOrder) {
    WriteBytes(Src() / "Urlaub" / "kaputt.jpg", {'n', 'o', 'p', 'e'});
    const ProgramRun run = Batch({Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_TRUE(Contains(run.Out, "2 of 5 image files could not be created!")) << run.Out;
    // Both JPEG extensions are written as JPEG and keep their spelling.
    EXPECT_EQ(FileNames(Out()), (std::set<std::string>{"BytheWater(New).jpg", "Grey(New).jpeg",
                                                       "ColorfulCups(New).JPG"}));
    for (const std::string& name : FileNames(Out()))
        EXPECT_EQ(ImageFileSize(Out() / name), std::pair(320, 200)) << name;

    const std::vector<std::string> failed = FailedSources(run.Out);
    EXPECT_EQ(std::set<std::string>(failed.begin(), failed.end()),
              (std::set<std::string>{Src().string() + "/Urlaub/Kite.tif",
                                     Src().string() + "/Urlaub/kaputt.jpg"}));
    std::string expectedLog;
    for (const std::string& source : failed)
        expectedLog += source + "\r\n";
    const std::vector<std::uint8_t> log = ReadBytes(Log());
    const std::string text(log.begin(), log.end());
    // In the run's language: English here, German under a German locale (BatchRecords).
    EXPECT_TRUE(text.starts_with("Error log of Tarveks Bildorax, made on ")) << text;
    EXPECT_TRUE(text.ends_with(".\r\nThe following image files could not be converted:\r\n\r\n" +
                               expectedLog))
        << text;
}

// Whatever the jobs' timing, the reader's line stands right before its image's line.
TEST_F(BatchCommand, TheTiffLineComesWithItsImage) {
    // Four jobs let the images finish in varying order, and without --quiet there is one line per
    // image to look for.
    const ProgramRun run =
        Batch({"--format", "png", "--jobs", "4", Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::string> lines = Lines(run.Out);
    // An image's line has the form "[number/total] source -> target". The bracket tells it from
    // other lines that may mention the same file.
    const auto kite = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("[") && Contains(line, "/Urlaub/Kite.tif -> ");
    });
    ASSERT_NE(kite, lines.end()) << run.Out;
    // The line before Kite's is read next, so Kite's must not be the first.
    ASSERT_NE(kite, lines.begin());
    EXPECT_TRUE((kite - 1)->starts_with("TIFF: ")) << run.Out;
    // There is one TIFF among the photos, so a second such line would mean it was printed twice.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("TIFF: "); }),
              1);
}

// A name with a line break and a terminal command reaches neither the screen nor the log raw.
TEST_F(BatchCommand, ControlCharactersOfNamesArePrintedAndLoggedEscaped) {
    // The content is no image, so the name has to pass through all three places: the image's line,
    // the error message and the log.
    WriteBytes(Src() / "x\r\nFehlerprotokoll\x1b[2J.jpg", {'n', 'o'});
    const ProgramRun run = Batch({"--type", "jpeg", Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 1);
    // Each control character appears as a backslash, an x and two hex digits, so the carriage
    // return is \x0D, the line feed \x0A and the escape \x1B. The printable rest of the terminal
    // command stays as it is.
    const std::string escaped = Src().string() + "/x\\x0D\\x0AFehlerprotokoll\\x1B[2J.jpg";
    EXPECT_TRUE(Contains(run.Out, "] " + escaped + " -> - (failed)\n")) << run.Out;
    EXPECT_TRUE(Contains(run.Err, "bildorax-batch: " + escaped + ": ")) << run.Err;
    EXPECT_FALSE(Contains(run.Out + run.Err, "\x1b[2J"));
    EXPECT_TRUE(Text(Log()).ends_with("\r\n\r\n" + escaped + "\r\n"));
    // The dry run prints names on a path of its own and has to escape them as well.
    const ProgramRun dry = Batch({"--dry-run", "--type", "jpeg", Src().string(), Out().string()});
    EXPECT_TRUE(Contains(dry.Out, escaped + " -> ")) << dry.Out;
}

// The summary names the log only when it holds the failures, and says why when it cannot; a
// link of the log's name is replaced by nothing and followed nowhere.
TEST_F(BatchCommand, AnUnwritableLogIsReportedWithItsReason) {
    fs::create_directory(Log());
    const ProgramRun folder = Batch({"--type", "tiff", Src().string(), Out().string()});
    EXPECT_EQ(folder.ExitCode, 1);
    EXPECT_FALSE(Contains(folder.Out, "are listed in")) << folder.Out;
    EXPECT_TRUE(Contains(folder.Err, "could not all be listed in Bildorax_Error.txt: "))
        << folder.Err;
    fs::remove(Log());
    WriteBytes(Out() / "elsewhere.txt", {'k'});
    fs::create_symlink(Out() / "elsewhere.txt", Log());
    const ProgramRun link = Batch({"--type", "tiff", "--quiet", Src().string(), Out().string()});
    EXPECT_EQ(link.ExitCode, 1);
    EXPECT_EQ(link.Out, "");
    EXPECT_TRUE(Contains(link.Err, "1 of 1 image file could not be created!")) << link.Err;
    EXPECT_TRUE(Contains(link.Err, "could not all be listed in Bildorax_Error.txt: it is a "
                                   "symbolic link"))
        << link.Err;
    EXPECT_EQ(Text(Out() / "elsewhere.txt"), "k");
}

// Only the ending counts here, so a name such as "x.part.jpg" is left out.
std::set<std::string> Temporaries(const fs::path& folder) {
    std::set<std::string> names;
    for (const std::string& name : FileNames(folder))
        if (name.ends_with(".part"))
            names.insert(name);
    return names;
}

// A killed run cannot remove its temporary files; the next run into the folder removes those
// of this machine whose process is gone or that an earlier boot left, and another machine's
// only once they are a day old, for that machine may still be writing them. Nothing else.
TEST_F(BatchCommand, ANewRunRemovesTheTemporariesOfAKilledOne) {
    WriteBmpImage(Src() / "big0.bmp", 1200, 1200);
    for (int i = 1; i < 20; ++i)
        fs::create_hard_link(Src() / "big0.bmp", Src() / ("big" + std::to_string(i) + ".bmp"));
    Batch({"--format", "png", "--jobs", "2", Src().string(), Out().string()},
          [](const std::string& line, pid_t child) {
              if (line.starts_with("[1/"))
                  kill(child, SIGKILL);
          });
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string self = TemporaryOwnerKey();
    const std::string host = self.substr(0, self.find('-'));
    const std::string otherBoot = host + "-0123456789abcdef";
    const std::string otherHost = "0123456789abcdef" + self.substr(self.find('-'));
    const auto name = [](const std::string& key, pid_t pid, int n) {
        return ".bildorax-" + key + "-" + std::to_string(pid) + "-" + std::to_string(n) + ".part";
    };
    const std::set<std::string> kept = {
        name(self, getpid(), 0),           name(otherHost, gone, 1),
        ".bildorax-" + self + "-x-1.part", ".bildorax-" + std::to_string(gone) + "-1.part",
        "a" + name(self, gone, 1),         name(self, gone, 1) + ".jpg"};
    const std::set<std::string> removed = {name(self, gone, 3), name(otherBoot, getpid(), 4),
                                           name(otherHost, gone, 5)};
    for (const std::string& file : kept)
        WriteBytes(Out() / file, {'k'});
    for (const std::string& file : removed)
        WriteBytes(Out() / file, {'x'});
    SetModified(Out() / name(otherHost, gone, 5),
                std::time(nullptr) - ForeignTemporaryHours * 3600 - 60);
    SetModified(Out() / name(otherHost, gone, 1),
                std::time(nullptr) - ForeignTemporaryHours * 3600 + 600);

    const ProgramRun run = Batch({"--type", "jpeg", Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    std::set<std::string> expected;
    for (const std::string& file : kept) {
        EXPECT_TRUE(fs::exists(Out() / file)) << file;
        if (file.ends_with(".part"))
            expected.insert(file);
    }
    EXPECT_EQ(Temporaries(Out()), expected);
}

// A 2 x 1 JPEG whose EXIF orientation 8 says it stands 1 x 2; sizes refer to the upright picture.
TEST_F(BatchCommand, PhotosStandUprightUnlessToldNotTo) {
    const fs::path photos = dir_.path() / "turned";
    fs::create_directory(photos);
    fs::copy_file(TestDataPath("jpeg/pil-orientation_rectangle.jpg"), photos / "turned.jpg");
    const std::string out = Out().string();
    // The percentages are width x height of the upright picture: 1 x 2 becomes 3 x 4. Applied to
    // the stored 2 x 1 they would give 6 x 2.
    EXPECT_EQ(Batch({"--format", "png", "--percent", "300x200", "--quiet", photos.string(), out})
                  .ExitCode,
              0);
    EXPECT_EQ(ImageFileSize(Out() / "turned(New).png"), std::pair(3, 4));
    // The different suffix keeps this output apart from the first one in the same folder.
    EXPECT_EQ(Batch({"--format", "png", "--no-rotate", "--suffix", "-stored", "--quiet",
                     photos.string(), out})
                  .ExitCode,
              0);
    EXPECT_EQ(ImageFileSize(Out() / "turned-stored.png"), std::pair(2, 1));
}

// A phone's HEIC photos become upright JPEGs; WebP and AVIF are written with their extensions,
// and in keep-format mode a WebP stays WebP while HEIF, which is not written, fails.
TEST_F(BatchCommand, ReadsAndWritesTodaysFormats) {
    const fs::path phone = dir_.path() / "phone";
    fs::create_directory(phone);
    // The extension is in capitals, so the search must accept it regardless of case.
    fs::copy_file(TestDataPath("heif/kde-orientation6.heic"), phone / "IMG_0001.HEIC");
    fs::copy_file(TestDataPath("webp/libwebp-test.webp"), phone / "web.webp");
    // The type filter leaves web.webp out, so exactly one file is expected.
    ProgramRun run =
        Batch({"--type", "heif", "--format", "jpeg", "--quiet", phone.string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(FileNames(Out()), std::set<std::string>{"IMG_0001(New).jpg"});
    EXPECT_EQ(ImageFileSize(Out() / "IMG_0001(New).jpg"), std::pair(480, 160));

    // Without a type filter both photos are converted. Keep naming drops the "(New)", and the
    // extension is the format's own name.
    for (const char* format : {"webp", "avif"}) {
        fs::remove_all(Out());
        fs::create_directory(Out());
        run = Batch(
            {"--format", format, "--quiet", "--naming", "keep", phone.string(), Out().string()});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        const std::string extension = std::string(".") + format;
        EXPECT_EQ(FileNames(Out()),
                  (std::set<std::string>{"IMG_0001" + extension, "web" + extension}));
        EXPECT_EQ(ImageFileSize(Out() / ("IMG_0001" + extension)), std::pair(480, 160));
    }

    fs::remove_all(Out());
    fs::create_directory(Out());
    // No --format means keep format, so the two files part ways here: one is written, the other
    // makes the exit status 1.
    run = Batch({phone.string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(FileNames(Out()), std::set<std::string>{"web(New).webp"});
    EXPECT_EQ(FailedSources(run.Out), std::vector<std::string>{(phone / "IMG_0001.HEIC").string()});
}

// The parameter is the number of the signal to send.
class BatchInterrupt : public BatchCommand, public testing::WithParamInterface<int> {};

// A signal after the first finished image stops the run between images: every image reported is
// complete, nothing else is in the target folder, and the exit status says interrupted.
TEST_P(BatchInterrupt, StopsBetweenImagesLeavingOnlyWholeFiles) {
    fs::remove_all(Src());
    fs::create_directory(Src());
    WriteBmpImage(Src() / "big0.bmp", 1200, 1200);
    constexpr int count = 30;
    // Thirty names for one file on disk: enough work for the signal to arrive before the end.
    for (int i = 1; i < count; ++i)
        fs::create_hard_link(Src() / "big0.bmp", Src() / ("big" + std::to_string(i) + ".bmp"));

    bool signalled = false;
    // 99 percent makes the program resize each image as well as encode it, and 1200 becomes 1188.
    const ProgramRun run =
        Batch({"--format", "png", "--percent", "99", "--jobs", "2", Src().string(), Out().string()},
              [&](const std::string& line, pid_t child) {
                  // The flag limits the test to one signal, sent when the first image is reported.
                  if (!signalled && line.starts_with("[1/")) {
                      kill(child, GetParam());
                      signalled = true;
                  }
              });
    // 130 is the shell's 128 + 2 for SIGINT; the program uses it for SIGTERM too, where the
    // shell's own number would be 143.
    EXPECT_EQ(run.ExitCode, 130) << run.Out << run.Err;
    EXPECT_TRUE(Contains(run.Out, Cancelled)) << run.Out;
    std::set<std::string> reported;
    // The target path begins four characters after the start of " -> ", and its last part is the
    // file name to look for in the target folder.
    for (const std::string& line : Lines(run.Out))
        if (line.starts_with("["))
            reported.insert(fs::path(line.substr(line.find(" -> ") + 4)).filename().string());
    // Fewer reports than images prove that the run stopped early; otherwise the checks below would
    // say nothing about an interruption.
    EXPECT_LT(reported.size(), static_cast<std::size_t>(count));
    // Equality works both ways: no reported image is missing, and no unreported or temporary file
    // remains.
    EXPECT_EQ(FileNames(Out()), reported);
    for (const std::string& name : reported)
        EXPECT_EQ(ImageFileSize(Out() / name), std::pair(1188, 1188)) << name;
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchInterrupt, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                             // Named by hand because the parameter is a bare number, which would
                             // say little in a test's name.
                             return info.param == SIGINT ? "Sigint" : "Sigterm";
                         });

} // namespace
} // namespace bildorax
