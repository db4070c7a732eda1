// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The formats whose libraries cost start-up time, libheif with its video decoders, libjxl with
// libhwy and LibRaw, are built as modules of their own and loaded the first time a file gets to
// their readers or their writers are asked for: a run that meets none of their files never loads
// them. Their readers and writers keep their places in the codec tables all the same.

#include "codec/layer/ImageLayer.h"

#include <array>
#include <cstdio>
#include <string>

namespace bildorax {

struct CodecModule {
    // The module's file in the program's codec folder.
    const char* File;
    // Its formats, for the reason when it cannot be loaded.
    const char* Formats;
    // How many readers it registers (in table order, in its place).
    int Readers;
    // The tags of the writers it registers; 0 for none.
    std::array<FormatTag, 2> Writes;
    // False when the file's first bytes cannot be the module's, so that it stays unloaded. The
    // file is rewound before and after.
    bool (*MayRead)(std::FILE* file);
};

extern const CodecModule HeifModule;
extern const CodecModule JxlModule;
extern const CodecModule RawModule;

// Loads the module's file and lets it register its readers and writers; "" on success, else why
// it could not.
std::string OpenCodecModule(const CodecModule& module);

// What a module's file exports: it registers the module's codecs and returns 1, or returns 0
// when `version` is not the version it was built for.
using CodecModuleEntry = int (*)(const char* version);
inline constexpr const char* CodecModuleEntryName = "bildorax_codec_module";

} // namespace bildorax
