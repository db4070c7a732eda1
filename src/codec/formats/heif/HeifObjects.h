// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owners of libheif's objects, shared by the HEIF/AVIF reader and the AVIF writer: every exit
// path releases what libheif handed out.

#include <libheif/heif.h>
#include <memory>

namespace bildorax {

struct HeifContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct HeifHandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
using HeifContextPtr = std::unique_ptr<heif_context, HeifContextFree>;
using HeifImagePtr = std::unique_ptr<heif_image, HeifImageRelease>;
using HeifHandlePtr = std::unique_ptr<heif_image_handle, HeifHandleRelease>;

inline bool HeifOk(heif_error error) {
    return error.code == heif_error_Ok;
}

} // namespace bildorax
