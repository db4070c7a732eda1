// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of a codec module, built into each with BILDORAX_MODULE_REGISTRATIONS naming
// its registration functions.

#include "codec/layer/CodecTables.h"

#include <cstring>

extern "C" [[gnu::visibility("default")]] int bildorax_codec_module(const char* version) {
    // The tables' records are shared with the program: a module of another build may not fit them.
    if (std::strcmp(version, BILDORAX_VERSION) != 0)
        return 0;
    using namespace bildorax;
    for (void (*registration)() : {BILDORAX_MODULE_REGISTRATIONS})
        registration();
    return 1;
}
