// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What decoding a HEIF file's primary image takes, from the coded data's own headers, before
// libheif decodes anything: the sizes an item's boxes state can be far smaller than the AV1 or
// HEVC stream inside, which the decoder follows, and a grid may name one small tile many times.

#include <cstdint>
#include <cstdio>
#include <string>

namespace bildorax {

struct HeifDecodeCost {
    // Why the file is refused (a coded size that disagrees with the stated one, or beyond the
    // layer's cap); empty when it may be decoded.
    std::string Failure;
    // The most libheif holds at once while it decodes the picture and converts it to
    // interleaved RGB (with alpha when `alpha`; 16 bits a sample when `deep`).
    std::uint64_t HeldBytes = 0;
    // What it holds afterwards, beside the image's own pixels: the converted picture.
    std::uint64_t ConvertedBytes = 0;
    // The largest picture it may deliver: the stated size, or the coded one where that is
    // larger (a layered AV1 image states one of its layers).
    std::int64_t Width = 0;
    std::int64_t Height = 0;
};

// `width` x `height` is the primary image's size as libheif gives it. A file whose item boxes
// cannot be read here (or are larger than MaxMetaBytes) is refused; one whose primary item is of
// a kind not looked into (libheif refuses those it cannot decode) counts the largest planes of
// that size.
HeifDecodeCost HeifDecodeCostOf(std::FILE* file, std::int64_t width, std::int64_t height,
                                bool alpha, bool deep);

} // namespace bildorax
