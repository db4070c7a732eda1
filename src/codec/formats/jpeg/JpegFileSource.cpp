// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/jpeg/JpegFileSource.h"

#include <jerror.h>

namespace bildorax {
namespace {

// Feeds libjpeg from an open file through one fixed buffer, which libjpeg has refilled when it
// runs dry and moved forward over data it does not want. Both callbacks get back to their state by
// casting cinfo->src, which works only while pub is the first member of JpegFileSource.
JpegFileSource& SourceOf(j_decompress_ptr cinfo) {
    return *reinterpret_cast<JpegFileSource*>(cinfo->src);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    JpegFileSource& source = SourceOf(cinfo);
    std::size_t got = std::fread(source.buffer, 1, sizeof source.buffer, source.file);
    if (got == 0) {
        // Fatal only when the very first read yields nothing; ERREXIT does not return.
        if (!source.started)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // Reads after the end was marked come after what was decoded from the data.
        if (!source.ended)
            source.noImageData = cinfo->input_scan_number <= 1 && cinfo->input_iMCU_row == 0;
        source.ended = true;
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // A made-up end-of-image marker stands in for the missing data, and again on each later
        // call at the end.
        source.buffer[0] = 0xFF;
        source.buffer[1] = JPEG_EOI;
        got = 2;
    }
    source.started = true;
    source.pub.next_input_byte = source.buffer;
    source.pub.bytes_in_buffer = got;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr& pub = SourceOf(cinfo).pub;
    if (count <= 0)
        return;
    if (static_cast<unsigned long>(count) <= pub.bytes_in_buffer) {
        pub.next_input_byte += count;
        pub.bytes_in_buffer -= static_cast<std::size_t>(count);
        return;
    }
    // A seek past the end is allowed; the next read then finds the data broken off.
    const long beyond = count - static_cast<long>(pub.bytes_in_buffer);
    // The file already stands at the buffer's end, so only the rest is sought: skipping 1000 bytes
    // with 300 buffered seeks 700.
    pub.bytes_in_buffer = 0;
    if (std::fseek(SourceOf(cinfo).file, beyond, SEEK_CUR) != 0)
        std::fseek(SourceOf(cinfo).file, 0, SEEK_END);
}

} // namespace

void AttachJpegFileSource(j_decompress_ptr cinfo, JpegFileSource& source, std::FILE* file) {
    source.pub.init_source = InitSource;
    source.pub.fill_input_buffer = FillInputBuffer;
    source.pub.skip_input_data = SkipInputData;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = TermSource;
    source.pub.next_input_byte = nullptr;
    // Empty, so libjpeg's first read calls FillInputBuffer.
    source.pub.bytes_in_buffer = 0;
    source.file = file;
    source.started = false;
    source.ended = false;
    source.noImageData = false;
    cinfo->src = &source.pub;
}

} // namespace bildorax
