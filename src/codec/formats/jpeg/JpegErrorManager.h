// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libjpeg's standard error manager with a jump back on fatal errors, for the reader and the
// writer alike. A function that calls setjmp on `jump` must own nothing with a destructor: the
// jump skips every frame between the error and it.

#include "codec/layer/LibraryMessages.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace bildorax {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] inline void JumpBackOnJpegError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

inline void KeepJpegMessage(j_common_ptr) {}

// Warnings and trace messages keep libjpeg's default output on standard error unless the
// program has turned the libraries' messages off.
inline jpeg_error_mgr* JpegErrorsWithJump(JpegErrorManager& errors) {
    jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpBackOnJpegError;
    if (!LibraryMessagesShown())
        errors.pub.output_message = KeepJpegMessage;
    return &errors.pub;
}

} // namespace bildorax
