// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CodecTables.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/MemoryBudget.h"
#include "codec/metadata/ExifBlock.h"
#include "codec/pixels/AlphaBlend.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>
#include <vector>

namespace bildorax {
namespace {

constexpr int SignatureBytes = 8;
// Sides that could not fit the layer's cap even with the other side 1 (two rows of three bytes
// per pixel; rows of one padded pixel): libpng refuses them while reading the header, before
// the exact size check.
constexpr png_uint_32 MaxWidth = MaxImageBytes / 6;
constexpr png_uint_32 MaxHeight = MaxImageBytes / 4;
// Text and unknown chunks are never used and a colour profile takes a few kilobytes, but libpng
// allocates whatever a file holds: a crafted file must not make it decompress or keep more than
// this.
constexpr png_alloc_size_t MaxChunkBytes = 8 << 20;
constexpr png_uint_32 MaxCachedChunks = 128;

struct PngState {
    PngState() = default;
    PngState(const PngState&) = delete;
    PngState& operator=(const PngState&) = delete;
    ~PngState() { Release(); }

    void Release() {
        if (png != nullptr)
            png_destroy_read_struct(&png, &info, nullptr);
        png = nullptr;
        info = nullptr;
        alphaRows = {};
        memory.Release();
    }

    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    // B,G,R,A rows that libpng fills when transparency is laid on a background: one row, or all
    // of them for an interlaced file, whose passes add to the rows of the earlier ones. Empty
    // when alpha is dropped.
    std::vector<std::uint8_t> alphaRows;
    MemoryReservation memory;
};

// The rows to lay on a background, as ReadRows sees them: plain data, for the setjmp frame.
struct AlphaRows {
    std::uint8_t* bytes = nullptr; // nullptr: alpha is dropped
    bool all = false;              // a row for every row of the image, else a single one
    Colour background;
};

thread_local PngState state;

// libpng would print its errors and warnings to standard error; a file that fails is reported
// by the run instead.
[[noreturn]] void JumpBack(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

bool ReadHeaderGuarded(png_structp png, png_infop info, std::FILE* file) {
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_user_limits(png, MaxWidth, MaxHeight);
    png_set_chunk_malloc_max(png, MaxChunkBytes);
    png_set_chunk_cache_max(png, MaxCachedChunks);
    png_init_io(png, file);
    png_set_sig_bytes(png, SignatureBytes);
    png_read_info(png, info);
    return true;
}

// Asks libpng for rows of 8-bit B,G,R, or B,G,R,A when `alpha`. Without it alpha is dropped
// whether it comes from the colour type or, through the palette expansion, from a transparency
// chunk; with it a transparency chunk becomes alpha. Returns the number of passes.
int RequestBgrRows(png_structp png, png_infop info, bool alpha) {
    const int colourType = png_get_color_type(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (alpha)
        png_set_tRNS_to_alpha(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (png_get_bit_depth(png, info) == 16)
        png_set_strip_16(png);
    if (!alpha)
        png_set_strip_alpha(png);
    png_set_bgr(png);
    return png_set_interlace_handling(png);
}

// Every row of every pass goes into its own row of the buffer. For an interlaced image libpng
// adds each pass's pixels to the row, which still holds those of the earlier passes.
// With alpha, each row is laid on the background once its last pass is in.
void ReadRows(png_structp png, png_infop info, std::uint8_t* buffer, std::size_t stride,
              const AlphaRows& alpha) {
    const int passes = RequestBgrRows(png, info, alpha.bytes != nullptr);
    png_read_update_info(png, info);
    if (png_get_channels(png, info) != (alpha.bytes != nullptr ? 4 : 3) ||
        png_get_bit_depth(png, info) != 8)
        return;
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) {
            png_bytep row = buffer + y * stride;
            if (alpha.bytes != nullptr)
                row = alpha.bytes + (alpha.all ? 4 * std::size_t{width} * y : 0);
            png_read_rows(png, &row, nullptr, 1);
            if (alpha.bytes != nullptr && pass + 1 == passes)
                BlendOntoBackground(row, AlphaPixels::StraightBgra, width, alpha.background,
                                    buffer + y * stride);
        }
}

// A libpng error ends the decode where it happens; the rows not yet read stay black.
void ReadRowsGuarded(png_structp png, png_infop info, std::uint8_t* buffer, std::size_t stride,
                     const AlphaRows& alpha) {
    if (setjmp(png_jmpbuf(png)) != 0)
        return;
    ReadRows(png, info, buffer, stride, alpha);
}

// Keeps the rows for laying transparency on the read's background, when the file has any; false,
// with the reason noted, when the memory is refused.
bool ReserveAlphaRows(PngState& s) {
    if (ReadingBackground() == nullptr ||
        ((png_get_color_type(s.png, s.info) & PNG_COLOR_MASK_ALPHA) == 0 &&
         png_get_valid(s.png, s.info, PNG_INFO_tRNS) == 0))
        return true;
    const bool all = png_get_interlace_type(s.png, s.info) != PNG_INTERLACE_NONE;
    const std::uint64_t bytes = 4 * std::uint64_t{s.width} * (all ? s.height : 1);
    if (!ImageSizeAllowed(s.width, s.height) ||
        !(s.memory =
              ReserveDecoderMemory(bytes, PixelBufferBytes(static_cast<std::int32_t>(s.width),
                                                           static_cast<std::int32_t>(s.height)))))
        return false;
    try {
        s.alphaRows.resize(bytes);
    } catch (const std::bad_alloc&) {
        NoteImageFailure("out of memory");
        return false;
    }
    return true;
}

void Release() {
    state.Release();
}

int Probe(std::FILE* file, const char*) {
    Release();
    png_byte signature[SignatureBytes];
    if (std::fread(signature, 1, SignatureBytes, file) != SignatureBytes ||
        png_sig_cmp(signature, 0, SignatureBytes) != 0)
        return 0;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, IgnoreWarning);
    if (state.png == nullptr)
        return 0;
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr || !ReadHeaderGuarded(state.png, state.info, file)) {
        Release();
        return 0;
    }
    state.width = png_get_image_width(state.png, state.info);
    state.height = png_get_image_height(state.png, state.info);
    if (!ReserveAlphaRows(state)) {
        Release();
        return 0;
    }
    return 1;
}

void Decode(std::uint8_t* buffer, std::size_t stride) {
    if (state.png != nullptr) {
        AlphaRows alpha;
        if (!state.alphaRows.empty())
            alpha = {state.alphaRows.data(),
                     png_get_interlace_type(state.png, state.info) != PNG_INTERLACE_NONE,
                     *ReadingBackground()};
        ReadRowsGuarded(state.png, state.info, buffer, stride, alpha);
    }
    Release();
}

// An eXIf chunk counts only before the image data: libpng reads it there, and a viewer that
// shows the picture while it loads has to know its orientation by then.
void Describe(ImageMetadata& found) {
    if (state.png == nullptr)
        return;
    png_uint_32 size = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(state.png, state.info, &size, &exif) != 0 && exif != nullptr)
        found.Exif.assign(exif, exif + size);
    found.Orientation = ExifOrientation(found.Exif.data(), found.Exif.size());
    png_charp name = nullptr;
    int compression = 0;
    png_bytep icc = nullptr;
    png_uint_32 iccBytes = 0;
    if (png_get_iCCP(state.png, state.info, &name, &compression, &icc, &iccBytes) != 0 &&
        icc != nullptr)
        found.Icc.assign(icc, icc + iccBytes);
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(state.png, state.info, &texts, &count);
    for (int i = 0; i < count; ++i)
        if (texts[i].key != nullptr && texts[i].text != nullptr &&
            std::strcmp(texts[i].key, "XML:com.adobe.xmp") == 0 && found.Xmp.empty())
            found.Xmp.assign(texts[i].text, texts[i].text + std::strlen(texts[i].text));
}

std::int32_t ProbedWidth() {
    return static_cast<std::int32_t>(state.width);
}

std::int32_t ProbedHeight() {
    return static_cast<std::int32_t>(state.height);
}

} // namespace

// The table refuses a second registration of the same entry points.
void RegisterPngDecoder() {
    static constexpr ImageDecoder PngDecoder{Probe,        Decode,  ProbedWidth,
                                             ProbedHeight, Release, Describe};
    RegisterDecoder(PngDecoder);
}

} // namespace bildorax
