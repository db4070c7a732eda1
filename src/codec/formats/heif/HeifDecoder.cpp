// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/heif/HeifCodedSize.h"
#include "codec/formats/heif/HeifItemType.h"
#include "codec/formats/heif/HeifObjects.h"
#include "codec/layer/CodecTables.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/MemoryBudget.h"
#include "codec/metadata/ExifBlock.h"
#include "codec/metadata/ImageMetadata.h"
#include "codec/pixels/AlphaBlend.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace bildorax {
namespace {

// The largest side of a square image within the layer's cap. libheif checks every item of the
// file against it while reading the boxes, thumbnails and alpha planes included, so no item it
// would later decode can be larger than an image the layer takes.
constexpr int MaxSide = [] {
    int side = 1;
    while (RowStride(side + 1) * (side + 2) <= MaxImageBytes)
        ++side;
    return side;
}();

// Brands of the ISO base media files that hold HEIF images (HEVC, AV1 and the generic ones).
constexpr std::array<std::string_view, 13> ImageBrands{"heic", "heix", "heim", "heis", "hevc",
                                                       "hevx", "hevm", "hevs", "mif1", "mif2",
                                                       "msf1", "avif", "avis"};

// An ftyp box first, with one of the brands above as its major or a compatible brand.
bool LooksLikeHeif(std::FILE* file) {
    unsigned char box[64];
    const std::size_t length = std::fread(box, 1, sizeof box, file);
    if (length < 16 || std::memcmp(box + 4, "ftyp", 4) != 0)
        return false;
    const std::size_t boxSize =
        std::size_t{box[0]} << 24 | std::size_t{box[1]} << 16 | std::size_t{box[2]} << 8 | box[3];
    const std::size_t end = std::min(length, boxSize);
    for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
        const std::string_view brand(reinterpret_cast<const char*>(box + at), 4);
        for (std::string_view known : ImageBrands)
            if (brand == known)
                return true;
    }
    return false;
}

// libheif reads the boxes through these, straight from the open file; it asks again for the
// coded data of the primary image when it decodes it.
struct FileReader {
    std::FILE* file;
    std::int64_t size;
};

std::int64_t Position(void* data) {
    return std::ftell(static_cast<FileReader*>(data)->file);
}

int Read(void* buffer, std::size_t size, void* data) {
    return std::fread(buffer, 1, size, static_cast<FileReader*>(data)->file) == size ? 0 : -1;
}

int Seek(std::int64_t position, void* data) {
    return fseeko(static_cast<FileReader*>(data)->file, position, SEEK_SET) == 0 ? 0 : -1;
}

heif_reader_grow_status WaitForSize(std::int64_t target, void* data) {
    return target <= static_cast<FileReader*>(data)->size ? heif_reader_grow_status_size_reached
                                                          : heif_reader_grow_status_size_beyond_eof;
}

constexpr heif_reader Reader{1, Position, Read, Seek, WaitForSize};

struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// The decoded primary image, between the Probe that made it and the Decode that copies it.
struct HeifState {
    HeifImagePtr image;
    ImageMetadata found;        // the primary image's profile, EXIF and XMP, as far as it has them
    bool premultiplied = false; // alpha, when requested, is multiplied into the colours
    MemoryReservation memory;   // for `image`, held beside the image's pixels; freed after it
    std::int32_t width = 0;
    std::int32_t height = 0;
};

thread_local HeifState state;

// The first metadata item of the handle of `type` (and MIME content type, for "mime").
MetadataBytes MetadataItem(const heif_image_handle* handle, const char* type,
                           std::string_view contentType = {}) {
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, type);
    std::vector<heif_item_id> ids(static_cast<std::size_t>(std::max(count, 0)));
    heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), count);
    for (const heif_item_id id : ids) {
        if (!contentType.empty() && std::string_view(heif_image_handle_get_metadata_content_type(
                                        handle, id)) != contentType)
            continue;
        MetadataBytes bytes(heif_image_handle_get_metadata_size(handle, id));
        if (!bytes.empty() && HeifOk(heif_image_handle_get_metadata(handle, id, bytes.data())))
            return bytes;
    }
    return {};
}

// A HEIF Exif item starts with the big-endian offset of the byte order mark after those four
// bytes; the layer keeps EXIF from the mark on.
MetadataBytes ExifFromItem(const MetadataBytes& item) {
    if (item.size() < 4)
        return {};
    const std::uint64_t offset = std::uint64_t{item[0]} << 24 | std::uint64_t{item[1]} << 16 |
                                 std::uint64_t{item[2]} << 8 | item[3];
    if (offset >= item.size() - 4)
        return {};
    return MetadataBytes(item.begin() + static_cast<std::ptrdiff_t>(4 + offset), item.end());
}

