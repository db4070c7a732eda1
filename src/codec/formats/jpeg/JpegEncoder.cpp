// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/jpeg/JpegErrorManager.h"
#include "codec/formats/jpeg/JpegSegments.h"
#include "codec/layer/CodecTables.h"
#include "codec/layer/EncodeSettings.h"
#include "codec/layer/ImageFailure.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <limits>
#include <md5.h>
#include <string>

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

// One segment of `signature`, `header` and `block`; false, with nothing written, when they are
// too large for one.
bool WriteSegment(jpeg_compress_struct& cinfo, int marker, std::string_view signature,
                  const MetadataBytes& block, std::string_view header = {}) {
    const std::size_t length = signature.size() + header.size() + block.size();
    if (block.empty() || length > MaxSegmentBytes)
        return false;
    jpeg_write_m_header(&cinfo, marker, static_cast<unsigned int>(length));
    for (const std::string_view part : {signature, header})
        for (const char c : part)
            jpeg_write_m_byte(&cinfo, static_cast<unsigned char>(c));
    for (const std::uint8_t byte : block)
        jpeg_write_m_byte(&cinfo, byte);
    return true;
}

void SayLeftOut(const char* what, std::size_t bytes) {
    NoteWriteShortfall(std::string(what) + " left out: " + std::to_string(bytes) +
                       " bytes, more than a JPEG segment holds");
}

std::string BigEndian32(std::size_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i) & 0xFF);
    return bytes;
}

// XMP too large for one segment goes whole into Extended XMP segments, the way Adobe's XMP
// standard defines for JPEG: a small standard packet names the extension by the MD5 digest of
// its bytes, each extension segment says that digest, the full length and its offset.
void WriteExtendedXmp(jpeg_compress_struct& cinfo, const MetadataBytes& xmp) {
    if (xmp.size() > std::numeric_limits<std::uint32_t>::max()) {
        SayLeftOut("XMP", xmp.size());
        return;
    }
    std::uint8_t digest[MD5_DIGEST_LENGTH];
    MD5_CTX md5;
    MD5Init(&md5);
    MD5Update(&md5, xmp.data(), xmp.size());
    MD5Final(digest, &md5);
    std::string guid;
    for (const std::uint8_t byte : digest)
        for (const int nibble : {byte >> 4, byte & 15})
            guid += "0123456789ABCDEF"[nibble];
    const std::string standard =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
        "rdf:about=\"\" xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" xmpNote:HasExtendedXMP=\"" +
        guid + "\"/></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    WriteSegment(cinfo, XmpMarker, XmpSignature, MetadataBytes(standard.begin(), standard.end()));
    constexpr std::size_t chunk = MaxSegmentBytes - ExtendedXmpSignature.size() - 32 - 8;
    for (std::size_t offset = 0; offset < xmp.size(); offset += chunk) {
        const auto start = xmp.begin() + static_cast<std::ptrdiff_t>(offset);
        const MetadataBytes part(
            start, start + static_cast<std::ptrdiff_t>(std::min(chunk, xmp.size() - offset)));
        WriteSegment(cinfo, XmpMarker, ExtendedXmpSignature, part,
                     guid + BigEndian32(xmp.size()) + BigEndian32(offset));
    }
}

// After the JFIF header, in the order cameras write them; the profile takes as many segments as
// it needs (the reader keeps none larger than MaxProfileBytes). EXIF and IPTC have one segment
// each: what does not fit is left out, and the write says so.
void WriteKept(jpeg_compress_struct& cinfo, const ImageMetadata& kept) {
    if (!kept.Exif.empty() && !WriteSegment(cinfo, ExifMarker, ExifSignature, kept.Exif))
        SayLeftOut("EXIF", kept.Exif.size());
    if (!kept.Xmp.empty() && !WriteSegment(cinfo, XmpMarker, XmpSignature, kept.Xmp))
        WriteExtendedXmp(cinfo, kept.Xmp);
    if (!kept.Iptc.empty() && !WriteSegment(cinfo, IptcMarker, IptcSignature, kept.Iptc))
        SayLeftOut("IPTC", kept.Iptc.size());
    if (!kept.Icc.empty())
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
    RegisterEncoder(ImageEncoder{JpegFormatTag, EncodeJpeg, EncodeJpegKeeping, MaxProfileBytes, 0,
                                 JPEG_MAX_DIMENSION});
}

} // namespace bildorax
