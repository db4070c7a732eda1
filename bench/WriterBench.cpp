// SPDX-License-Identifier: GPL-3.0-or-later
// Times the three writers on one picture given as a binary PPM (P6, 8-bit).
//
//   bildorax-writer-bench medians PHOTO.ppm OUT-FOLDER [RUNS]
//     the median processor time of RUNS complete writes per format (WriteImageFile into
//     OUT-FOLDER), and the median time of reading the PPM into an image: one tab-separated row per
//     case with name, milliseconds and bytes written.
//   bildorax-writer-bench once bmp|png|jpeg PHOTO.ppm OUT-FILE
//     reads the PPM and writes it once, as a command-line encoder does, for timing the whole
//     program next to one.

#include "BenchTools.h"
#include "codec/layer/ImageLayer.h"
#include "codec/layer/ImageStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bildorax;
using bench::Fail;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The next header number of a PPM, skipping white space and comments.
long ReadPpmNumber(std::FILE* in) {
    int c = std::fgetc(in);
    while (c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        if (c == '#')
            while (c != '\n' && c != EOF)
                c = std::fgetc(in);
        c = std::fgetc(in);
    }
    long value = -1;
    for (; c >= '0' && c <= '9'; c = std::fgetc(in))
        value = (value < 0 ? 0 : value * 10) + (c - '0');
    return value;
}

// Reads the PPM's R,G,B rows straight into a new image's B,G,R rows; 0 on any fault.
Image LoadPpm(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(path.c_str(), "rb"));
    if (!in || std::setvbuf(in.get(), nullptr, _IOFBF, std::size_t{1} << 20) != 0 ||
        std::fgetc(in.get()) != 'P' || std::fgetc(in.get()) != '6')
        return 0;
    const long width = ReadPpmNumber(in.get());
    const long height = ReadPpmNumber(in.get());
    if (ReadPpmNumber(in.get()) != 255 || !ImageSizeAllowed(width, height))
        return 0;
    const Image image =
        CreateBlankImage(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    if (image == 0)
        return 0;
    PixelBuffer& pixels = LookupImage(image)->pixels;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    for (std::int32_t y = 0; y < pixels.height(); ++y) {
        std::uint8_t* row = pixels.row(y);
        if (std::fread(row, 1, rowBytes, in.get()) != rowBytes) {
            ReleaseImage(image);
            return 0;
        }
        for (std::size_t i = 0; i < rowBytes; i += 3)
            std::swap(row[i], row[i + 2]);
    }
    return image;
}

// Processor time rather than wall time: the figure stays put on a machine busy with other work.
double MedianMilliseconds(int runs, const std::function<void()>& job) {
    job(); // warm-up: page cache, allocator, library start-up
    return bench::MedianTiming(runs, job).processor;
}

struct WriterCase {
    const char* name;
    FormatTag tag;
    int quality;
    const char* file;
};

// JPEG at level 7, the default of the slider: quality 70.
const WriterCase writerCases[] = {
    {"bmp", BmpFormatTag, DefaultQuality, "ours.bmp"},
    {"png", PngFormatTag, DefaultQuality, "ours.png"},
    {"jpeg", JpegFormatTag, 7, "ours.jpg"},
};

Image LoadPpmOrFail(const std::string& ppm) {
    const Image image = LoadPpm(ppm);
    if (image == 0)
        Fail("cannot read " + ppm + " as an 8-bit binary PPM");
    return image;
}

void WriteOrFail(Image image, const std::string& path, const WriterCase& writer) {
    if (WriteImageFile(image, path.c_str(), writer.tag, writer.quality) != 1)
        Fail("cannot write " + path);
}

std::uintmax_t FileSize(const std::string& path) {
    return static_cast<std::uintmax_t>(std::filesystem::file_size(path));
}

void PrintMedians(const std::string& ppm, const std::filesystem::path& folder, int runs) {
    const double handOver = MedianMilliseconds(runs, [&] { ReleaseImage(LoadPpmOrFail(ppm)); });
    std::printf("ppm-hand-over\t%.2f\t%ju\n", handOver, FileSize(ppm));
    const Image image = LoadPpmOrFail(ppm);
    for (const WriterCase& writer : writerCases) {
        const std::string path = (folder / writer.file).string();
        const double ms = MedianMilliseconds(runs, [&] { WriteOrFail(image, path, writer); });
        std::printf("%s\t%.2f\t%ju\n", writer.name, ms, FileSize(path));
    }
}

void WriteOnce(const std::string& format, const std::string& ppm, const std::string& path) {
    for (const WriterCase& writer : writerCases)
        if (format == writer.name) {
            WriteOrFail(LoadPpmOrFail(ppm), path, writer);
            return;
        }
    Fail("unknown format " + format);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    InitImageLayer();
    if (args.size() >= 3 && args[0] == "medians")
        PrintMedians(args[1], args[2],
                     args.size() > 3 ? std::max(1, std::atoi(args[3].c_str())) : 15);
    else if (args.size() == 4 && args[0] == "once")
        WriteOnce(args[1], args[2], args[3]);
    else
        Fail("usage: bildorax-writer-bench medians PHOTO.ppm OUT-FOLDER [RUNS] | once bmp|png|jpeg "
             "PHOTO.ppm OUT-FILE");
    ReleaseAllImages();
    return 0;
}
