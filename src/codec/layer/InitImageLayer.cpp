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
    RegisterTiffDecoder();
    RegisterHeifDecoder();
    RegisterWebpDecoder();
    RegisterWebpEncoder();
    RegisterAvifEncoder();
    // TGA has no signature: it is tried last.
    RegisterTgaDecoder();
}

} // namespace bildorax
