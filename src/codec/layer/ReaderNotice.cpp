// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/ReaderNotice.h"

#include <cstdio>

namespace bildorax {
namespace {

// Sends a notice to the calling thread's current capture, or to standard output when there is
// none; each capture restores the pointer it replaced, so nested captures must end in reverse
// order.
thread_local std::string* captured = nullptr;

} // namespace

NoticeCapture::NoticeCapture(std::string& into) : previous_(captured) {
    captured = &into;
}

NoticeCapture::~NoticeCapture() {
    captured = previous_;
}

void ReaderNotice(const std::string& line) {
    if (captured != nullptr)
        *captured += line + "\n";
    else
        std::printf("%s\n", line.c_str());
}

} // namespace bildorax