// The profile, EXIF and XMP of the primary image. libheif turns the picture by the file's own
// rotation and mirroring, so the picture it delivers is upright: a kept EXIF says orientation 1.
ImageMetadata DescribeHandle(const heif_image_handle* handle) {
    ImageMetadata found;
    const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(handle);
    const std::size_t profileBytes = heif_image_handle_get_raw_color_profile_size(handle);
    if ((profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) &&
        profileBytes > 0) {
        found.Icc.resize(profileBytes);
        if (!HeifOk(heif_image_handle_get_raw_color_profile(handle, found.Icc.data())))
            found.Icc.clear();
    }
    found.Exif = ExifFromItem(MetadataItem(handle, "Exif"));
    SetExifNumber(found.Exif.data(), found.Exif.size(), ExifOrientationTag, 1);
    found.Xmp = MetadataItem(handle, "mime", "application/rdf+xml");
    return found;
}

// The primary image with its rotation, mirroring and crop applied as libheif does by default,
// as 8-bit R,G,B or, for deeper images, as 16-bit little-endian samples of the image's depth.
// Alpha is requested only when the read lays it on a background; otherwise libheif drops it and
// leaves the colours as they are. What libheif holds while decoding and the image's pixels
// after it must fit the image's share.
HeifImagePtr DecodePrimary(std::FILE* file, heif_context* context, MemoryReservation& memory,
                           ImageMetadata& found, bool& premultiplied) {
    heif_image_handle* raw = nullptr;
    if (!HeifOk(heif_context_get_primary_image_handle(context, &raw)))
        return nullptr;
    const HeifHandlePtr handle(raw);
    const int width = heif_image_handle_get_width(raw);
    const int height = heif_image_handle_get_height(raw);
    if (!ImageSizeAllowed(width, height)) {
        NoteImageFailure(PixelLimitFailure);
        return nullptr;
    }
    found = DescribeHandle(raw);
    const bool deep = heif_image_handle_get_luma_bits_per_pixel(raw) > 8 ||
                      heif_image_handle_get_chroma_bits_per_pixel(raw) > 8;
    const bool alpha =
        ReadingBackground() != nullptr && heif_image_handle_has_alpha_channel(raw) != 0;
    const HeifDecodeCost cost = HeifDecodeCostOf(file, width, height, alpha, deep);
    if (!cost.Failure.empty()) {
        NoteImageFailure(cost.Failure);
        return nullptr;
    }
    // The image's pixels are made once libheif is done, beside the converted picture alone.
    if (!ImageSizeAllowed(cost.Width, cost.Height)) {
        NoteImageFailure(PixelLimitFailure);
        return nullptr;
    }
    const std::size_t pixels = PixelBufferBytes(static_cast<std::int32_t>(cost.Width),
                                                static_cast<std::int32_t>(cost.Height));
    if (pixels + cost.ConvertedBytes > ImageMemoryLimit()) {
        NoteImageFailure(MemoryLimitFailure);
        return nullptr;
    }
    if (!(memory = ReserveDecoderMemory(cost.HeldBytes, 0)))
        return nullptr;
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(
        heif_decoding_options_alloc());
    heif_image* image = nullptr;
    const heif_error error = heif_decode_image(
        raw, &image, heif_colorspace_RGB,
        alpha ? (deep ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RGBA)
              : (deep ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB),
        options.get());
    premultiplied = alpha && heif_image_handle_is_premultiplied_alpha(raw) != 0;
    if (!HeifOk(error))
        return nullptr;
    HeifImagePtr decoded(image);
    memory.Release();
    if (!(memory = ReserveDecoderMemory(cost.ConvertedBytes, pixels)))
        return nullptr;
    return decoded;
}

void Release() {
    state = HeifState{};
}

// libheif's context on the file's boxes, which it reads through `source` as long as it lives;
// nullptr when they do not read.
HeifContextPtr OpenContext(std::FILE* file, FileReader& source) {
    struct stat info {};
    if (!LooksLikeHeif(file) || fstat(fileno(file), &info) != 0)
        return nullptr;
    std::rewind(file);
    source = FileReader{file, info.st_size};
    HeifContextPtr context(heif_context_alloc());
    if (!context)
        return nullptr;
    heif_context_set_maximum_image_size_limit(context.get(), MaxSide);
    // Images of a run are decoded side by side already; grid tiles need no threads of their own.
    heif_context_set_max_decoding_threads(context.get(), 0);
    if (!HeifOk(heif_context_read_from_reader(context.get(), &Reader, &source, nullptr)))
        return nullptr;
    return context;
}

// libheif takes an image item of a codec it cannot decode for a missing one: the failure names
// the codec.
void NoteUndecodableCodec(std::FILE* file) {
    const std::string codec = UndecodableCodecFailure(PrimaryItemType(file));
    if (!codec.empty())
        NoteImageFailure(codec);
}

