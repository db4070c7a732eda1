// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A libjpeg data source that streams from an open file: the file's size costs no memory, and
// segments the reader skips are passed over by seeking, not by reading them. Data that ends
// before the end-of-image marker is not an error: libjpeg warns and finishes the image from
// what it has, unless it has nothing.

#include <cstdio>
#include <jpeglib.h>

namespace bildorax {

struct JpegFileSource {
    jpeg_source_mgr pub;
    std::FILE* file;
    bool started;
    bool ended; // the file's data ran out
    // It ran out before the first scan gave one row of blocks: the file holds no image data.
    bool noImageData;
    JOCTET buffer[64 * 1024];
};

// Makes `source` the data source of `cinfo`, reading `file` from its current position. The file
// and `source` must outlive the decompressor's use of them.
void AttachJpegFileSource(j_decompress_ptr cinfo, JpegFileSource& source, std::FILE* file);

} // namespace bildorax
