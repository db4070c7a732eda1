// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CodecTables.h"

#include "codec/layer/AtomicFile.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/MemoryBudget.h"

#include <array>
#include <string>

namespace bildorax {
namespace {

struct DecoderTable {
    std::array<ImageDecoder, CodecTableCapacity> entries{};
    int count = 0;
} decoderTable;

struct EncoderTable {
    std::array<ImageEncoder, CodecTableCapacity> entries{};
    int count = 0;
} encoderTable;

bool SameDecoder(const ImageDecoder& a, const ImageDecoder& b) {
    return a.Probe == b.Probe && a.Decode == b.Decode;
}

} // namespace

void InitDecoderTable() {
    decoderTable.count = 0;
}

int RegisterDecoder(const ImageDecoder& decoder) {
    if (decoderTable.count == CodecTableCapacity)
        return 0;
    for (int i = 0; i < decoderTable.count; ++i)
        if (SameDecoder(decoderTable.entries[i], decoder))
            return 0;
    decoderTable.entries[decoderTable.count++] = decoder;
    return 1;
}

int RegisterEncoder(const ImageEncoder& encoder) {
    if (encoderTable.count == CodecTableCapacity)
        return 0;
    for (int i = 0; i < encoderTable.count; ++i)
        if (encoderTable.entries[i].Encode == encoder.Encode)
            return 0;
    encoderTable.entries[encoderTable.count++] = encoder;
    return 1;
}

int DecoderCount() {
    return decoderTable.count;
}

const ImageDecoder& DecoderAt(int index) {
    return decoderTable.entries[index];
}

const ImageDecoder* ProbeReader(std::FILE* file, int (*except)(std::FILE*, const char*)) {
    for (int i = 0; i < DecoderCount(); ++i) {
        const ImageDecoder& reader = DecoderAt(i);
        std::rewind(file);
        if (reader.Probe != except && reader.Probe(file, "") != 0)
            return &reader;
    }
    return nullptr;
}

const ImageEncoder* FindEncoder(FormatTag tag) {
    for (int i = 0; i < encoderTable.count; ++i)
        if (encoderTable.entries[i].Tag == tag)
            return &encoderTable.entries[i];
    return nullptr;
}

std::string OutputSizeProblem(FormatTag tag, std::int64_t width, std::int64_t height) {
    const ImageEncoder* encoder = FindEncoder(tag);
    if (encoder == nullptr || (width <= encoder->MaxSide && height <= encoder->MaxSide))
        return {};
    return "larger than the output format holds: " + std::to_string(width) + " x " +
           std::to_string(height) + " pixels, at most " + std::to_string(encoder->MaxSide) +
           " a side";
}

int EncodeThrough(const EncodeSink& sink, const std::uint8_t* pixels, FormatTag tag,
                  std::int32_t width, std::int32_t height, std::size_t stride, int quality,
                  const ImageMetadata* kept) {
    const ImageEncoder* encoder = FindEncoder(tag);
    if (encoder == nullptr)
        return 0;
    if (std::string problem = OutputSizeProblem(tag, width, height); !problem.empty()) {
        NoteImageFailure(std::move(problem));
        return 0;
    }
    const std::uint64_t working = std::uint64_t{encoder->WorkingBytesPerPixel} *
                                  static_cast<std::uint64_t>(width) *
                                  static_cast<std::uint64_t>(height);
    const MemoryReservation memory =
        working == 0 ? MemoryReservation()
                     : ReserveDecoderMemory(working, stride * static_cast<std::size_t>(height));
    if (working != 0 && !memory)
        return 0;
    const bool keeping = kept != nullptr && kept->HasBlocks() && encoder->EncodeKeeping != nullptr;
    return sink([&](std::FILE* out) {
        return (keeping ? encoder->EncodeKeeping(out, pixels, width, height, stride, quality, *kept)
                        : encoder->Encode(out, pixels, width, height, stride, quality)) != 0;
    });
}

int DispatchEncoder(int folder, const char* name, const std::uint8_t* pixels, FormatTag tag,
                    std::int32_t width, std::int32_t height, std::size_t stride, int quality,
                    const ImageMetadata* kept) {
    return EncodeThrough(
        [&](const std::function<bool(std::FILE*)>& encode) {
            return WriteFileAtomicallyAt(folder, name, encode);
        },
        pixels, tag, width, height, stride, quality, kept);
}

} // namespace bildorax
