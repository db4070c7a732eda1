// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/jxl/JxlMessages.h"

#include "codec/layer/LibraryMessages.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <jxl/decode.h>

namespace bildorax {
namespace {

std::atomic<const void*> libjxl{nullptr};

using PrintFunction = int (*)(std::FILE*, int, const char*, va_list);

// The C library's own function, which every line but libjxl's hidden ones goes on to.
int PrintOn(std::FILE* stream, int flag, const char* format, va_list arguments) {
    static const auto next = reinterpret_cast<PrintFunction>(dlsym(RTLD_NEXT, "__vfprintf_chk"));
    return next != nullptr ? next(stream, flag, format, arguments)
                           : std::vfprintf(stream, format, arguments);
}

bool Hidden(std::FILE* stream, const void* caller) {
    Dl_info info{};
    return stream == stderr && !LibraryMessagesShown() && libjxl.load() != nullptr &&
           dladdr(caller, &info) != 0 && info.dli_fbase == libjxl.load();
}

} // namespace

void FindLibjxl() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&JxlDecoderVersion), &info) != 0)
        libjxl = info.dli_fbase;
}

} // namespace bildorax

// libjxl prints through the C library's checked printing functions; defined here, they take the
// place of the C library's for every caller in the process, and pass all lines on but libjxl's
// while the libraries' messages are off.
extern "C" int __vfprintf_chk(std::FILE* stream, int flag, const char* format, va_list arguments) {
    if (bildorax::Hidden(stream, __builtin_return_address(0)))
        return 0;
    return bildorax::PrintOn(stream, flag, format, arguments);
}

extern "C" int __fprintf_chk(std::FILE* stream, int flag, const char* format, ...) {
    if (bildorax::Hidden(stream, __builtin_return_address(0)))
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const int written = bildorax::PrintOn(stream, flag, format, arguments);
    va_end(arguments);
    return written;
}
