// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CodecTables.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/MemoryBudget.h"
#include "codec/layer/ProbedState.h"
#include "codec/metadata/ImageMetadata.h"

#include <cstdio>
#include <cstring>
#include <libraw/libraw.h>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace bildorax {
namespace {

struct ProcessedDelete {
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// LibRaw reads the file the layer opened and checked, never its path again: between two opens
// the path can come to name another file, or a FIFO that blocks. Like LibRaw's own stream for
// large files it reads through stdio's buffer and copies nothing of the file into memory.
class OpenFileStream final : public LibRaw_abstract_datastream {
public:
    explicit OpenFileStream(std::FILE* file) : file_(file) {
        struct stat info {};
        size_ = fstat(fileno(file), &info) == 0 ? info.st_size : 0;
    }
    int valid() override { return 1; }
    int read(void* to, size_t size, size_t count) override {
        return int(std::fread(to, size, count, file_));
    }
    int seek(INT64 offset, int whence) override { return fseeko(file_, offset, whence); }
    INT64 tell() override { return ftello(file_); }
    INT64 size() override { return size_; }
    int get_char() override { return std::getc(file_); }
    char* gets(char* to, int size) override {
        return size < 1 ? nullptr : std::fgets(to, size, file_);
    }
    int scanf_one(const char* format, void* value) override {
        return std::fscanf(file_, format, value);
    }
    int eof() override { return std::feof(file_); }
    // LibRaw's JPEG 2000 coding (RED's cine files) needs JasPer, which Debian's LibRaw lacks.
    void* make_jas_stream() override { return nullptr; }

private:
    std::FILE* file_;
    INT64 size_ = 0;
};

// LibRaw's identification reads the byte order from where the stream stands, which in a file it
// opened itself is the start.
int Identify(LibRaw& raw, OpenFileStream& stream) {
    return stream.seek(0, SEEK_SET) == 0 ? raw.open_datastream(&stream) : LIBRAW_IO_ERROR;
}

// Either the demosaiced picture (8-bit R,G,B from LibRaw) or the embedded JPEG preview, which
// the JPEG reader decodes.
struct RawState {
    std::unique_ptr<libraw_processed_image_t, ProcessedDelete> picture;
    std::vector<unsigned char> preview;
    const ImageDecoder* previewReader = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int orientation = 1;
    MemoryReservation memory;
};

using Probed = ProbedState<RawState>;

int Probe(std::FILE* file, const char* path);

// LibRaw reports damaged data and failed allocations on standard error unless told otherwise.
void IgnoreDataError(void*, const char*, const int) {}
void IgnoreMemoryError(void*, const char*, const char*) {}

// LibRaw's flip (0, 3 = 180 degrees, 5 = 90 anticlockwise, 6 = 90 clockwise) as an EXIF
// orientation.
int ExifOrientation(int flip) {
    switch (flip) {
    case 3:
        return 3;
    case 5:
        return 8;
    case 6:
        return 6;
    default:
        return 1;
    }
}

// LibRaw's reason, for a file it knew as a camera RAW.
void NoteDamaged(int error) {
    NoteImageFailure(std::string("damaged camera RAW file: ") + libraw_strerror(error));
}

// A file that LibRaw began to read but could not is a camera RAW it must refuse, not a TIFF for
// the TIFF reader, which would read a cut DNG's thumbnail as the photo: the TIFF variants only
// camera files use (Panasonic's, Olympus's), or a TIFF whose first directory has DNGVersion.
bool CameraTiff(std::FILE* file) {
    unsigned char head[8];
    std::rewind(file);
    if (std::fread(head, 1, 8, file) != 8)
        return false;
    const bool little = head[0] == 'I' && head[1] == 'I';
    if (!little && !(head[0] == 'M' && head[1] == 'M'))
        return false;
    const auto number = [little](const unsigned char* at, int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | at[little ? bytes - 1 - i : i];
        return value;
    };
    const std::uint32_t magic = number(head + 2, 2);
    if (magic == 0x55 || magic == 0x4F52 || magic == 0x5352)
        return true;
    unsigned char count[2];
    if (magic != 42 || std::fseek(file, long(number(head + 4, 4)), SEEK_SET) != 0 ||
        std::fread(count, 1, 2, file) != 2)
        return false;
    constexpr std::uint32_t DngVersionTag = 50706;
    unsigned char entry[12];
    for (std::uint32_t i = number(count, 2); i > 0 && std::fread(entry, 1, 12, file) == 12; --i)
        if (number(entry, 2) == DngVersionTag)
            return true;
    return false;
}

// LibRaw reads a camera file whose sensor data its source removed or cut as black or noise and
// calls it a success. Every raw coding but lossy DNG's takes at least a bit a pixel (lossless
// JPEG's shortest code is one bit), so a file smaller than that holds no sensor picture.
bool HoldsSensorData(LibRaw& raw, std::FILE* file) {
    struct stat info {};
    const libraw_image_sizes_t& sizes = raw.imgdata.sizes;
    const std::uint64_t pixels = std::uint64_t(sizes.raw_width) * sizes.raw_height;
    if (fstat(fileno(file), &info) != 0 || std::strstr(raw.unpack_function_name(), "lossy") ||
        8 * std::uint64_t(info.st_size) >= pixels)
        return true;
    NoteImageFailure("camera RAW file without its sensor data: " + std::to_string(info.st_size) +
                     " bytes cannot hold " + std::to_string(sizes.raw_width) + "x" +
                     std::to_string(sizes.raw_height) + " sensor pixels");
    return false;
}

PictureSize Shown(std::int32_t width, std::int32_t height, int orientation) {
    return orientation >= 5 ? PictureSize{height, width} : PictureSize{width, height};
}

// The reader of the JPEG bytes in `bytes` (the project's own JPEG path), probed; nullptr when
// none takes them.
const ImageDecoder* ProbePreview(std::vector<unsigned char>& bytes) {
    const std::unique_ptr<std::FILE, FileClose> file(fmemopen(bytes.data(), bytes.size(), "rb"));
    return file ? ProbeReader(file.get(), Probe) : nullptr;
}

// The largest embedded preview LibRaw knows of, when it is a JPEG that the JPEG reader takes.
bool TakePreview(LibRaw& raw, RawState& s) {
    const libraw_thumbnail_t& thumb = raw.imgdata.thumbnail;
    if (thumb.tlength == 0 ||
        (s.memory = ReserveDecoderMemory(2 * std::uint64_t(thumb.tlength), 0), !s.memory) ||
        raw.unpack_thumb() != LIBRAW_SUCCESS || thumb.tformat != LIBRAW_THUMBNAIL_JPEG)
        return false;
    try {
        s.preview.assign(thumb.thumb, thumb.thumb + thumb.tlength);
    } catch (const std::bad_alloc&) {
        return false;
    }
    s.previewReader = ProbePreview(s.preview);
    if (s.previewReader == nullptr)
        return false;
    s.width = s.previewReader->ProbedWidth();
    s.height = s.previewReader->ProbedHeight();
    s.previewReader->Release();
    return true;
}

// Demosaics with the camera's white balance into 8-bit sRGB, LibRaw's default quality, leaving
// the turn to the layer. The raw buffer, LibRaw's four-channel working image and the finished
// picture are counted before LibRaw allocates them.
bool Demosaic(LibRaw& raw, RawState& s, std::FILE* file) {
    if (!HoldsSensorData(raw, file))
        return false;
    const libraw_image_sizes_t& sizes = raw.imgdata.sizes;
    const std::uint64_t rawBytes = std::uint64_t(sizes.raw_width) * sizes.raw_height *
                                   (raw.imgdata.idata.filters != 0 ? 2 : 8);
    const std::uint64_t working = 8 * std::uint64_t(sizes.iwidth) * sizes.iheight;
    s.memory.Release();
    if (!(s.memory = ReserveDecoderMemory(rawBytes + working,
                                          PixelBufferBytes(sizes.width, sizes.height))))
        return false;
    int error = raw.unpack();
    if (error == LIBRAW_SUCCESS)
        error = raw.dcraw_process();
    if (error == LIBRAW_SUCCESS)
        s.picture.reset(raw.dcraw_make_mem_image(&error));
    if (error != LIBRAW_SUCCESS || !s.picture || s.picture->colors != 3 || s.picture->bits != 8) {
        NoteDamaged(error);
        return false;
    }
    s.width = s.picture->width;
    s.height = s.picture->height;
    return true;
}

bool WantsPreview(const LibRaw& raw, const RawState& s, const ReadOptions* options) {
    const RawPixels mode = ReadingRawPixels();
    if (mode != RawPixels::Auto)
        return mode == RawPixels::Preview;
    const PictureSize full =
        Shown(raw.imgdata.sizes.width, raw.imgdata.sizes.height, s.orientation);
    const PictureSize wanted =
        options != nullptr && options->ShrinkTarget ? options->ShrinkTarget(full) : full;
    const PictureSize preview = Shown(s.width, s.height, s.orientation);
    return preview.Width >= wanted.Width && preview.Height >= wanted.Height;
}

int Open(std::FILE* file, const ReadOptions* options) {
    Probed::Release();
    // Declared before LibRaw, which reads it until it is destroyed.
    OpenFileStream stream(file);
    std::unique_ptr<LibRaw> raw(new (std::nothrow) LibRaw(LIBRAW_OPTIONS_NONE));
    std::unique_ptr<RawState> s(new (std::nothrow) RawState);
    if (!raw || !s)
        return 0;
    raw->set_dataerror_handler(IgnoreDataError, nullptr);
    raw->set_memerror_handler(IgnoreMemoryError, nullptr);
    libraw_output_params_t& params = raw->imgdata.params;
    params.use_camera_wb = 1;
    params.output_color = 1;
    params.output_bps = 8;
    params.user_flip = 0;
    params.max_raw_memory_mb = static_cast<unsigned>(ImageMemoryLimit() >> 20);
    // LibRaw's own identification: a plain TIFF, JPEG or anything else it does not know as a
    // camera file is refused here, after its headers alone are read.
    if (const int error = Identify(*raw, stream); error != LIBRAW_SUCCESS) {
        if (error != LIBRAW_FILE_UNSUPPORTED && CameraTiff(file))
            NoteDamaged(error);
        return 0;
    }
    const libraw_image_sizes_t& sizes = raw->imgdata.sizes;
    if (sizes.raw_width == 0 || sizes.raw_height == 0 || sizes.width == 0 || sizes.height == 0) {
        NoteImageFailure("damaged camera RAW file: no picture size");
        return 0;
    }
    if (!ImageSizeAllowed(sizes.width, sizes.height)) {
        NoteImageFailure(PixelLimitFailure);
        return 0;
    }
    s->orientation = ExifOrientation(sizes.flip);
    const bool preview = ReadingRawPixels() != RawPixels::Full && TakePreview(*raw, *s) &&
                         WantsPreview(*raw, *s, options);
    if (!preview) {
        s->preview.clear();
        s->previewReader = nullptr;
        // After unpack_thumb, failed or not, LibRaw refuses to unpack the sensor data: it
        // identifies the file afresh.
        if (ReadingRawPixels() != RawPixels::Full && Identify(*raw, stream) != LIBRAW_SUCCESS)
            return 0;
        if (!Demosaic(*raw, *s, file))
            return 0;
    }
    Probed::state = std::move(s);
    return 1;
}

int Probe(std::FILE* file, const char*) {
    return Open(file, nullptr);
}

int ProbeScaled(std::FILE* file, const char*, const ReadOptions& options) {
    return Open(file, &options);
}

void DecodePreview(RawState& s, std::uint8_t* buffer, std::size_t stride) {
    const std::unique_ptr<std::FILE, FileClose> file(
        fmemopen(s.preview.data(), s.preview.size(), "rb"));
    if (file && s.previewReader->Probe(file.get(), "") != 0) {
        if (s.previewReader->ProbedWidth() == s.width &&
            s.previewReader->ProbedHeight() == s.height)
            s.previewReader->Decode(buffer, stride);
        else
            s.previewReader->Release();
    }
}

void Decode(std::uint8_t* buffer, std::size_t stride) {
    if (const RawState* s = Probed::state.get(); s != nullptr && s->previewReader != nullptr)
        DecodePreview(*Probed::state, buffer, stride);
    else if (s != nullptr)
        for (std::int32_t y = 0; y < s->height; ++y) {
            const unsigned char* from = s->picture->data + 3 * std::size_t(s->width) * y;
            std::uint8_t* to = buffer + stride * y;
            for (std::int32_t x = 0; x < s->width; ++x, from += 3, to += 3) {
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
    Probed::Release();
}

void Describe(ImageMetadata& found) {
    if (Probed::state)
        found.Orientation = Probed::state->orientation;
}

} // namespace

// The table refuses a second registration of the same entry points.
void RegisterRawDecoder() {
    static constexpr ImageDecoder RawDecoder{
        Probe, Decode, Probed::Width, Probed::Height, Probed::Release, Describe, ProbeScaled};
    RegisterDecoder(RawDecoder);
}

} // namespace bildorax