int Probe(std::FILE* file, const char*) {
    Release();
    FileReader source{file, 0};
    const HeifContextPtr context = OpenContext(file, source);
    MemoryReservation memory;
    ImageMetadata found;
    bool premultiplied = false;
    HeifImagePtr image;
    if (context)
        image = DecodePrimary(file, context.get(), memory, found, premultiplied);
    if (!image) {
        NoteUndecodableCodec(file);
        return 0;
    }
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!ImageSizeAllowed(width, height))
        return 0;
    state.memory = std::move(memory);
    state.image = std::move(image);
    state.found = std::move(found);
    state.premultiplied = premultiplied;
    state.width = width;
    state.height = height;
    return 1;
}

// libheif's rows: R, G, B and, with four channels, alpha; one byte a sample up to 8 bits, two
// (little-endian) above.
struct HeifRows {
    const std::uint8_t* in;
    int inStride;
    int channels;
    int bits;
};

// A row of 8-bit samples in libheif's order: `in` itself, or samples of 9 to 16 bits turned into
// the nearest level in `out`.
const std::uint8_t* EightBitRow(const HeifRows& rows, const std::vector<std::uint8_t>& level,
                                const std::uint8_t* in, std::uint8_t* out) {
    if (rows.bits <= 8)
        return in;
    const std::size_t samples = static_cast<std::size_t>(rows.channels) * state.width;
    const std::uint32_t most = (std::uint32_t{1} << rows.bits) - 1;
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = level[(in[2 * i] | in[2 * i + 1] << 8) & most];
    return out;
}

void CopyRows(const HeifRows& rows, std::uint8_t* buffer, std::size_t stride) {
    const std::uint32_t most = (std::uint32_t{1} << std::max(rows.bits, 8)) - 1;
    std::vector<std::uint8_t> level(most + 1);
    for (std::uint32_t v = 0; v <= most; ++v)
        level[v] = static_cast<std::uint8_t>((v * 255 + most / 2) / most);
    std::vector<std::uint8_t> row(rows.bits > 8 ? std::size_t(rows.channels) * state.width : 0);
    const std::uint8_t* in = rows.in;
    for (std::int32_t y = 0; y < state.height; ++y, in += rows.inStride) {
        std::uint8_t* out = buffer + y * stride;
        const std::uint8_t* eight = EightBitRow(rows, level, in, row.data());
        if (rows.channels == 4) {
            BlendOntoBackground(eight,
                                state.premultiplied ? AlphaPixels::PremultipliedRgba
                                                    : AlphaPixels::StraightRgba,
                                static_cast<std::size_t>(state.width), *ReadingBackground(), out);
            continue;
        }
        for (std::int32_t x = 0; x < state.width; ++x, out += 3) {
            out[0] = eight[3 * x + 2];
            out[1] = eight[3 * x + 1];
            out[2] = eight[3 * x];
        }
    }
}

void Decode(std::uint8_t* buffer, std::size_t stride) {
    heif_image* image = state.image.get();
    int inStride = 0;
    const std::uint8_t* in =
        image != nullptr ? heif_image_get_plane_readonly(image, heif_channel_interleaved, &inStride)
                         : nullptr;
    if (in != nullptr) {
        const heif_chroma chroma = heif_image_get_chroma_format(image);
        const int channels =
            chroma == heif_chroma_interleaved_RGBA || chroma == heif_chroma_interleaved_RRGGBBAA_LE
                ? 4
                : 3;
        CopyRows({in, inStride, channels,
                  heif_image_get_bits_per_pixel_range(image, heif_channel_interleaved)},
                 buffer, stride);
    }
    Release();
}

// libheif has applied the file's rotation and mirroring already; an EXIF orientation inside a
// HEIF file describes the stored picture and must not turn it again, so Orientation stays 1.
void Describe(ImageMetadata& found) {
    found = std::move(state.found);
}

std::int32_t ProbedWidth() {
    return state.width;
}

std::int32_t ProbedHeight() {
    return state.height;
}

// The primary image's size from the boxes, turned and cropped as its decode will be.
int ProbeSize(std::FILE* file, PictureSize& size) {
    FileReader source{file, 0};
    const HeifContextPtr context = OpenContext(file, source);
    heif_image_handle* raw = nullptr;
    if (!context || !HeifOk(heif_context_get_primary_image_handle(context.get(), &raw))) {
        if (context)
            NoteUndecodableCodec(file);
        return 0;
    }
    const HeifHandlePtr handle(raw);
    size = {heif_image_handle_get_width(raw), heif_image_handle_get_height(raw)};
    return 1;
}

} // namespace

// The whole decode happens in Probe: libheif decodes an image completely or not at all, so a
// file it cannot decode is refused instead of loading black. The table refuses a second
// registration of the same entry points.
void RegisterHeifDecoder() {
    heif_init(nullptr);
    static constexpr ImageDecoder HeifDecoder{Probe,    Decode,  ProbedWidth, ProbedHeight, Release,
                                              Describe, nullptr, false,       ProbeSize};
    RegisterDecoder(HeifDecoder);
}

} // namespace bildorax
