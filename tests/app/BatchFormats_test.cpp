// SPDX-License-Identifier: GPL-3.0-or-later
// bildorax-batch and what each output format keeps of a photo and holds: metadata with
// --keep-metadata, every sample with --lossless.

#include "BatchCommand.h"

#include <zlib.h>

namespace bildorax {
namespace {

using namespace test;

// What exiftool reads from a file: "Tag: value" lines of the tags asked for, numbers as numbers.
std::string ExifTool(const fs::path& file, const fs::path& workdir) {
    return RunProgram({"/usr/bin/exiftool", "-s2", "-n", "-Orientation", "-ExifImageWidth",
                       "-ExifImageHeight", "-GPSLatitude", "-Title", "-Keywords",
                       "-ProfileDescription", file.string()},
                      workdir)
        .Out;
}

// A photo turned by its orientation tag and shrunk keeps its EXIF (place included, orientation 1,
// the written size), XMP, IPTC (JPEG only: PNG and JPEG XL have no place for it) and profile with
// --keep-metadata; without it the file is bare. exiftool, independent of the program, reads them;
// JPEG XL holds the profile in its codestream, where djxl finds it.
TEST_F(BatchCommand, KeepMetadataCarriesThePhotosBlocks) {
    const fs::path photos = dir_.path() / "tagged";
    fs::create_directory(photos);
    const fs::path photo = photos / "tagged.jpg";
    fs::copy_file(TestDataPath("jpeg/pil-orientation_rectangle.jpg"), photo);
    ASSERT_EQ(
        RunProgram({"/usr/bin/exiftool", "-q", "-overwrite_original", "-ExifIFD:ExifImageWidth=2",
                    "-ExifIFD:ExifImageHeight=1", "-GPSLatitude=48.5", "-GPSLatitudeRef=N",
                    "-XMP-dc:Title=Kite", "-IPTC:Keywords=Wind",
                    "-ICC_Profile<=" + TestDataPath("icc/a98.icc"), photo.string()},
                   Work())
            .ExitCode,
        0);
    const std::string out = Out().string();
    for (const char* format : {"jpeg", "png", "jxl"})
        ASSERT_EQ(Batch({"--keep-metadata", "--format", format, "--percent", "300x200", "--quiet",
                         photos.string(), out})
                      .ExitCode,
                  0);
    ASSERT_EQ(Batch({"--keep-metadata", "--format", "jxl", "--lossless", "--percent", "300x200",
                     "--suffix", "-lossless", "--quiet", photos.string(), out})
                  .ExitCode,
              0);
    ASSERT_EQ(RunProgram({"/usr/bin/djxl", (Out() / "tagged-lossless.jxl").string(),
                          (Work() / "djxl.png").string(), "--quiet"},
                         Work())
                  .ExitCode,
              0);
    ASSERT_EQ(
        Batch({"--format", "jpeg", "--suffix", "-bare", "--quiet", photos.string(), out}).ExitCode,
        0);
    const std::string kept = "Orientation: 1\nExifImageWidth: 3\nExifImageHeight: 4\n"
                             "GPSLatitude: 48.5\nTitle: Kite\n";
    const std::string profile = "ProfileDescription: Artifex Software A98 ICC Profile\n";
    EXPECT_EQ(ExifTool(Out() / "tagged(New).jpg", Work()), kept + "Keywords: Wind\n" + profile);
    EXPECT_EQ(ExifTool(Out() / "tagged(New).png", Work()), kept + profile);
    EXPECT_EQ(ExifTool(Out() / "tagged(New).jxl", Work()), kept);
    EXPECT_EQ(ExifTool(Out() / "tagged-lossless.jxl", Work()), kept);
    EXPECT_TRUE(ExifTool(Work() / "djxl.png", Work()).ends_with(profile));
    EXPECT_EQ(ExifTool(Out() / "tagged-bare.jpg", Work()), "");
}

// Blocks larger than a JPEG segment: XMP goes into Extended XMP segments, which exiftool joins
// again; EXIF, which has no such way, is left out, and standard error and the report say so.
TEST_F(BatchCommand, KeepMetadataSplitsLargeXmpAndSaysWhatEXIFCannotFit) {
    const fs::path plain = dir_.path() / "plain";
    const fs::path photos = dir_.path() / "large";
    fs::create_directory(plain);
    fs::create_directory(photos);
    fs::copy_file(Src() / "Grey.jpeg", plain / "Grey.jpeg");
    ASSERT_EQ(
        Batch({"--format", "png", "--naming", "keep", plain.string(), photos.string()}).ExitCode,
        0);
    const std::string text(70000, 'a');
    WriteBytes(Work() / "long.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(
        RunProgram({"/usr/bin/exiftool", "-q", "-overwrite_original", "-EXIF:UserComment<=long.txt",
                    "-XMP-dc:Description<=long.txt", (photos / "Grey.png").string()},
                   Work())
            .ExitCode,
        0);
    const ProgramRun run = Batch({"--keep-metadata", "--format", "jpeg", "--quiet", "--report",
                                  "r.jsonl", photos.string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // EXIF's size is exiftool's block of the 70000-byte comment.
    const std::string said = " bytes, more than a JPEG segment holds";
    EXPECT_TRUE(run.Err.starts_with("bildorax-batch: " + (photos / "Grey.png").string() +
                                    ": EXIF left out: 70"))
        << run.Err;
    EXPECT_TRUE(run.Err.ends_with(said + "\n")) << run.Err;
    EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    EXPECT_TRUE(Contains(Text(Work() / "r.jsonl"), said + "\",\"source_bytes\""));
    const fs::path written = Out() / "Grey(New).jpg";
    EXPECT_EQ(RunProgram({"/usr/bin/exiftool", "-b", "-Description", written.string()}, Work()).Out,
              text);
    EXPECT_EQ(
        RunProgram({"/usr/bin/exiftool", "-s2", "-UserComment", written.string()}, Work()).Out, "");
}

// A phone's HEIC photo keeps its EXIF (the date taken; orientation 1, for libheif has turned it
// upright) and XMP in JPEG and PNG, beside its profile.
TEST_F(BatchCommand, KeepMetadataCarriesTheBlocksOfAHeifPhoto) {
    const fs::path phone = dir_.path() / "phone";
    fs::create_directory(phone);
    fs::copy_file(TestDataPath("heif/kde-orientation6.heic"), phone / "IMG_0001.HEIC");
    for (const char* format : {"jpeg", "png"})
        ASSERT_EQ(Batch({"--keep-metadata", "--format", format, "--quiet", phone.string(),
                         Out().string()})
                      .ExitCode,
                  0);
    for (const char* name : {"IMG_0001(New).jpg", "IMG_0001(New).png"})
        EXPECT_EQ(RunProgram({"/usr/bin/exiftool", "-s2", "-n", "-EXIF:Orientation",
                              "-DateTimeOriginal", "-XMPToolkit", (Out() / name).string()},
                             Work())
                      .Out,
                  "Orientation: 1\nDateTimeOriginal: 2025:02:25 10:25:59\n"
                  "XMPToolkit: System Ceramics SSimpleXmp 2.10.0\n")
            << name;
}

// --lossless applies to AVIF as to WebP: every sample comes back as it was.
TEST_F(BatchCommand, LosslessAvifKeepsEverySample) {
    const fs::path photos = dir_.path() / "lossless";
    fs::create_directory(photos);
    fs::copy_file(TestDataPath("colour/prophoto-png.ref.png"), photos / "a.png");
    const ProgramRun run =
        Batch({"--format", "avif", "--lossless", "--quiet", photos.string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(PixelBytes(Out() / "a(New).avif"), PixelBytes(photos / "a.png"));
}

// A JPEG whose pixels the run leaves as they are becomes JPEG XL by lossless recompression under
// --lossless: djxl gives back the JPEG file byte for byte, with its metadata under
// --keep-metadata and without it otherwise. A JPEG the run resizes or turns is coded from the new
// pixels.
TEST_F(BatchCommand, LosslessJxlOfAnUnchangedJpegGivesBackTheFile) {
    const fs::path photos = dir_.path() / "tagged";
    fs::create_directory(photos);
    const fs::path photo = photos / "tagged.jpg";
    fs::copy_file(Src() / "Grey.jpeg", photo);
    ASSERT_EQ(RunProgram({"/usr/bin/exiftool", "-q", "-overwrite_original", "-GPSLatitude=48.5",
                          "-GPSLatitudeRef=N", "-XMP-dc:Title=Kite", photo.string()},
                         Work())
                  .ExitCode,
              0);
    fs::copy_file(TestDataPath("jpeg/pil-orientation_rectangle.jpg"), photos / "turned.jpg");
    const auto rebuilt = [&](std::vector<std::string> options, const char* name,
                             const fs::path& source) {
        fs::remove_all(Out());
        fs::create_directory(Out());
        options.insert(options.end(), {"--format", "jxl", "--lossless", "--quiet", source.string(),
                                       Out().string()});
        EXPECT_EQ(Batch(options).ExitCode, 0);
        const fs::path back = Work() / "back.jpg";
        fs::remove(back);
        RunProgram({"/usr/bin/djxl", (Out() / name).string(), back.string(), "--quiet"}, Work());
        return fs::exists(back) ? ReadBytes(back) : std::vector<std::uint8_t>{};
    };
    EXPECT_EQ(rebuilt({}, "tagged(New).jxl", photos), ReadBytes(Src() / "Grey.jpeg"));
    EXPECT_EQ(rebuilt({"--keep-metadata"}, "tagged(New).jxl", photos), ReadBytes(photo));
    EXPECT_EQ(ImageFileSize(Out() / "turned(New).jxl"), std::pair(1, 2));
    EXPECT_NE(rebuilt({}, "turned(New).jxl", photos), ReadBytes(photos / "turned.jpg"));
    EXPECT_NE(rebuilt({"--percent", "50"}, "tagged(New).jxl", photo),
              ReadBytes(Src() / "Grey.jpeg"));
    EXPECT_EQ(ImageFileSize(Out() / "tagged(New).jxl"), std::pair(160, 100));
}

// The libraries say nothing on the terminal: a damaged JPEG XL file (libjxl traces every failure
// it meets on standard error) and a cut camera file give the program's one line each.
TEST_F(BatchCommand, DamagedFilesGiveOnlyTheProgramsLines) {
    const fs::path damaged = dir_.path() / "damaged";
    fs::create_directory(damaged);
    ASSERT_EQ(Batch({"--format", "jxl", "--lossless", "--quiet", (Src() / "Grey.jpeg").string(),
                     damaged.string()})
                  .ExitCode,
              0);
    std::vector<std::uint8_t> bytes = ReadBytes(damaged / "Grey(New).jxl");
    for (std::size_t i = 40; i < bytes.size() / 2; ++i)
        bytes[i] ^= 0x5a;
    WriteBytes(damaged / "Grey(New).jxl", bytes);
    bytes = ReadBytes(TestDataPath("raw/bggr-14bit.dng"));
    bytes.resize(bytes.size() / 2);
    WriteBytes(damaged / "cut.dng", bytes);
    const ProgramRun run = Batch({"--format", "png", damaged.string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 1);
    const std::vector<std::string> lines = Lines(run.Err);
    EXPECT_EQ(lines.size(), 2u) << run.Err;
    for (const std::string& line : lines)
        EXPECT_TRUE(line.starts_with("bildorax-batch: " + damaged.string())) << line;
}

// A grey 8-bit RGB PNG of width x height pixels.
std::vector<std::uint8_t> GreyPng(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        for (int i = 3; i >= 0; --i)
            file.push_back(static_cast<std::uint8_t>(data.size() >> (8 * i)));
        const std::size_t start = file.size();
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), data.begin(), data.end());
        const uLong crc = crc32(0, file.data() + start, static_cast<uInt>(file.size() - start));
        for (int i = 3; i >= 0; --i)
            file.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    };
    std::vector<std::uint8_t> header;
    for (const std::uint32_t side : {width, height})
        for (int i = 3; i >= 0; --i)
            header.push_back(static_cast<std::uint8_t>(side >> (8 * i)));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    std::vector<std::uint8_t> rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), 3 * std::size_t{width}, 128);
    }
    uLongf packed = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> data(packed);
    compress(data.data(), &packed, rows.data(), static_cast<uLong>(rows.size()));
    data.resize(packed);
    chunk("IHDR", header);
    chunk("IDAT", data);
    chunk("IEND", {});
    return file;
}

// A picture wider than the output format holds is planned by --dry-run as failing, with the
// reason the run gives; resized to fit, or for a format that holds it, it is planned as
// written.
TEST_F(BatchCommand, DryRunKnowsTheFormatsLimits) {
    const fs::path wide = dir_.path() / "wide";
    fs::create_directory(wide);
    WriteBytes(wide / "w.png", GreyPng(20000, 2));
    const std::string source = (wide / "w.png").string();
    const std::string reason =
        "larger than the output format holds: 20000 x 2 pixels, at most 16383 a side";
    const ProgramRun dry = Batch({"--dry-run", "--format", "webp", wide.string(), Out().string()});
    EXPECT_EQ(dry.Out, source + " -> - (" + reason + ")\n");
    const ProgramRun run = Batch({"--format", "webp", wide.string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(Contains(run.Err, "bildorax-batch: " + source + ": " + reason + "\n")) << run.Err;
    EXPECT_EQ(
        Batch({"--dry-run", "--format", "webp", "--percent", "50", wide.string(), Out().string()})
            .Out,
        source + " -> " + (Out() / "w(New).webp").string() + "\n");
    EXPECT_EQ(Batch({"--dry-run", "--format", "jpeg", wide.string(), Out().string()}).Out,
              source + " -> " + (Out() / "w(New).jpg").string() + "\n");
    // The reason's numbers stand inside the German sentence as in the English one.
    unsetenv("LC_ALL");
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_TRUE(Contains(Batch({"--format", "webp", wide.string(), Out().string()}).Err,
                         ": größer, als das Ausgabeformat fasst: 20000 x 2 Pixel, höchstens 16383 "
                         "je Seite\n"));
}

} // namespace
} // namespace bildorax
