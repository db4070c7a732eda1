#pragma once
// A libjpeg data source over a file's bytes in memory. Data that ends before the end-of-image
// marker is not an error: libjpeg warns and finishes the image from what it has.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>

namespace bildorax {

// Makes `source` the data source of `cinfo`. The bytes and `source` must outlive the
// decompressor's use of them.
void AttachJpegMemorySource(j_decompress_ptr cinfo, jpeg_source_mgr& source,
                            const std::uint8_t* bytes, std::size_t length);

} // namespace bildorax
