// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the batch benchmark: the work of a conversion run done by nothing but the
// libraries, to show how close bildorax-batch comes to what libjpeg-turbo, libpng and zlib allow.
// Each thread takes the next photo, reads its bytes into a buffer it keeps, decodes it with the
// run's decoder settings (slow integer DCT, full size, fancy upsampling) straight into a pixel
// buffer it keeps, shrinks it in one area-averaging pass of the layer's resampler into another
// kept buffer, and encodes it with the run's encoder settings straight into the output file. No
// image registry, no temporary files, no clearing of buffers, and no memory fetched from the
// system after the first photos: the pixel buffers come from the layer's pixel memory (huge
// pages where the system has them), and the layer's allocator setting keeps libjpeg's own
// per-image blocks for the next photo, as in a conversion run.
//
//   bildorax-floor-bench jpeg|png|bmp WxH|P% THREADS OUTPUT_DIR PHOTO...
//
// jpeg: quality 70 (level 7), 4:2:0, baseline, standard Huffman tables; png: 8-bit RGB, filter
// None, zlib level 9; bmp: 24-bit. P% scales each side by P percent, truncating.

#include "BenchTools.h"
#include "codec/formats/bmp/BmpWriter.h"
#include "codec/layer/ImageLayer.h"
#include "codec/layer/PixelMemory.h"
#include "codec/pixels/Resampler.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace bildorax;
using bench::Fail;

enum class Output { Jpeg, Png, Bmp };

struct Work {
    Output output = Output::Jpeg;
    bool percent = false;
    std::int32_t width = 0; // pixels, or percent
    std::int32_t height = 0;
    std::string folder;
    std::vector<std::string> photos;
    std::atomic<std::size_t> next{0};
};

// What one thread keeps from photo to photo.
struct Buffers {
    std::vector<std::uint8_t> file;
    PixelBlock decoded;
    PixelBlock resized;
};

// The block, grown to hold at least `size` bytes; its content is not kept.
std::uint8_t* Reserve(PixelBlock& block, std::size_t size) {
    if (block.capacity < size) {
        GiveBackPixelBlock(std::exchange(block, {}));
        block = TakePixelBlock(size);
        if (block.bytes == nullptr)
            Fail("out of memory");
    }
    return block.bytes;
}

void ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        Fail("cannot open " + path);
    std::fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(std::ftell(file)));
    std::rewind(file);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        Fail("cannot read " + path);
    std::fclose(file);
}

ConstPixelRows Decode(const std::vector<std::uint8_t>& file, PixelBlock& pixels) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    const auto width = static_cast<std::int32_t>(cinfo.output_width);
    const auto height = static_cast<std::int32_t>(cinfo.output_height);
    const std::size_t stride = RowStride(width);
    std::uint8_t* data = Reserve(pixels, stride * static_cast<std::size_t>(height));
    constexpr JDIMENSION rowsPerCall = 16;
    JSAMPROW rows[rowsPerCall];
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION count = std::min(rowsPerCall, cinfo.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = data + (first + i) * stride;
        jpeg_read_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return {data, width, height, stride};
}

void EncodeJpeg(std::FILE* out, const ConstPixelRows& image) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 70, FALSE);
    jpeg_start_compress(&cinfo, TRUE);
    constexpr JDIMENSION rowsPerCall = 32;
    JSAMPROW rows[rowsPerCall];
    while (cinfo.next_scanline < cinfo.image_height) {
        const JDIMENSION first = cinfo.next_scanline;
        const JDIMENSION count = std::min(rowsPerCall, cinfo.image_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(image.data + (first + i) * image.stride);
        jpeg_write_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

void EncodePng(std::FILE* out, const ConstPixelRows& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0)
        Fail("libpng failed");
    png_init_io(png, out);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_set_bgr(png);
    for (std::int32_t y = 0; y < image.height; ++y)
        png_write_row(png, image.data + static_cast<std::size_t>(y) * image.stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

PixelRows TargetOf(const Work& work, const ConstPixelRows& source, PixelBlock& out) {
    std::int32_t width = work.width;
    std::int32_t height = work.height;
    if (work.percent) {
        width = static_cast<std::int32_t>(std::int64_t{source.width} * work.width / 100);
        height = static_cast<std::int32_t>(std::int64_t{source.height} * work.height / 100);
    }
    const std::size_t stride = RowStride(width);
    return {Reserve(out, stride * static_cast<std::size_t>(height)), width, height, stride};
}

const char* ExtensionOf(Output output) {
    switch (output) {
    case Output::Jpeg:
        return ".jpg";
    case Output::Png:
        return ".png";
    default:
        return ".bmp";
    }
}

void Convert(const Work& work, const std::string& photo, Buffers& buffers) {
    ReadFile(photo, buffers.file);
    const ConstPixelRows decoded = Decode(buffers.file, buffers.decoded);
    const PixelRows target = TargetOf(work, decoded, buffers.resized);
    if (!Resample(decoded, target))
        Fail("cannot resize " + photo);
    const ConstPixelRows resized{target.data, target.width, target.height, target.stride};
    const std::string path =
        work.folder + "/" + std::filesystem::path(photo).stem().string() + ExtensionOf(work.output);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        Fail("cannot create " + path);
    if (work.output == Output::Jpeg)
        EncodeJpeg(out, resized);
    else if (work.output == Output::Png)
        EncodePng(out, resized);
    else if (!WriteBmp(out, resized.data, resized.width, resized.height, resized.stride))
        Fail("cannot write " + path);
    if (std::fclose(out) != 0)
        Fail("cannot write " + path);
}

void RunThread(Work& work) {
    Buffers buffers;
    for (std::size_t i = work.next++; i < work.photos.size(); i = work.next++)
        Convert(work, work.photos[i], buffers);
    GiveBackPixelBlock(buffers.decoded);
    GiveBackPixelBlock(buffers.resized);
}

bool ParseSize(const std::string& text, Work& work) {
    work.percent = !text.empty() && text.back() == '%';
    if (work.percent) {
        work.width = work.height = std::atoi(text.c_str());
        return work.width > 0;
    }
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    work.width = std::atoi(text.c_str());
    work.height = std::atoi(text.c_str() + x + 1);
    return work.width > 0 && work.height > 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    Work work;
    const int threads = args.size() >= 5 ? std::atoi(args[2].c_str()) : 0;
    if (args.size() < 5 || !ParseSize(args[1], work) || threads < 1 ||
        (args[0] != "jpeg" && args[0] != "png" && args[0] != "bmp"))
        Fail("usage: bildorax-floor-bench jpeg|png|bmp WxH|P% THREADS OUTPUT_DIR PHOTO...");
    work.output = args[0] == "jpeg" ? Output::Jpeg : args[0] == "png" ? Output::Png : Output::Bmp;
    work.folder = args[3];
    work.photos.assign(args.begin() + 4, args.end());
    KeepFreedMemory();
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back([&work] { RunThread(work); });
    RunThread(work);
    for (std::thread& helper : helpers)
        helper.join();
    return 0;
}
