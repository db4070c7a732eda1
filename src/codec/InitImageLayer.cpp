#include "CodecTables.h"

namespace bildorax {

void InitImageLayer() {
    InitDecoderTable();
    InitImageRegistry();
    RegisterJpegEncoder();
    RegisterPngEncoder();
}

} // namespace bildorax
