/*
 * Lets libjpeg read straight from the caller's bytes, without a copy. AttachJpegMemorySource
 * presents the whole range at once, so the callbacks only move within it or, once it is used up,
 * switch to a two-byte end marker.
 */
#include "JpegMemorySource.h"

#include <jerror.h>

namespace bildorax {
namespace {

const JOCTET FakeEndOfImage[] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Every byte was presented at the first request, so any later one means the data broke off.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    cinfo->src->next_input_byte = FakeEndOfImage;
    cinfo->src->bytes_in_buffer = sizeof FakeEndOfImage;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr* source = cinfo->src;
    if (count <= 0)
        return;
    // Skipping exactly what is left is still a plain advance: it leaves zero bytes, and the end
    // marker comes with the next request. Only a longer skip switches to it here.
    if (static_cast<unsigned long>(count) > source->bytes_in_buffer) {
        FillInputBuffer(cinfo);
        return;
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

} // namespace

void AttachJpegMemorySource(j_decompress_ptr cinfo, jpeg_source_mgr& source,
                            const std::uint8_t* bytes, std::size_t length) {
    source.init_source = InitSource;
    source.fill_input_buffer = FillInputBuffer;
    source.skip_input_data = SkipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = TermSource;
    source.next_input_byte = bytes;
    source.bytes_in_buffer = length;
    cinfo->src = &source;
}

} // namespace bildorax
