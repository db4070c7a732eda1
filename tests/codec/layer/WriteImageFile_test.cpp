// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadBack.h"
#include "TestFiles.h"
#include "TestImages.h"
#include "codec/layer/AtomicFile.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/MemoryBudget.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <tuple>

namespace bildorax::test {
namespace {

namespace fs = std::filesystem;

struct Writer {
    const char* name;
    FormatTag tag;
    int quality;
    const char* extension;
    DecodedImage (*readBack)(const std::string& path);
    int tolerance; // largest difference of a channel after the round trip
};

const Writer writers[] = {
    {"Bmp", BmpFormatTag, DefaultQuality, "bmp", ReadBackBmp, 0},
    {"Png", PngFormatTag, DefaultQuality, "png", ReadBackPng, 0},
    {"PngPalette256", PngPaletteFormatTag, 256, "png", ReadBackPng, 0},
    {"PngPalette16", PngPaletteFormatTag, 16, "png", ReadBackPng, 16},
    {"JpegLevel10", JpegFormatTag, 10, "jpg", ReadBackJpeg, 2},
    {"JpegLevel7", JpegFormatTag, 7, "jpg", ReadBackJpeg, 10},
    {"WebpLevel10", WebpFormatTag, 10, "webp", ReadBackWebp, 4},
    {"WebpLevel7", WebpFormatTag, 7, "webp", ReadBackWebp, 16},
    {"WebpLossless", WebpLosslessFormatTag, DefaultQuality, "webp", ReadBackWebp, 0},
    {"AvifLevel10", AvifFormatTag, 10, "avif", ReadBackAvif, 4},
    {"AvifLevel7", AvifFormatTag, 7, "avif", ReadBackAvif, 10},
    {"AvifLossless", AvifLosslessFormatTag, DefaultQuality, "avif", ReadBackAvif, 0},
    {"JxlLevel10", JxlFormatTag, 10, "jxl", ReadBackJxl, 4},
    {"JxlLevel7", JxlFormatTag, 7, "jxl", ReadBackJxl, 16},
    {"JxlLossless", JxlLosslessFormatTag, DefaultQuality, "jxl", ReadBackJxl, 0},
};

std::string NameOf(const Writer& writer) {
    return writer.name;
}
void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}

int Write(Image image, const std::string& path, const Writer& writer) {
    return WriteImageFile(image, path.c_str(), writer.tag, writer.quality);
}

// What a folder holds: names with the bytes of files, the targets of links, and the contents of
// subfolders, so that any stray, lost or changed entry shows.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink()) {
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            for (const auto& [inner, what] : Snapshot(entry.path()))
                entries[name + "/" + inner] = what;
            entries[name] = "folder";
        } else {
            const std::vector<std::uint8_t> bytes = ReadBytes(entry.path());
            entries[name] = std::string(bytes.begin(), bytes.end());
        }
    }
    return entries;
}

class RoundTrip : public ImageTestWithParam<std::tuple<Writer, ImageSize>> {};

