// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plug-in tables through which files are read and written. Filled once at start-up, read
// by any thread afterwards; a codec module's entries are filled when it is first loaded.

#include "codec/layer/CodecModules.h"
#include "codec/layer/ImageLayer.h"
#include "codec/metadata/ImageMetadata.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace bildorax {

// A reader of one file format. Probe keeps what Decode needs in per-thread state of its own;
// after an accepting Probe, exactly one of Decode or Release is called, and either frees it.
struct ImageDecoder {
    // Non-zero when the decoder takes the file. `file` is open for binary reading and positioned
    // at its first byte; `path` is the file's full path.
    int (*Probe)(std::FILE* file, const char* path);
    // Fills the rows of the accepted image, top row first, into a black buffer of `stride`-byte
    // rows, and releases the decoder's state. Rows it cannot decode stay black; a picture of
    // which it can decode nothing fails, with the reason it notes (NoteImageFailure).
    void (*Decode)(std::uint8_t* buffer, std::size_t stride);
    std::int32_t (*ProbedWidth)();
    std::int32_t (*ProbedHeight)();
    // Releases the state of an accepting Probe whose image will not be decoded.
    void (*Release)();
    // What the accepted file says beside its pixels, called between Probe and Decode; nullptr
    // for formats that carry nothing of the kind. Decode then delivers the pixels as stored.
    void (*Describe)(ImageMetadata& found) = nullptr;
    // Probe for readers that can decode at a reduced scale, which follow the options' shrink
    // target; ProbedWidth and ProbedHeight then give the size delivered. nullptr for readers
    // that cannot, which are probed with Probe.
    int (*ProbeScaled)(std::FILE* file, const char* path, const ReadOptions& options) = nullptr;
    // True for a Decode that writes every row whole itself, black where it cannot decode: its
    // buffer then comes uncleared.
    bool WritesEveryRow = false;
    // For a reader whose Probe decodes the whole picture: non-zero, with the size it would
    // deliver, when it takes the file, from what it reads before decoding; it keeps no state.
    // nullptr for the readers whose Probe reads no more than the header.
    int (*ProbeSize)(std::FILE* file, PictureSize& size) = nullptr;
};

// A writer of one file format. Encode writes the rows (top row first, `stride` bytes apart,
// B,G,R pixels) to `out` and returns 1 on success, 0 on failure; it never closes `out`.
struct ImageEncoder {
    FormatTag Tag;
    int (*Encode)(std::FILE* out, const std::uint8_t* pixels, std::int32_t width,
                  std::int32_t height, std::size_t stride, int quality);
    // Writes like Encode and carries `kept` into the file; nullptr for formats that carry
    // nothing of it.
    int (*EncodeKeeping)(std::FILE* out, const std::uint8_t* pixels, std::int32_t width,
                         std::int32_t height, std::size_t stride, int quality,
                         const ImageMetadata& kept) = nullptr;
    // The largest colour profile EncodeKeeping can carry.
    std::size_t MaxProfileBytes = SIZE_MAX;
    // What the encoder holds while it writes, beside the picture's pixels: the budget counts it
    // in the image's share, so that several jobs writing at once stay within the total.
    std::uint32_t WorkingBytesPerPixel = 0;
    // The longest side the format holds.
    std::int32_t MaxSide = INT32_MAX;
};

// The colour the read in progress on this thread lays transparent pixels onto
// (ReadOptions::Background, through BlendOntoBackground), or nullptr: alpha is dropped and the
// stored colours kept. Readers ask for it from Probe on.
const Colour* ReadingBackground();
// ReadOptions::Raw of the read in progress on this thread.
RawPixels ReadingRawPixels();
// The file the picture being written on this thread was read from, or "": a writer may carry
// that file's coded data over where the picture is exactly the file's (JPEG XL recompresses a
// JPEG). What stands at the path now may be another file: the writer checks it.
const char* WritingSource();

inline constexpr int CodecTableCapacity = 100;

void InitDecoderTable();
// Appends to the table; returns 0 (and changes nothing) when the table is full or the same
// record is already in it. While a codec module is being loaded, its registrations go to its
// own places instead.
int RegisterDecoder(const ImageDecoder& decoder);
int RegisterEncoder(const ImageEncoder& encoder);
// Appends the places of the module's readers to the decoder table and of its writers to the
// encoder table, without loading it; 0 when the tables have no room for them.
int RegisterModule(const CodecModule& module);

int DecoderCount();
// The reader at `index` of the table, ready to be called on `file`; nullptr for a module's
// reader when the module knows from the file's first bytes that it is not its, or when the module
// cannot be loaded, which `unloaded` then tells (if it tells nothing yet).
const ImageDecoder* ReaderFor(int index, std::FILE* file, std::string& unloaded);
// The first reader other than the one whose Probe is `except` that takes `file` (a file in
// memory, which has no path), left probed on it; nullptr when none does.
const ImageDecoder* ProbeReader(std::FILE* file, int (*except)(std::FILE*, const char*));
// The first registered encoder with the tag, its module loaded where it is a module's; nullptr
// when there is none, or with the reason noted when its module cannot be loaded.
const ImageEncoder* FindEncoder(FormatTag tag);

// Where an encoder's file goes: runs `encode` on an open stream and returns 1 when all of it got
// there, else 0 with the reason noted.
using EncodeSink = std::function<int(const std::function<bool(std::FILE*)>& encode)>;

// Encodes through the first encoder with the tag into `sink`, carrying `kept` where it can; 0,
// and the sink never called, when none has it, when the picture is larger than its format holds
// or when its working memory does not fit in the image's share (with the reason noted).
int EncodeThrough(const EncodeSink& sink, const std::uint8_t* pixels, FormatTag tag,
                  std::int32_t width, std::int32_t height, std::size_t stride, int quality,
                  const ImageMetadata* kept = nullptr);

// EncodeThrough into the file `name` in the open folder `folder` (or AT_FDCWD), written
// atomically; no file touched on failure.
int DispatchEncoder(int folder, const char* name, const std::uint8_t* pixels, FormatTag tag,
                    std::int32_t width, std::int32_t height, std::size_t stride, int quality,
                    const ImageMetadata* kept = nullptr);

// Each fills its codec's record and registers it; a second call does nothing. The camera RAW,
// HEIF/AVIF and JPEG XL ones are their modules' (CodecModules.h), called as a module is loaded.
void RegisterJpegDecoder();
void RegisterJpegEncoder();
void RegisterPngDecoder();
void RegisterPngEncoder();
void RegisterPngPaletteEncoder();
void RegisterRawDecoder();
void RegisterTiffDecoder();
void RegisterTgaDecoder();
void RegisterHeifDecoder();
void RegisterWebpDecoder();
void RegisterWebpEncoder();
void RegisterAvifEncoder();
void RegisterGifDecoder();
void RegisterJxlDecoder();
void RegisterJxlEncoder();

// The BMP reader is not a table entry: ReadImageFile hands every file that starts with "BM" to
// it and to nothing else.
extern const ImageDecoder BmpDecoder;

} // namespace bildorax
