// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/jpeg/JpegCoefficients.h"
#include "codec/formats/jpeg/JpegErrorManager.h"
#include "codec/formats/jpeg/JpegFileSource.h"
#include "codec/formats/jpeg/JpegSegments.h"
#include "codec/layer/CodecTables.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/MemoryBudget.h"
#include "codec/metadata/ExifBlock.h"
#include "codec/pixels/ColourProfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace bildorax {
namespace {

constexpr unsigned char MarkerPrefix = 0xFF;
constexpr unsigned char StartOfImage = 0xD8;
// Rows handed to libjpeg per call; it decodes them straight into the image's rows.
constexpr JDIMENSION RowsPerCall = 16;
// Each scan of a progressive file is a pass over the whole image, so a crafted file with
// thousands of tiny scans would stall a run; real encoders write about a dozen.
constexpr int MaxScans = 500;
constexpr int IccMarker = JPEG_APP0 + 2;
// libjpeg keeps at most this much of a saved marker: a segment's whole payload.
constexpr unsigned MaxSegmentBytes = 0xFFFF;
// A file cut off in its headers or before the first row of its picture: libjpeg would make it
// a grey picture.
constexpr const char* NoImageData = "the JPEG file is cut off and holds no image data";

struct JpegState {
    JpegState() = default;
    JpegState(const JpegState&) = delete;
    JpegState& operator=(const JpegState&) = delete;
    // Safe on a decompressor that was never created or already failed.
    ~JpegState() { jpeg_destroy_decompress(&cinfo); }

    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors{};
    jpeg_progress_mgr progress{};
    JpegFileSource source{};
    JpegCoefficients coefficients;
    // libjpeg's working memory for the image, held until the decompressor is gone.
    MemoryReservation memory;
    // libjpeg has no conversion from four inks to RGB, so such files arrive as CMYK and are
    // converted here.
    bool inks = false;
    // Inks in a CMYK profile go through it instead of the plain formula.
    std::shared_ptr<const ColourTransform> inkProfile;
    ImageMetadata metadata;
};

thread_local std::unique_ptr<JpegState> state;

void LimitScans(j_common_ptr cinfo) {
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxScans)
        cinfo->err->error_exit(cinfo);
}

void ChooseOutput(JpegState& s) {
    jpeg_decompress_struct& cinfo = s.cinfo;
    cinfo.dct_method = JDCT_ISLOW;
    s.inks = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Gray is repeated into all three channels; colour spaces libjpeg cannot turn into B,G,R
    // make jpeg_start_decompress fail, which refuses the file.
    cinfo.out_color_space = s.inks ? JCS_CMYK : JCS_EXT_BGR;
}

// What libjpeg allocates for decoding the image: a file of several scans keeps every
// coefficient of the image (two bytes for each of a block's 64, in blocks padded to whole
// MCUs), and any file a few rows of samples per component.
std::size_t WorkingBytes(jpeg_decompress_struct& cinfo) {
    const bool wholeImage = jpeg_has_multiple_scans(&cinfo) != 0;
    std::size_t bytes = std::size_t{1} << 20;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& component = cinfo.comp_info[c];
        const auto padded = [](std::size_t blocks, int factor) {
            return (blocks + factor - 1) / factor * factor;
        };
        bytes += std::size_t{cinfo.output_width} * 64;
        if (wholeImage)
            bytes += padded(component.width_in_blocks, component.h_samp_factor) *
                     padded(component.height_in_blocks, component.v_samp_factor) * sizeof(JBLOCK);
    }
    return bytes;
}

// The payload after `signature` of the first segment `marker` that starts with it, into `block`.
void TakeSegment(const jpeg_saved_marker_ptr m, int marker, std::string_view signature,
                 MetadataBytes& block) {
    if (m->marker == marker && block.empty() && m->data_length >= signature.size() &&
        std::memcmp(m->data, signature.data(), signature.size()) == 0)
        block.assign(m->data + signature.size(), m->data + m->data_length);
}

// The first EXIF, XMP and IPTC segments' blocks; libjpeg frees the saved segments with the
// image, so what is kept is copied.
void TakeMarkers(JpegState& s) {
    for (jpeg_saved_marker_ptr m = s.cinfo.marker_list; m != nullptr; m = m->next) {
        TakeSegment(m, ExifMarker, ExifSignature, s.metadata.Exif);
        TakeSegment(m, XmpMarker, XmpSignature, s.metadata.Xmp);
        TakeSegment(m, IptcMarker, IptcSignature, s.metadata.Iptc);
    }
    s.metadata.Orientation = ExifOrientation(s.metadata.Exif.data(), s.metadata.Exif.size());
    // libjpeg joins the profile's segments in their numbered order and checks that none is
    // missing or doubled; a damaged set gives no profile.
    JOCTET* icc = nullptr;
    unsigned int iccBytes = 0;
    if (jpeg_read_icc_profile(&s.cinfo, &icc, &iccBytes) && icc != nullptr)
        s.metadata.Icc.assign(icc, icc + iccBytes);
    std::free(icc);
}

