#include "CodecTables.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>

namespace bildorax {
namespace {

// libpng's messages are not shown: the caller records a failed image, and a warning does not
// change what is written.
[[noreturn]] void JumpBack(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

// Owns the write and info structures of one encode; every exit path destroys them here.
class PngWriteStructs {
public:
    PngWriteStructs()
        : png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, IgnoreWarning)),
          info(png != nullptr ? png_create_info_struct(png) : nullptr) {}
    ~PngWriteStructs() {
        if (png != nullptr)
            png_destroy_write_struct(&png, &info);
    }
    PngWriteStructs(const PngWriteStructs&) = delete;
    PngWriteStructs& operator=(const PngWriteStructs&) = delete;

    png_structp png;
    png_infop info;
};

struct PngJob {
    std::FILE* out;
    const std::uint8_t* pixels;
    std::int32_t width;
    std::int32_t height;
    std::size_t stride;
};

// Runs the libpng calls; on an error libpng leaves through JumpBack, so nothing here owns
// anything with a destructor.
void WritePng(png_structp png, png_infop info, const PngJob& job) {
    png_init_io(png, job.out);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(job.width),
                 static_cast<png_uint_32>(job.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_set_bgr(png);
    for (std::int32_t y = 0; y < job.height; ++y)
        png_write_row(png, job.pixels + static_cast<std::size_t>(y) * job.stride);
    png_write_end(png, nullptr);
}

int WriteGuarded(png_structp png, png_infop info, const PngJob& job) {
    if (setjmp(png_jmpbuf(png)) != 0)
        return 0;
    WritePng(png, info, job);
    return 1;
}

int EncodePng(std::FILE* out, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
              std::size_t stride, int) {
    PngWriteStructs structs;
    if (structs.info == nullptr)
        return 0;
    return WriteGuarded(structs.png, structs.info, PngJob{out, pixels, width, height, stride});
}

} // namespace

// The table refuses a second registration of the same entry point.
void RegisterPngEncoder() {
    RegisterEncoder(ImageEncoder{PngFormatTag, EncodePng});
}

} // namespace bildorax
