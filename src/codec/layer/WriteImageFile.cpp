// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/bmp/BmpWriter.h"
#include "codec/layer/AtomicFile.h"
#include "codec/layer/CodecTables.h"
#include "codec/layer/EncodedFile.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/ImageStore.h"
#include "codec/metadata/ExifBlock.h"

#include <cstdio>
#include <fcntl.h>
#include <functional>

namespace bildorax {

namespace {

// Turns a stored image into the bytes of a file. WriteImageFileAt and EncodeImage look the image
// up and hand EncodeRecord a sink that decides where the bytes go: a named file or an EncodedFile.
// EncodeRecord then runs the BMP writer or, for other formats, EncodeThrough with the kept
// metadata. This per-thread pointer holds the image's source for WritingSource while EncodeThrough
// runs, and an empty string otherwise.
thread_local const char* writingSource = "";

// EXIF names the picture's size in up to four places; a kept block says the written size.
void SizeExif(MetadataBytes& exif, std::int32_t width, std::int32_t height) {
    for (const std::uint16_t tag : {ExifImageWidthTag, ExifPixelXDimensionTag})
        SetExifNumber(exif.data(), exif.size(), tag, static_cast<std::uint32_t>(width));
    for (const std::uint16_t tag : {ExifImageLengthTag, ExifPixelYDimensionTag})
        SetExifNumber(exif.data(), exif.size(), tag, static_cast<std::uint32_t>(height));
}

// The file of the image through the writer of `formatTag` into `sink`.
int EncodeRecord(ImageRecord& record, const EncodeSink& sink, FormatTag formatTag, int quality) {
    const PixelBuffer& pixels = record.pixels;
    // BMP returns before the EXIF and source steps, so its writer gets pixels alone and the
    // record's kept blocks stay unchanged.
    if (formatTag == BmpFormatTag)
        return sink([&](std::FILE* out) {
            return WriteBmp(out, pixels.data(), pixels.width(), pixels.height(), pixels.stride());
        });
    // Changes the record's own block, so it has to come before EncodeThrough receives
    // `record.kept`; a later write after scaling sets the sizes anew.
    SizeExif(record.kept.Exif, pixels.width(), pixels.height());
    // Borrowed from the record's string, not copied, hence the reset once the encoder returns.
    writingSource = record.source.c_str();
    const int written = EncodeThrough(sink, pixels.data(), formatTag, pixels.width(),
                                      pixels.height(), pixels.stride(), quality, &record.kept);
    writingSource = "";
    return written;
}

} // namespace

const char* WritingSource() {
    return writingSource;
}

bool WriterKeepsMetadata(FormatTag formatTag) {
    const ImageEncoder* encoder = FindEncoder(formatTag);
    return encoder != nullptr && encoder->EncodeKeeping != nullptr;
}

std::size_t WriterProfileLimit(FormatTag formatTag) {
    const ImageEncoder* encoder = FindEncoder(formatTag);
    // 0 covers both an unknown format and an encoder that cannot keep metadata, so no non-empty
    // profile fits the limit.
    return encoder != nullptr && encoder->EncodeKeeping != nullptr ? encoder->MaxProfileBytes : 0;
}

int WriteImageFile(Image image, const char* path, FormatTag formatTag, int quality) {
    return WriteImageFileAt(image, AT_FDCWD, path, formatTag, quality);
}

int WriteImageFileAt(Image image, int folder, const char* name, FormatTag formatTag, int quality) {
    // Cleared before the argument checks, so that a call refused below does not leave an earlier
    // write's note standing.
    NoteWriteShortfall({});
    ImageRecord* record = LookupImage(image);
    if (record == nullptr || name == nullptr || *name == '\0')
        return 0;
    return EncodeRecord(
        *record,
        [&](const std::function<bool(std::FILE*)>& encode) {
            return WriteFileAtomicallyAt(folder, name, encode);
        },
        formatTag, quality);
}

bool WriterTakesQuality(FormatTag formatTag) {
    return formatTag == JpegFormatTag || formatTag == WebpFormatTag || formatTag == AvifFormatTag ||
           formatTag == JxlFormatTag;
}

EncodedFile EncodeImage(Image image, FormatTag formatTag, int quality) {
    NoteWriteShortfall({});
    EncodedFile file;
    ImageRecord* record = LookupImage(image);
    // For an unknown image nothing is encoded and the EncodedFile goes back as it was constructed.
    if (record != nullptr)
        EncodeRecord(
            *record,
            [&](const std::function<bool(std::FILE*)>& encode) { return file.Encode(encode); },
            formatTag, quality);
    return file;
}

} // namespace bildorax