// The largest reduction libjpeg decodes directly whose picture, rounded up as libjpeg rounds
// it, still has at least the target's size on both sides; 1 when even a half is too small.
unsigned ShrinkDenominator(JDIMENSION width, JDIMENSION height, PictureSize target) {
    if (target.Width <= 0 || target.Height <= 0)
        return 1;
    for (const unsigned denominator : {8u, 4u, 2u})
        if ((width + denominator - 1) / denominator >= static_cast<unsigned>(target.Width) &&
            (height + denominator - 1) / denominator >= static_cast<unsigned>(target.Height))
            return denominator;
    return 1;
}

// False when the picture must be refused. The stored size is held to the limit, so that a
// picture loads reduced only when it would load at full size too. The target is asked for the
// picture as shown: a photo stored on its side is turned after decoding.
bool ChooseScale(JpegState& s, const ReadOptions& options) {
    jpeg_decompress_struct& cinfo = s.cinfo;
    if (!options.ShrinkTarget)
        return true;
    if (!ImageSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        NoteImageFailure(PixelLimitFailure);
        return false;
    }
    const bool sideways = options.Upright && s.metadata.Orientation >= 5;
    const auto width = static_cast<std::int32_t>(cinfo.image_width);
    const auto height = static_cast<std::int32_t>(cinfo.image_height);
    PictureSize target =
        options.ShrinkTarget(sideways ? PictureSize{height, width} : PictureSize{width, height});
    if (sideways)
        std::swap(target.Width, target.Height);
    cinfo.scale_num = 1;
    cinfo.scale_denom = ShrinkDenominator(cinfo.image_width, cinfo.image_height, target);
    return true;
}

