// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-thread registry of images, shared by the layer's reading, resizing and writing code.

#include "codec/layer/ImageLayer.h"
#include "codec/layer/PixelBuffer.h"
#include "codec/metadata/ImageMetadata.h"

#include <string>

namespace bildorax {

struct ImageRecord {
    Image handle = 0;
    PixelBuffer pixels;
    // What the file said beside its pixels, for the writer to carry on; empty unless it was
    // read with ReadOptions::KeepMetadata.
    ImageMetadata kept;
    // The file the pixels were read from, for WritingSource; copies made from them have none.
    std::string source;
};

// The live record of a handle on this thread, or nullptr.
ImageRecord* LookupImage(Image image);

// Registers the pixels as a new image and makes it current.
Image AdoptPixels(PixelBuffer pixels);

// Registers the pixels as a new image with the kept metadata of `from`, and makes it current.
Image AdoptCopy(PixelBuffer pixels, const ImageRecord& from);

// Makes the record current without any other change.
void MakeCurrent(const ImageRecord& record);

} // namespace bildorax
