// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Independent readers of the files the writers make: a plain parser for the one BMP layout
// written, libpng's simplified reader, libjpeg's decompressor, libwebp's one-call decoder and
// libheif's. They share no code with the layer's own readers, so a fault on both sides cannot
// cancel out.

#include "TestFiles.h"
#include "TestImages.h"

#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <jxl/decode_cxx.h>
#include <libheif/heif.h>
#include <memory>
#include <png.h>
#include <string>
#include <vector>
#include <webp/decode.h>

namespace bildorax::test {

// The common result of the readers below. They return it with zero size and no pixels when they
// refuse a file, so a test should check the size before using the pixels.
struct DecodedImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Bgr> pixels; // top row first
    // Does not check its range: x and y must lie inside the picture.
    Bgr at(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Goes from the highest byte down, shifting what it has: 2C 01 gives 1, then 256 + 44 = 300. The
// result holds at most four bytes.
inline std::uint32_t LittleEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at,
                                    int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// A 24-bit uncompressed BMP with a positive height; anything else gives an empty image.
inline DecodedImage ReadBackBmp(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    // The size is tested first because the fields are read without a range check. 54 bytes are the
    // 14 of the file header and the 40 of the info header; offset 28 holds the bits per pixel and
    // offset 30 the compression, 0 for none.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' ||
        LittleEndianAt(bytes, 28, 2) != 24 || LittleEndianAt(bytes, 30, 4) != 0)
        return {};
    DecodedImage image;
    image.width = static_cast<std::int32_t>(LittleEndianAt(bytes, 18, 4));
    image.height = static_cast<std::int32_t>(LittleEndianAt(bytes, 22, 4));
    const std::size_t offset = LittleEndianAt(bytes, 10, 4);
    // BMP rows are padded to a multiple of four bytes: a width of 7 has 21 bytes of pixels and
    // takes 24.
    const std::size_t stride = (3 * static_cast<std::size_t>(image.width) + 3) / 4 * 4;
    if (image.width <= 0 || image.height <= 0 ||
        offset + stride * static_cast<std::size_t>(image.height) > bytes.size())
        return {};
    // With a positive height the file starts with the bottom row, so reading from the last stored
    // row backwards gives the top row first.
    for (std::int32_t y = image.height - 1; y >= 0; --y)
        for (std::int32_t x = 0; x < image.width; ++x) {
            const std::size_t at = offset + static_cast<std::size_t>(y) * stride + 3 * x;
            image.pixels.push_back({bytes[at], bytes[at + 1], bytes[at + 2]});
        }
    return image;
}

inline DecodedImage ReadBackPng(const std::string& path) {
    png_image png;
    // libpng's simplified reader requires a cleared structure with its version set before the
    // first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return {};
    // Has libpng write B,G,R, so the samples land straight in the Bgr array, which therefore has
    // to be three bytes a pixel without padding. The row stride of 0 below asks for rows without
    // gaps.
    png.format = PNG_FORMAT_BGR;
    DecodedImage image;
    image.width = static_cast<std::int32_t>(png.width);
    image.height = static_cast<std::int32_t>(png.height);
    image.pixels.resize(static_cast<std::size_t>(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr))
        return {};
    return image;
}

// libjpeg's decompressor on a file, its header read. libjpeg's default error handling ends the
// test program on a broken file, which fails the test.
class JpegFileReader {
public:
    explicit JpegFileReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
        // The error handler must be in place before the decompressor is created, as creating it
        // can already report an error. The decompressor is created even when the file did not
        // open, so the destructor can destroy it in either case.
        cinfo.err = jpeg_std_error(&errors_);
        jpeg_create_decompress(&cinfo);
        if (file_ == nullptr)
            return;
        jpeg_stdio_src(&cinfo, file_);
        jpeg_read_header(&cinfo, TRUE);
    }
    ~JpegFileReader() {
        jpeg_destroy_decompress(&cinfo);
        if (file_ != nullptr)
            std::fclose(file_);
    }
    // A copy would close the same file twice, and its cinfo would still point at the error handler
    // of the original.
    JpegFileReader(const JpegFileReader&) = delete;
    JpegFileReader& operator=(const JpegFileReader&) = delete;
    bool opened() const { return file_ != nullptr; }

