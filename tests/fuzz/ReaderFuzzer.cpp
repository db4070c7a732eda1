// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry for one reader: each input becomes a file that ReadImageFile reads, with only
// that reader in the decoder table, so every input reaches it through the real dispatch.

#include "codec/layer/CodecTables.h"
#include "codec/layer/ImageLayer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int inputFile = -1;
std::string inputPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bildorax::InitDecoderTable();
    bildorax::InitImageRegistry();
    // BMP files need no entry: ReadImageFile hands everything that starts with "BM" to the BMP
    // reader.
#ifdef BILDORAX_FUZZ_REGISTER
    bildorax::BILDORAX_FUZZ_REGISTER();
#endif
    // A file in memory, reached through a path as a run reaches its files.
    inputFile = memfd_create("fuzz-input", 0);
    inputPath = "/proc/self/fd/" + std::to_string(inputFile);
    return inputFile < 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(inputFile, 0) != 0 ||
        pwrite(inputFile, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    // With the photo step, so that what the readers find beside the pixels is used as well.
    const bildorax::ReadOptions photo{.Upright = true, .ToSrgb = true};
    bildorax::ReleaseImage(bildorax::ReadImageFile(inputPath.c_str(), photo));
    // And the size a plan reads without decoding.
    static_cast<void>(bildorax::ReadImageSize(inputPath.c_str(), photo));
    return 0;
}
