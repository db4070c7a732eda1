/*
 * Readies freed-memory handling, the decoder table and the image registry, then registers the
 * codecs one by one.
 */
#include "CodecTables.h"
#include "PixelMemory.h"

namespace bildorax {

void InitImageLayer() {
    KeepFreedMemory();
    InitDecoderTable();
    InitImageRegistry();
    RegisterJpegDecoder();
    RegisterJpegEncoder();
    RegisterPngDecoder();
    RegisterPngEncoder();
    RegisterTiffDecoder();
    RegisterTgaDecoder();
}

} // namespace bildorax