// Written and read back by an independent reader: the same size, the same pixels (within the
// format's loss), top row first.
TEST_P(RoundTrip, GivesBackThePicture) {
    const auto& [writer, size] = GetParam();
    TempDir dir;
    const Image image = MakeImage(size.width, size.height, Ramp);
    ASSERT_NE(image, 0u);
    const std::string path = dir.file(std::string("out.") + writer.extension);
    ASSERT_EQ(Write(image, path, writer), 1);

    const DecodedImage back = writer.readBack(path);
    ASSERT_EQ(back.width, size.width);
    ASSERT_EQ(back.height, size.height);
    int worst = 0;
    for (std::int32_t y = 0; y < size.height; ++y)
        for (std::int32_t x = 0; x < size.width; ++x) {
            const Bgr want = Ramp(x, y, size.width, size.height);
            const Bgr got = back.at(x, y);
            worst = std::max({worst, std::abs(got.b - want.b), std::abs(got.g - want.g),
                              std::abs(got.r - want.r)});
        }
    EXPECT_LE(worst, writer.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Writers, RoundTrip,
                         ::testing::Combine(::testing::ValuesIn(writers),
                                            ::testing::Values(ImageSize{1, 1}, ImageSize{2, 2},
                                                              ImageSize{5, 3}, ImageSize{4, 4},
                                                              ImageSize{33, 17}, ImageSize{17, 33},
                                                              ImageSize{160, 120})),
                         [](const auto& info) {
                             return NameOf(std::get<Writer>(info.param)) + "_" +
                                    NameOf(std::get<ImageSize>(info.param));
                         });

// Sets a small limit on the size of files this process writes, so that writing fails halfway as
// on a full disk, and lifts it again.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

enum class Obstacle { ReadOnlyTarget, FolderAsTarget, LinkToDevice, DiskFull, FolderMissing };

struct FailureCase {
    const char* name;
    Obstacle obstacle;
};
void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

const FailureCase failureCases[] = {
    {"ReadOnlyTarget", Obstacle::ReadOnlyTarget}, {"FolderAsTarget", Obstacle::FolderAsTarget},
    {"LinkToDevice", Obstacle::LinkToDevice},     {"DiskFull", Obstacle::DiskFull},
    {"FolderMissing", Obstacle::FolderMissing},
};

// Puts the obstacle in place and returns the path to write to.
std::string Prepare(Obstacle obstacle, const TempDir& dir) {
    const std::string target = dir.file("target");
    switch (obstacle) {
    case Obstacle::ReadOnlyTarget:
        WriteBytes(target, {'o', 'l', 'd'});
        fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
        break;
    case Obstacle::FolderAsTarget:
        fs::create_directory(target);
        WriteBytes(dir.file("target/inside"), {'k', 'e', 'e', 'p'});
        break;
    case Obstacle::LinkToDevice:
        fs::create_symlink("/dev/full", target);
        break;
    case Obstacle::DiskFull:
        WriteBytes(target, {'o', 'l', 'd'});
        break;
    case Obstacle::FolderMissing:
        return dir.file("missing/target");
    }
    return target;
}

class FailedWrite : public ImageTestWithParam<std::tuple<Writer, FailureCase>> {};

TEST_P(FailedWrite, KeepsTheFolderAsItWas) {
    const auto& [writer, failure] = GetParam();
    TempDir dir;
    const Image image = MakeImage(300, 200, Noise);
    ASSERT_NE(image, 0u);
    const std::string target = Prepare(failure.obstacle, dir);
    const auto before = Snapshot(dir.path());

    int result = 0;
    {
        std::optional<FileSizeLimit> limit;
        if (failure.obstacle == Obstacle::DiskFull)
            limit.emplace(8192);
        result = Write(image, target, writer);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Writers, FailedWrite,
                         ::testing::Combine(::testing::ValuesIn(writers),
                                            ::testing::ValuesIn(failureCases)),
                         [](const auto& info) {
                             return NameOf(std::get<Writer>(info.param)) + "_" +
                                    std::get<FailureCase>(info.param).name;
                         });

class ExistingTarget : public ImageTestWithParam<Writer> {};

// The old file is larger than the new one, so any of it left over shows; its permissions are
// the user's and stay.
TEST_P(ExistingTarget, IsReplacedCompletelyKeepingItsPermissions) {
    const Writer& writer = GetParam();
    TempDir dir;
    const Image image = MakeImage(16, 8, Ramp);
    ASSERT_NE(image, 0u);
    const std::string target = dir.file("target");
    WriteBytes(target, std::vector<std::uint8_t>(64 * 1024, 0xAB));
    const auto permissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(target, permissions);

    ASSERT_EQ(Write(image, target, writer), 1);
    ASSERT_EQ(Write(image, dir.file("fresh"), writer), 1);
    EXPECT_EQ(ReadBytes(target), ReadBytes(dir.file("fresh")));
    EXPECT_EQ(fs::status(target).permissions(), permissions);
    EXPECT_EQ(Snapshot(dir.path()).size(), 2u);
}

// The temporary beside the target must fit the file system even when the target's own name
// takes all the room a name may have.
TEST_P(ExistingTarget, NameOfTheLongestLengthIsWritten) {
    TempDir dir;
    const Image image = MakeImage(3, 3, Ramp);
    ASSERT_NE(image, 0u);
    const std::string target = dir.file(std::string(255, 'n'));
    EXPECT_EQ(Write(image, target, GetParam()), 1);
    EXPECT_EQ(Snapshot(dir.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Writers, ExistingTarget, ::testing::ValuesIn(writers),
                         [](const auto& info) { return NameOf(info.param); });

using WriteImageFileTest = ImageTest;

// A run lends a worker's processor to another while the worker only waits for the file system:
// the writing thread says so while it looks up and adds names in the target's folder, before
// it writes a byte, and again once every byte is written, before the new name appears, to the
// end of the write. Other threads say nothing.
TEST_F(WriteImageFileTest, TheWritingThreadSaysWhenItWaitsForTheFileSystem) {
    TempDir dir;
    const Image image = MakeImage(40, 30, Ramp);
    ASSERT_NE(image, 0u);
    const std::string target = dir.file("target.bmp");
    std::vector<std::string> said;
    const auto temporaries = [&] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            count += entry.path().extension() == ".part" ? 1 : 0;
        return std::to_string(count);
    };
    const auto state = [&] { return (fs::exists(target) ? "target " : "") + temporaries(); };
    SetDiskWaitHooks({[&] { said.push_back("waiting " + state()); },
                      [&] { said.push_back("working " + state()); }});
    EXPECT_EQ(WriteImageFile(image, target.c_str(), BmpFormatTag), 1);
    const std::vector<std::string> written{"waiting 0", "working 1", "waiting 1"};
    EXPECT_EQ(said, written);
    said.clear();
    EXPECT_EQ(WriteImageFile(image, dir.file("missing/target.bmp").c_str(), BmpFormatTag), 0);
    EXPECT_EQ(said, (std::vector<std::string>{"waiting target 0", "working target 0"}))
        << "a write that cannot start still goes back to work";
    said.clear();
    std::thread other([&] { WriteImageFile(image, dir.file("other.bmp").c_str(), BmpFormatTag); });
    other.join();
    SetDiskWaitHooks({});
    EXPECT_EQ(WriteImageFile(image, dir.file("after.bmp").c_str(), BmpFormatTag), 1);
    EXPECT_TRUE(said.empty());
    ReleaseImage(image);
}

// TIFF and TGA have no writer; neither has any other tag.
TEST_F(WriteImageFileTest, UnknownFormatTagWritesNothing) {
    TempDir dir;
    const Image image = MakeImage(4, 4, Ramp);
    ASSERT_NE(image, 0u);
    const FormatTag unknownTags[] = {1, 0x46464954 /* "TIFF" */, 0x00414754 /* "TGA" */,
                                     JpegFormatTag + 1, 0xFFFFFFFF};
    for (const FormatTag tag : unknownTags) {
        EXPECT_EQ(WriteImageFile(image, dir.file("out").c_str(), tag), 0) << tag;
        EXPECT_TRUE(fs::is_empty(dir.path())) << tag;
    }
}

// The level picks the quality of the lossy writers other than JPEG as well.
TEST_F(WriteImageFileTest, LevelSetsTheQualityOfTheOtherLossyWriters) {
    TempDir dir;
    const Image image = MakeImage(64, 48, Noise);
    ASSERT_NE(image, 0u);
    for (const FormatTag tag : {WebpFormatTag, AvifFormatTag, JxlFormatTag}) {
        std::uintmax_t sizes[2] = {};
        for (int i = 0; i < 2; ++i) {
            const std::string path = dir.file("out" + std::to_string(i));
            ASSERT_EQ(WriteImageFile(image, path.c_str(), tag, i == 0 ? 2 : 9), 1) << tag;
            sizes[i] = fs::file_size(path);
        }
        EXPECT_LT(2 * sizes[0], sizes[1]) << tag;
    }
}

// A format's longest side (WebP 16383, JPEG 65500, AVIF 65536): a larger image fails with the
// reason, before any encoder starts, and leaves no file.
TEST_F(WriteImageFileTest, FormatsRefuseSidesBeyondWhatTheyHold) {
    TempDir dir;
    const struct {
        FormatTag tag;
        std::int32_t most;
    } limits[] = {{WebpFormatTag, 16383},
                  {WebpLosslessFormatTag, 16383},
                  {JpegFormatTag, 65500},
                  {AvifFormatTag, 65536}};
    for (const auto& limit : limits)
        for (const ImageSize size : {ImageSize{limit.most + 1, 1}, ImageSize{1, limit.most + 1}}) {
            const Image image = CreateBlankImage(size.width, size.height);
            ASSERT_NE(image, 0u);
            EXPECT_EQ(WriteImageFile(image, dir.file("out").c_str(), limit.tag), 0);
            EXPECT_EQ(ImageFailureReason(),
                      "larger than the output format holds: " + std::to_string(size.width) + " x " +
                          std::to_string(size.height) + " pixels, at most " +
                          std::to_string(limit.most) + " a side")
                << NameOf(size);
            EXPECT_TRUE(fs::is_empty(dir.path())) << NameOf(size);
            ReleaseImage(image);
        }
}

TEST_F(WriteImageFileTest, NoImageOrNoPathWritesNothing) {
    TempDir dir;
    const Image live = MakeImage(4, 4, Ramp);
    const Image released = MakeImage(4, 4, Ramp);
    ASSERT_NE(live, 0u);
    ASSERT_NE(released, 0u);
    ReleaseImage(released);
    const std::string path = dir.file("out");
    for (const Writer& writer : writers) {
        for (const Image dead : {Image{0}, released, live + released + 1000})
            EXPECT_EQ(Write(dead, path, writer), 0) << writer.name << " image " << dead;
        EXPECT_EQ(WriteImageFile(live, "", writer.tag, writer.quality), 0) << writer.name;
        EXPECT_EQ(WriteImageFile(live, nullptr, writer.tag, writer.quality), 0) << writer.name;
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// An encoder's working memory counts in the image's share beside the pixels: a picture whose
// pixels fit but which AVIF or lossless WebP could only write with more than an image may take
// is refused before the encoder starts, and nothing is written.
TEST(WriterMemory, EncodersWorkingMemoryCountsInTheImagesShare) {
    SetImageMemoryLimit(std::size_t{256} << 20);
    const Image image = CreateBlankImage(4000, 4000);
    ASSERT_NE(image, 0u);
    TempDir dir;
    for (const FormatTag tag : {AvifFormatTag, WebpLosslessFormatTag}) {
        EXPECT_EQ(WriteImageFile(image, dir.file("big").c_str(), tag), 0) << tag;
        EXPECT_EQ(ImageFailureReason(), MemoryLimitFailure) << tag;
    }
    EXPECT_FALSE(fs::exists(dir.file("big")));
    ReleaseImage(image);
    SetImageMemoryLimit(DefaultImageMemoryLimit);
}

} // namespace
} // namespace bildorax::test
