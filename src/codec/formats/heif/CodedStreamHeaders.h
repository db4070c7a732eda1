// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture size, bit depth and chroma that an AV1 sequence header or an HEVC sequence
// parameter set declares: what the decoder will allocate, whatever the file's boxes say.

#include "codec/formats/heif/HeifBoxes.h"

#include <cstdint>
#include <optional>

namespace bildorax {

enum class ChromaFormat { Monochrome, Yuv420, Yuv422, Yuv444 };

struct CodedFormat {
    // The frame the decoder makes: AV1's largest frame size, HEVC's picture in luma samples.
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    // The picture it delivers: HEVC's conformance window, AV1's frame itself.
    std::int64_t ShownWidth = 0;
    std::int64_t ShownHeight = 0;
    // How far the coded frame may exceed the size the file states without a conformance window
    // that crops it: HEVC codes whole minimum coding blocks (8 to 64 samples); AV1 has no such
    // rule, but its decoders work on a grid of 8 x 8 samples.
    std::int64_t Alignment = 1;
    int Bits = 8;
    ChromaFormat Chroma = ChromaFormat::Yuv420;
};

// The payload of an AV1 sequence header OBU (after its header and size).
std::optional<CodedFormat> ParseAv1SequenceHeader(Bytes payload);

// An HEVC sequence parameter set NAL unit, its two-byte header included, with its emulation
// prevention bytes still in.
std::optional<CodedFormat> ParseHevcSequenceParameters(Bytes nal);

// The bytes a picture's planes take at the format's depth and chroma.
std::uint64_t PlaneBytes(std::int64_t width, std::int64_t height, int bits, ChromaFormat chroma);

} // namespace bildorax