// Reads the header and starts decompression, which for a progressive file reads every scan.
// The file is read as a stream: its size costs nothing, and nothing after the image is read.
// A fatal libjpeg error leaves through the jump of StartGuarded.
bool Start(JpegState& s, std::FILE* file, const ReadOptions& options) {
    jpeg_create_decompress(&s.cinfo);
    s.coefficients.Attach(&s.cinfo);
    s.progress.progress_monitor = LimitScans;
    s.cinfo.progress = &s.progress;
    AttachJpegFileSource(&s.cinfo, s.source, file);
    jpeg_save_markers(&s.cinfo, ExifMarker, MaxSegmentBytes);
    jpeg_save_markers(&s.cinfo, IccMarker, MaxSegmentBytes);
    jpeg_save_markers(&s.cinfo, IptcMarker, MaxSegmentBytes);
    if (jpeg_read_header(&s.cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    TakeMarkers(s);
    ChooseOutput(s);
    if (!ChooseScale(s, options))
        return false;
    // A four-component profile describes the inks, never the B,G,R pixels made of them.
    if (s.inks) {
        s.inkProfile = TransformToSrgb(s.metadata.Icc, ProfiledPixels::InvertedInk);
        s.metadata.Icc.clear();
    }
    // Checked before libjpeg allocates anything for the image's size: the image's pixels and
    // libjpeg's memory together must fit the image's share, and libjpeg is held to its part.
    jpeg_calc_output_dimensions(&s.cinfo);
    if (!ImageSizeAllowed(s.cinfo.output_width, s.cinfo.output_height)) {
        NoteImageFailure(PixelLimitFailure);
        return false;
    }
    const std::size_t working = WorkingBytes(s.cinfo);
    s.memory = ReserveDecoderMemory(
        working, PixelBufferBytes(static_cast<std::int32_t>(s.cinfo.output_width),
                                  static_cast<std::int32_t>(s.cinfo.output_height)));
    if (!s.memory)
        return false;
    s.cinfo.mem->max_memory_to_use = static_cast<long>(working);
    if (jpeg_start_decompress(&s.cinfo) != TRUE)
        return false;
    // A file of one scan that ends with its header is told now, not only once it is decoded:
    // libjpeg would ask for these bytes next.
    if (!jpeg_has_multiple_scans(&s.cinfo) && s.cinfo.src->bytes_in_buffer == 0)
        s.cinfo.src->fill_input_buffer(&s.cinfo);
    return true;
}

bool StartGuarded(JpegState& s, std::FILE* file, const ReadOptions& options) {
    if (setjmp(s.errors.jump) != 0)
        return false;
    return Start(s, file, options);
}

// a x b / 255 on levels of 0 to 255, rounded.
std::uint8_t ScaledProduct(unsigned a, unsigned b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// Four-component files store their inks inverted, 255 meaning no ink, as Adobe's software
// writes them; djpeg, browsers and image libraries read every such file that way, with or
// without Adobe's marker. A channel is full where its ink is absent, and black darkens all three.
void InksToBgr(const JSAMPLE* inks, std::uint8_t* bgr, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, inks += 4, bgr += 3) {
        bgr[0] = ScaledProduct(inks[2], inks[3]);
        bgr[1] = ScaledProduct(inks[1], inks[3]);
        bgr[2] = ScaledProduct(inks[0], inks[3]);
    }
}

// Three-component output lands in the image's rows directly; inks go through a few rows from
// libjpeg's pool, which the decompressor frees with itself.
void ReadRows(JpegState& s, std::uint8_t* buffer, std::size_t stride) {
    jpeg_decompress_struct& cinfo = s.cinfo;
    JSAMPARRAY inks = nullptr;
    if (s.inks)
        inks = cinfo.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                       cinfo.output_width * 4, RowsPerCall);
    JSAMPROW rows[RowsPerCall];
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION count = std::min(RowsPerCall, cinfo.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = inks != nullptr ? inks[i] : buffer + (first + i) * stride;
        const JDIMENSION read = jpeg_read_scanlines(&cinfo, rows, count);
        if (read == 0)
            return;
        for (JDIMENSION i = 0; inks != nullptr && i < read; ++i) {
            std::uint8_t* row = buffer + (first + i) * stride;
            if (s.inkProfile)
                s.inkProfile->Apply(inks[i], row, static_cast<std::int32_t>(cinfo.output_width));
            else
                InksToBgr(inks[i], row, cinfo.output_width);
        }
    }
    jpeg_finish_decompress(&cinfo);
}

// A fatal error stops the decode.
void ReadRowsGuarded(JpegState& s, std::uint8_t* buffer, std::size_t stride) {
    if (setjmp(s.errors.jump) != 0)
        return;
    ReadRows(s, buffer, stride);
}

// The buffer comes uncleared, so the rows a stopped decode has not delivered are made black,
// those of the call it stopped in too. Clearing only these, not the whole buffer beforehand,
// saves a pass over the picture's memory.
void ReadAllRows(JpegState& s, std::uint8_t* buffer, std::size_t stride) {
    ReadRowsGuarded(s, buffer, stride);
    const JDIMENSION delivered = s.cinfo.output_scanline;
    const JDIMENSION height = s.cinfo.output_height;
    if (delivered < height)
        std::memset(buffer + delivered * stride, 0, (height - delivered) * stride);
}

bool StartsWithJpegMarker(std::FILE* file) {
    unsigned char head[2];
    return std::fread(head, 1, sizeof head, file) == sizeof head && head[0] == MarkerPrefix &&
           head[1] == StartOfImage;
}

void Release() {
    state.reset();
}

int ProbeScaled(std::FILE* file, const char*, const ReadOptions& options) {
    Release();
    if (!StartsWithJpegMarker(file))
        return 0;
    std::unique_ptr<JpegState> s(new (std::nothrow) JpegState);
    if (!s)
        return 0;
    std::rewind(file);
    s->cinfo.err = JpegErrorsWithJump(s->errors);
    // A file of several scans is read whole as decompression starts.
    const bool started = StartGuarded(*s, file, options);
    if (s->source.noImageData) {
        NoteImageFailure(NoImageData);
        return 0;
    }
    if (!started)
        return 0;
    state = std::move(s);
    return 1;
}

void Describe(ImageMetadata& found) {
    if (state)
        found = std::move(state->metadata);
}

int Probe(std::FILE* file, const char* path) {
    return ProbeScaled(file, path, ReadOptions{});
}

void Decode(std::uint8_t* buffer, std::size_t stride) {
    if (state)
        ReadAllRows(*state, buffer, stride);
    if (state && state->source.noImageData)
        NoteImageFailure(NoImageData);
    Release();
}

std::int32_t ProbedWidth() {
    return state ? static_cast<std::int32_t>(state->cinfo.output_width) : 0;
}

std::int32_t ProbedHeight() {
    return state ? static_cast<std::int32_t>(state->cinfo.output_height) : 0;
}

} // namespace

// The table refuses a second registration of the same entry points.
void RegisterJpegDecoder() {
    constexpr bool writesEveryRow = true;
    static constexpr ImageDecoder JpegDecoder{Probe,   Decode,   ProbedWidth, ProbedHeight,
                                              Release, Describe, ProbeScaled, writesEveryRow};
    RegisterDecoder(JpegDecoder);
}

} // namespace bildorax
