// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the lossy writers compress beyond the level that WriteImageFile takes. Like the layer's
// failure reason, it belongs to the calling thread: a caller sets it before its writes, and the
// JPEG, WebP and AVIF encoders read it. The defaults write exactly what the level alone writes.

namespace bildorax {

struct EncodeSettings {
    int Quality = 0;          // 1 to 100; 0: 10 x the level
    bool Progressive = false; // JPEG written progressive
    bool Optimize = false;    // JPEG with Huffman tables made for the image: smaller, same pixels
    int Subsampling = 0;      // JPEG's chroma: 420, 422 or 444; 0: libjpeg's default, 420
    // WebP's and AVIF's effort from 0 (fastest) to 9; -1: each encoder's own choice. WebP lossy:
    // method (2 x effort + 1) / 3 of libwebp's 0 to 6; WebP lossless: libwebp's preset level
    // itself; AVIF: aom's speed 9 - effort.
    int Effort = -1;
    // --keep-metadata: a JPEG that the JPEG XL writer recompresses keeps all its segments.
    bool KeepMetadata = false;
};

void SetEncodeSettings(const EncodeSettings& settings);
const EncodeSettings& CurrentEncodeSettings();

// The quality a lossy encoder writes at for `level` (0 to 10), from 0 to 100.
int LossyQuality(int level);

} // namespace bildorax
