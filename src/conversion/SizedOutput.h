// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Outputs held to a file size: --max-size's search for the highest quality that fits, and
// --skip-larger's comparison with the source. The file is made in memory first, so that nothing
// over the limit is ever written.

#include "ConversionRun.h"
#include "codec/layer/EncodedFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace bildorax {

struct SizedOutput {
    EncodedFile File;     // the file to write; empty when there is none
    std::string Reason;   // why there is none
    bool Skipped = false; // none because --skip-larger says so: not a failure
    int Encodes = 0;      // files made to find it
    int Quality = 0;      // the quality it was made at, 1 to 100 (0: the level's)
};

// The file made at a quality from 1 to 100, or an empty one when it cannot be made.
using EncodeAt = std::function<EncodedFile(int quality)>;

// What a writer's files of photos weigh, as the natural logarithm of their bytes per pixel at
// the qualities 0, 5, ... 100 (0 standing for the lowest, 1): the shape of the curve the search
// expects before the image's own files tell better.
using SizeCurve = std::array<double, 21>;
const SizeCurve& PhotoSizeCurve(FormatTag tag);

// The highest quality from 1 to `top` whose file is at most `maxBytes`, for a picture of `pixels`
// pixels. The first quality comes from `curve`; each file made then moves the curve (one file)
// or moves and stretches it (two or more) to the sizes seen, and the next quality is the one it
// says reaches 95 % of the limit. The search stops at a file within 90 to 100 % of the limit, at
// `top` when it fits, or once the next quality up is known to be too large; when even quality 1
// is too large there is no file, with the reason.
SizedOutput SearchQuality(const EncodeAt& encode, int top, std::uint64_t maxBytes,
                          std::uint64_t pixels, const SizeCurve& curve);

// The image's output in memory as the settings' size limits want it: for a writer that takes a
// quality the search, up to --quality's or the level's quality when one was chosen and else up
// to 100; for the others the one file, refused when over MaxBytes; then skipped when larger than
// `sourceBytes` with SkipLarger. `level` (0 to 10) is what the file is made at otherwise.
SizedOutput EncodeSized(Image image, FormatTag tag, int level, const ConversionSettings& settings,
                        std::uint64_t sourceBytes);

} // namespace bildorax