    // Public so that a caller can read the header's fields and choose output settings before
    // starting the decompression.
    jpeg_decompress_struct cinfo;

private:
    jpeg_error_mgr errors_;
    std::FILE* file_;
};

inline DecodedImage ReadBackJpeg(const std::string& path) {
    JpegFileReader reader(path);
    if (!reader.opened())
        return {};
    jpeg_decompress_struct& cinfo = reader.cinfo;
    // Takes effect only if set after the header is read, which chooses a default, and before
    // decompression starts. This colour space is an extension of libjpeg-turbo.
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    DecodedImage image;
    image.width = static_cast<std::int32_t>(cinfo.output_width);
    image.height = static_cast<std::int32_t>(cinfo.output_height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    // libjpeg advances output_scanline with each row it delivers, so it serves as both loop
    // counter and row position.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(image.pixels.data() +
                                                  cinfo.output_scanline * cinfo.output_width);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return image;
}

inline DecodedImage ReadBackWebp(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    DecodedImage image;
    // Only the header is read here, to size the buffer before decoding into it.
    if (WebPGetInfo(bytes.data(), bytes.size(), &image.width, &image.height) == 0)
        return {};
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    // WebP takes the buffer's size and the row stride in bytes, hence three times the pixel count
    // and three times the width.
    if (WebPDecodeBGRInto(bytes.data(), bytes.size(),
                          reinterpret_cast<std::uint8_t*>(image.pixels.data()),
                          3 * image.pixels.size(), 3 * image.width) == nullptr)
        return {};
    return image;
}

// The primary image of an AVIF (or HEIF) file as 8-bit R,G,B.
inline DecodedImage ReadBackAvif(const std::string& path) {
    // The context is freed on every return, whereas the handle and the decoded image below are
    // released by hand.
    const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(),
                                                                         heif_context_free);
    heif_image_handle* handle = nullptr;
    if (heif_context_read_from_file(context.get(), path.c_str(), nullptr).code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok)
        return {};
    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                                               heif_chroma_interleaved_RGB, nullptr);
    // The decoded image does not depend on the handle, so the handle can go before the result is
    // looked at.
    heif_image_handle_release(handle);
    if (error.code != heif_error_Ok)
        return {};
    DecodedImage image;
    image.width = heif_image_get_width(decoded, heif_channel_interleaved);
    image.height = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* rows =
        heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    for (std::int32_t y = 0; y < image.height; ++y)
        for (std::int32_t x = 0; x < image.width; ++x) {
            // Rows are found by the stride libheif reports, which can be larger than three times
            // the width.
            const std::uint8_t* rgb = rows + static_cast<std::size_t>(y) * stride + 3 * x;
            image.pixels.push_back({rgb[2], rgb[1], rgb[0]});
        }
    heif_image_release(decoded);
    return image;
}

// The first frame of a JPEG XL file as 8-bit R,G,B, through libjxl's one-shot decoding.
inline DecodedImage ReadBackJxl(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    const JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
    JxlDecoderSetInput(decoder.get(), bytes.data(), bytes.size());
    // Tells the decoder that no more bytes will come, so a file cut short ends in an error instead
    // of a request for more.
    JxlDecoderCloseInput(decoder.get());
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    DecodedImage image;
    std::vector<std::uint8_t> rgb;
    // The decoder returns whenever it has news or needs something: first the size, then a request
    // for a buffer, which the size makes possible, then the finished frame.
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
        if (status == JXL_DEC_BASIC_INFO) {
            JxlBasicInfo info{};
            JxlDecoderGetBasicInfo(decoder.get(), &info);
            image.width = static_cast<std::int32_t>(info.xsize);
            image.height = static_cast<std::int32_t>(info.ysize);
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            rgb.resize(3 * static_cast<std::size_t>(image.width) * image.height);
            JxlDecoderSetImageOutBuffer(decoder.get(), &format, rgb.data(), rgb.size());
        } else if (status == JXL_DEC_FULL_IMAGE) {
            // Stops at the first full frame, so later frames of an animation are not decoded.
            break;
        } else {
            // Any other status, be it an error or the end of the data before a full frame, counts
            // as a refused file.
            return {};
        }
    }
    // The samples arrive as R,G,B without row padding, so one pass in steps of three can turn them
    // into Bgr.
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        image.pixels.push_back({rgb[i + 2], rgb[i + 1], rgb[i]});
    return image;
}

} // namespace bildorax::test
