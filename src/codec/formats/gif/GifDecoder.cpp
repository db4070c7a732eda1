// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CodecTables.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/MemoryBudget.h"
#include "codec/layer/ProbedState.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <new>
#include <vector>

namespace bildorax {
namespace {

constexpr const char* CutOrDamaged = "the GIF file's first picture is cut off or damaged";

struct GifClose {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifClose>;

int ReadFromFile(GifFileType* gif, GifByteType* bytes, int length) {
    return static_cast<int>(std::fread(bytes, 1, static_cast<std::size_t>(length),
                                       static_cast<std::FILE*>(gif->UserData)));
}

// The first frame's palette indices where it lies on the logical screen, decoded in Probe: the
// frame is refused whole when its data breaks off, as giflib's own tools and Pillow refuse it,
// instead of loading with a black part that looks like picture.
struct GifState {
    std::vector<std::uint8_t> indices;           // the clipped frame's rows, clipWidth bytes each
    std::array<std::uint8_t, 3 * 256> colours{}; // B,G,R per index; black past the table's end
    int transparent = NO_TRANSPARENT_COLOR;
    // What transparent pixels show: the read's background colour, else black (alpha dropped).
    std::array<std::uint8_t, 3> clear{};
    // The screen's colour around the frame: the background entry of the frame's colour table
    // when the frame is opaque (as Pillow reads it); clear when it has a transparent one.
    std::array<std::uint8_t, 3> screen{};
    MemoryReservation memory; // for `indices`, held beside the image's pixels
    std::int32_t width = 0;   // the logical screen
    std::int32_t height = 0;
    int clipX = 0;
    int clipY = 0;
    int clipWidth = 0;
    int clipHeight = 0;
};

using Probed = ProbedState<GifState>;

bool StartsWithGifSignature(std::FILE* file) {
    char head[6];
    return std::fread(head, 1, sizeof head, file) == sizeof head &&
           (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0);
}

// A file without any colour table shows its indices as grey levels, as Pillow does.
void FillColours(GifState& s, const ColorMapObject* map) {
    for (int i = 0; i < 256; ++i) {
        if (map == nullptr) {
            s.colours[3 * i] = s.colours[3 * i + 1] = s.colours[3 * i + 2] =
                static_cast<std::uint8_t>(i);
        } else if (i < map->ColorCount) {
            s.colours[3 * i] = map->Colors[i].Blue;
            s.colours[3 * i + 1] = map->Colors[i].Green;
            s.colours[3 * i + 2] = map->Colors[i].Red;
        }
    }
}

// The extensions before the first frame: only the graphic control block's transparent index
// matters to it.
bool SkipExtension(GifFileType* gif, GifState& s) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            s.transparent = control.TransparentColor;
    }
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
    return true;
}

// Rows of an interlaced frame come in four passes; the others in order.
int RowOfLine(int line, int height, bool interlaced) {
    if (!interlaced)
        return line;
    constexpr int start[] = {0, 4, 2, 1};
    constexpr int step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const int rows =
            height > start[pass] ? (height - start[pass] + step[pass] - 1) / step[pass] : 0;
        if (line < rows)
            return start[pass] + line * step[pass];
        line -= rows;
    }
    return height;
}

