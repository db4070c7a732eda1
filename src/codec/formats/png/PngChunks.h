// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces of a PNG file both PNG writers make alike: the compressor, the chunks, the kept
// metadata.

#include "codec/metadata/ImageMetadata.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <libdeflate.h>

namespace bildorax {

// The calling thread's compressor for `quality` (PngMaxEffort: the slowest level), or nullptr.
libdeflate_compressor* PngCompressor(int quality);
bool WritePngChunk(std::FILE* out, const char (&type)[5], const std::uint8_t* data,
                   std::size_t length);
// The signature and IHDR of an 8-bit picture of `colourType`.
bool WritePngHeader(std::FILE* out, std::int32_t width, std::int32_t height,
                    std::uint8_t colourType);
// The kept blocks as the chunks that carry them before the palette and the image data.
bool WritePngKept(std::FILE* out, const ImageMetadata& kept, libdeflate_compressor* compressor);
// The compressed stream as IDAT chunks.
bool WritePngImageData(std::FILE* out, const std::uint8_t* compressed, std::size_t size);

} // namespace bildorax
