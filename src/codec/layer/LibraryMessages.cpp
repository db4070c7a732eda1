// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryMessages.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>

namespace bildorax {
namespace {

std::atomic<bool> shown{true};
// Where the library that FollowLibraryMessages was told of is loaded.
std::atomic<const void*> follower{nullptr};

using PrintFunction = int (*)(std::FILE*, int, const char*, va_list);

// The C library's own function, which every line but the follower's hidden ones goes on to.
int PrintOn(std::FILE* stream, int flag, const char* format, va_list arguments) {
    static const auto next = reinterpret_cast<PrintFunction>(dlsym(RTLD_NEXT, "__vfprintf_chk"));
    return next != nullptr ? next(stream, flag, format, arguments)
                           : std::vfprintf(stream, format, arguments);
}

bool Hidden(std::FILE* stream, const void* caller) {
    Dl_info info{};
    return stream == stderr && !shown && follower.load() != nullptr && dladdr(caller, &info) != 0 &&
           info.dli_fbase == follower.load();
}

} // namespace

void ShowLibraryMessages(bool show) {
    shown = show;
}

bool LibraryMessagesShown() {
    return shown;
}

void FollowLibraryMessages(const void* inside) {
    Dl_info info{};
    if (dladdr(inside, &info) != 0)
        follower = info.dli_fbase;
}

} // namespace bildorax

// Such a library prints through the C library's checked printing functions; defined in the
// program, they take the place of the C library's for every caller in the process, and pass all
// lines on but the follower's while the libraries' messages are off.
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
