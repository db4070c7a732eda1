/*
 * Saves a stored image: the BMP tag is written here through WriteFileAtomically, any other tag
 * goes to DispatchEncoder with the quality, and an unknown image or an empty path returns 0 before
 * either is tried.
 */
#include "AtomicFile.h"
#include "BmpWriter.h"
#include "CodecTables.h"
#include "ImageStore.h"

namespace bildorax {

int WriteImageFile(Image image, const char* path, FormatTag formatTag, int quality) {
    const ImageRecord* record = LookupImage(image);
    if (record == nullptr || path == nullptr || *path == '\0')
        return 0;
    const PixelBuffer& pixels = record->pixels;
    if (formatTag != BmpFormatTag)
        return DispatchEncoder(path, pixels.data(), formatTag, pixels.width(), pixels.height(),
                               pixels.stride(), quality);
    return WriteFileAtomically(path, [&](std::FILE* out) {
        return WriteBmp(out, pixels.data(), pixels.width(), pixels.height(), pixels.stride());
    });
}

} // namespace bildorax
