#include "codec/formats/jpeg/JpegErrorManager.h"
#include "codec/formats/jpeg/JpegSegments.h"
#include "codec/layer/CodecTables.h"
#include "codec/layer/EncodeSettings.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

namespace bildorax {
namespace {

// Owns a compressor for one encode; destroying a never-created one is harmless, so every exit
// path may rely on the destructor.
class JpegCompressor {
public:
    JpegCompressor() { cinfo.err = JpegErrorsWithJump(errors); }
    ~JpegCompressor() { jpeg_destroy_compress(&cinfo); }
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;

    jpeg_compress_struct cinfo{};
    JpegErrorManager errors{};
};

struct JpegJob {
    std::FILE* out;
    const std::uint8_t* pixels;
    std::int32_t width;
    std::int32_t height;
    std::size_t stride;
    int quality;
    const ImageMetadata* kept; // nullptr: a bare file
};

// Rows handed to libjpeg per call; it reads them straight from the image.
constexpr int RowsPerCall = 32;

void FeedRows(jpeg_compress_struct& cinfo, const JpegJob& job) {
    JSAMPROW rows[RowsPerCall];
    while (cinfo.next_scanline < cinfo.image_height) {
        const JDIMENSION first = cinfo.next_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(RowsPerCall, cinfo.image_height - first);
        // libjpeg only reads input rows; its row type merely lacks the const.
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(job.pixels + (first + i) * job.stride);
        jpeg_write_scanlines(&cinfo, rows, count);
    }
}

// A segment's payload is at most this long.
constexpr std::size_t MaxSegmentBytes = 0xFFFF - 2;
// libjpeg numbers a profile's segments in one byte.
constexpr std::size_t MaxProfileBytes = 255 * (MaxSegmentBytes - 14);

// One segment of `signature` and `block`; a block too large for one is left out.
void WriteSegment(jpeg_compress_struct& cinfo, int marker, std::string_view signature,
                  const MetadataBytes& block) {
    if (block.empty() || block.size() > MaxSegmentBytes - signature.size())
        return;
    jpeg_write_m_header(&cinfo, marker, static_cast<unsigned int>(signature.size() + block.size()));
    for (const char c : signature)
        jpeg_write_m_byte(&cinfo, static_cast<unsigned char>(c));
    for (const std::uint8_t byte : block)
        jpeg_write_m_byte(&cinfo, byte);
}

// After the JFIF header, in the order cameras write them; the profile takes as many segments as
// it needs.
void WriteKept(jpeg_compress_struct& cinfo, const ImageMetadata& kept) {
    WriteSegment(cinfo, ExifMarker, ExifSignature, kept.Exif);
    WriteSegment(cinfo, XmpMarker, XmpSignature, kept.Xmp);
    WriteSegment(cinfo, IptcMarker, IptcSignature, kept.Iptc);
    if (!kept.Icc.empty() && kept.Icc.size() <= MaxProfileBytes)
        jpeg_write_icc_profile(&cinfo, kept.Icc.data(), static_cast<unsigned int>(kept.Icc.size()));
}

// Runs the libjpeg calls; a fatal error jumps straight back to CompressGuarded, so nothing here
// owns anything with a destructor.
void Compress(jpeg_compress_struct& cinfo, const JpegJob& job) {
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, job.out);
    cinfo.image_width = static_cast<JDIMENSION>(job.width);
    cinfo.image_height = static_cast<JDIMENSION>(job.height);
    // The image's own B,G,R order, set before the defaults so that they still choose YCbCr
    // with 2x2 subsampled chroma: the file is the same as from swapped R,G,B rows.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, LossyQuality(job.quality), FALSE);
    const EncodeSettings& settings = CurrentEncodeSettings();
    if (settings.Subsampling == 444 || settings.Subsampling == 422) {
        cinfo.comp_info[0].h_samp_factor = settings.Subsampling == 444 ? 1 : 2;
        cinfo.comp_info[0].v_samp_factor = 1;
    }
    cinfo.optimize_coding = settings.Optimize ? TRUE : cinfo.optimize_coding;
    if (settings.Progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    if (job.kept != nullptr)
        WriteKept(cinfo, *job.kept);
    FeedRows(cinfo, job);
    jpeg_finish_compress(&cinfo);
}

int CompressGuarded(JpegCompressor& compressor, const JpegJob& job) {
    if (setjmp(compressor.errors.jump) != 0)
        return 0;
    Compress(compressor.cinfo, job);
    return 1;
}

int EncodeJpeg(std::FILE* out, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
               std::size_t stride, int quality) {
    JpegCompressor compressor;
    return CompressGuarded(compressor,
                           JpegJob{out, pixels, width, height, stride, quality, nullptr});
}

int EncodeJpegKeeping(std::FILE* out, const std::uint8_t* pixels, std::int32_t width,
                      std::int32_t height, std::size_t stride, int quality,
                      const ImageMetadata& kept) {
    JpegCompressor compressor;
    return CompressGuarded(compressor, JpegJob{out, pixels, width, height, stride, quality, &kept});
}

} // namespace

// The table refuses a second registration of the same entry point.
void RegisterJpegEncoder() {
    RegisterEncoder(ImageEncoder{JpegFormatTag, EncodeJpeg, EncodeJpegKeeping});
}

} // namespace bildorax