// The frame's rows into the state, the parts outside the screen dropped.
bool DecodeFrame(GifFileType* gif, GifState& s) {
    const GifImageDesc& frame = gif->Image;
    if (!ImageSizeAllowed(frame.Width, frame.Height)) {
        NoteImageFailure(frame.Width > 0 && frame.Height > 0 ? PixelLimitFailure : CutOrDamaged);
        return false;
    }
    // Frame offsets are never negative: a frame is clipped at the screen's right and lower edges.
    s.clipX = std::min(frame.Left, s.width);
    s.clipY = std::min(frame.Top, s.height);
    s.clipWidth = std::min(frame.Left + frame.Width, s.width) - s.clipX;
    s.clipHeight = std::min(frame.Top + frame.Height, s.height) - s.clipY;
    const std::size_t bytes = std::size_t(s.clipWidth) * std::size_t(s.clipHeight);
    if (!(s.memory = ReserveDecoderMemory(bytes + std::size_t(frame.Width),
                                          PixelBufferBytes(s.width, s.height))))
        return false;
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    s.indices.resize(bytes);
    for (int i = 0; i < frame.Height; ++i) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) {
            NoteImageFailure(CutOrDamaged);
            return false;
        }
        const int y = frame.Top + RowOfLine(i, frame.Height, frame.Interlace) - s.clipY;
        if (y >= 0 && y < s.clipHeight && s.clipWidth > 0)
            std::memcpy(s.indices.data() + std::size_t(y) * std::size_t(s.clipWidth), line.data(),
                        std::size_t(s.clipWidth));
    }
    FillColours(s, frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap);
    if (s.transparent == NO_TRANSPARENT_COLOR)
        std::memcpy(s.screen.data(), &s.colours[3 * std::size_t(gif->SBackGroundColor & 0xFF)], 3);
    else
        s.screen = s.clear;
    return true;
}

// Up to the first frame, which is decoded; a file that ends before it holds no picture.
bool ReadFirstFrame(GifFileType* gif, GifState& s) {
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            break;
        if (record == EXTENSION_RECORD_TYPE && SkipExtension(gif, s))
            continue;
        if (record == IMAGE_DESC_RECORD_TYPE && DGifGetImageDesc(gif) == GIF_OK)
            return DecodeFrame(gif, s);
        break;
    }
    NoteImageFailure(CutOrDamaged);
    return false;
}

int Probe(std::FILE* file, const char*) {
    Probed::Release();
    if (!StartsWithGifSignature(file))
        return 0;
    std::rewind(file);
    int error = 0;
    const GifPtr gif(DGifOpen(file, ReadFromFile, &error));
    if (!gif) {
        NoteImageFailure(CutOrDamaged);
        return 0;
    }
    std::unique_ptr<GifState> s(new (std::nothrow) GifState);
    if (!s)
        return 0;
    if (const Colour* background = ReadingBackground())
        s->clear = {background->Blue, background->Green, background->Red};
    s->width = gif->SWidth;
    s->height = gif->SHeight;
    if (!ImageSizeAllowed(s->width, s->height)) {
        NoteImageFailure(s->width > 0 && s->height > 0 ? PixelLimitFailure : CutOrDamaged);
        return 0;
    }
    if (!ReadFirstFrame(gif.get(), *s))
        return 0;
    Probed::state = std::move(s);
    return 1;
}

// The frame on the logical screen as a viewer shows it first, as Pillow and ImageMagick agree:
// around an opaque frame the screen has its background colour; around a frame with a
// transparent colour it is transparent, and it and the frame's transparent pixels show the
// read's background colour, or black with alpha dropped.
void Decode(std::uint8_t* buffer, std::size_t stride) {
    if (Probed::state) {
        const GifState& s = *Probed::state;
        if (s.screen != std::array<std::uint8_t, 3>{})
            for (std::int32_t y = 0; y < s.height; ++y)
                for (std::int32_t x = 0; x < s.width; ++x)
                    std::memcpy(buffer + std::size_t(y) * stride + 3 * std::size_t(x),
                                s.screen.data(), 3);
        for (int y = 0; y < s.clipHeight; ++y) {
            const std::uint8_t* in = s.indices.data() + std::size_t(y) * std::size_t(s.clipWidth);
            std::uint8_t* out =
                buffer + std::size_t(s.clipY + y) * stride + 3 * std::size_t(s.clipX);
            for (int x = 0; x < s.clipWidth; ++x, out += 3)
                std::memcpy(out,
                            in[x] == s.transparent ? s.clear.data()
                                                   : &s.colours[3 * std::size_t(in[x])],
                            3);
        }
    }
    Probed::Release();
}

} // namespace

// The table refuses a second registration of the same entry points.
void RegisterGifDecoder() {
    static constexpr ImageDecoder GifDecoder{Probe, Decode, Probed::Width, Probed::Height,
                                             Probed::Release};
    RegisterDecoder(GifDecoder);
}

} // namespace bildorax
