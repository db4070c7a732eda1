// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Generated image files and what the layer reads back from them.

#include "codec/layer/ImageLayer.h"
#include "codec/layer/ImageStore.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace bildorax::test {

// Writes a black width x height image as BMP, whatever the name's extension.
inline void WriteBmpImage(const std::filesystem::path& path, std::int32_t width,
                          std::int32_t height) {
    std::filesystem::create_directories(path.parent_path());
    const Image image = CreateBlankImage(width, height);
    WriteImageFile(image, path.c_str(), BmpFormatTag);
    ReleaseImage(image);
}

// The size of the image in the file, or {0, 0} when it does not load.
inline std::pair<std::int32_t, std::int32_t> ImageFileSize(const std::filesystem::path& path) {
    const Image image = ReadImageFile(path.c_str());
    if (image == 0)
        return {0, 0};
    const std::pair size{CurrentImageWidth(), CurrentImageHeight()};
    ReleaseImage(image);
    return size;
}

// The pixels of the image in the file as B,G,R rows without padding; empty when it does not load.
inline std::vector<std::uint8_t> PixelBytes(const std::filesystem::path& path) {
    const Image image = ReadImageFile(path.c_str());
    std::vector<std::uint8_t> bytes;
    if (image == 0)
        return bytes;
    const PixelBuffer& pixels = LookupImage(image)->pixels;
    for (std::int32_t y = 0; y < pixels.height(); ++y)
        bytes.insert(bytes.end(), pixels.row(y), pixels.row(y) + 3 * pixels.width());
    ReleaseImage(image);
    return bytes;
}

} // namespace bildorax::test
