#include "CodecTables.h"
#include "ImageStore.h"

#include <cstdio>
#include <memory>

namespace bildorax {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Icon and cursor files (reserved 0, type 1 or 2, at least one entry) have no reader here; the
// check keeps a cursor, whose third byte is 2, from being taken for a TGA file.
bool LooksLikeIconOrCursor(const unsigned char (&head)[6], std::size_t length) {
    return length == 6 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) &&
           head[3] == 0 && (head[4] != 0 || head[5] != 0);
}

// Runs the first decoder of `decoders` that accepts the file into a new image.
Image Decode(std::FILE* file, const char* path, const ImageDecoder* const* decoders, int count) {
    for (int i = 0; i < count; ++i) {
        const ImageDecoder& decoder = *decoders[i];
        std::rewind(file);
        if (decoder.Probe(file, path) == 0)
            continue;
        PixelBuffer pixels = PixelBuffer::Allocate(decoder.ProbedWidth(), decoder.ProbedHeight());
        if (!pixels) {
            decoder.Release();
            return 0;
        }
        decoder.Decode(pixels.data(), pixels.stride());
        return AdoptPixels(std::move(pixels));
    }
    return 0;
}

} // namespace

Image ReadImageFile(const char* path) {
    if (path == nullptr || *path == '\0')
        return 0;
    FilePtr file(std::fopen(path, "rb"));
    if (!file)
        return 0;
    unsigned char head[6] = {};
    const std::size_t length = std::fread(head, 1, sizeof head, file.get());

    if (length >= 2 && head[0] == 'B' && head[1] == 'M') {
        const ImageDecoder* bmp[] = {&BmpDecoder};
        return Decode(file.get(), path, bmp, 1);
    }
    if (LooksLikeIconOrCursor(head, length))
        return 0;

    const ImageDecoder* decoders[CodecTableCapacity];
    const int count = DecoderCount();
    for (int i = 0; i < count; ++i)
        decoders[i] = &DecoderAt(i);
    return Decode(file.get(), path, decoders, count);
}

} // namespace bildorax
