// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CodecTables.h"
#include "codec/layer/PixelMemory.h"

namespace bildorax {

void InitImageLayer() {
    KeepFreedMemory();
    InitDecoderTable();
    InitImageRegistry();
    RegisterJpegDecoder();
    RegisterJpegEncoder();
    RegisterPngDecoder();
    RegisterPngEncoder();
    RegisterPngPaletteEncoder();
    // Before TIFF: DNG, NEF, CR2, ARW and others are TIFF files that LibRaw tells apart.
    RegisterModule(RawModule);
    RegisterTiffDecoder();
    RegisterModule(HeifModule);
    RegisterWebpDecoder();
    RegisterWebpEncoder();
    RegisterGifDecoder();
    RegisterModule(JxlModule);
    // TGA has no signature: it is tried last.
    RegisterTgaDecoder();
}

} // namespace bildorax
