#include "CodecTables.h"

namespace bildorax {

void InitImageLayer() {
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
