// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/ImageStore.h"

#include <atomic>
#include <list>

namespace bildorax {
namespace {

struct Registry {
    std::list<ImageRecord> records; // newest at the front
    std::int32_t currentWidth = 0;
    std::int32_t currentHeight = 0;
};

thread_local Registry registry;

// Process-wide and never reset, so a handle names at most one image ever: a released handle, or
// one that strays to another thread or outlives InitImageRegistry, finds nothing.
std::atomic<Image> nextHandle{1};

} // namespace

void InitImageRegistry() {
    registry = Registry{};
}

ImageRecord* LookupImage(Image image) {
    if (image == 0)
        return nullptr;
    for (auto& record : registry.records)
        if (record.handle == image)
            return &record;
    return nullptr;
}

void MakeCurrent(const ImageRecord& record) {
    // The size queries read a snapshot, so they keep answering for a released current image.
    registry.currentWidth = record.pixels.width();
    registry.currentHeight = record.pixels.height();
}

Image AdoptPixels(PixelBuffer pixels) {
    ImageRecord& record = registry.records.emplace_front();
    record.handle = nextHandle.fetch_add(1, std::memory_order_relaxed);
    record.pixels = std::move(pixels);
    MakeCurrent(record);
    return record.handle;
}

std::int32_t CurrentImageWidth() {
    return registry.currentWidth;
}
std::int32_t CurrentImageHeight() {
    return registry.currentHeight;
}

Image AdoptCopy(PixelBuffer pixels, const ImageRecord& from) {
    // The list keeps `from` where it is while the copy's record is made in front of it.
    ImageMetadata kept = from.kept;
    const Image copy = AdoptPixels(std::move(pixels));
    registry.records.front().kept = std::move(kept);
    return copy;
}

Image CreateBlankImage(std::int32_t width, std::int32_t height) {
    PixelBuffer pixels = PixelBuffer::Allocate(width, height);
    return pixels ? AdoptPixels(std::move(pixels)) : 0;
}

Image SelectImage(Image image) {
    ImageRecord* record = LookupImage(image);
    if (record == nullptr)
        return 0;
    MakeCurrent(*record);
    return image;
}

void ReleaseImage(Image image) {
    registry.records.remove_if([image](const ImageRecord& r) { return r.handle == image; });
}

void ReleaseAllImages() {
    registry.records.clear();
}

} // namespace bildorax
