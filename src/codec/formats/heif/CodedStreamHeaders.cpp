// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/heif/CodedStreamHeaders.h"

#include <algorithm>
#include <vector>

namespace bildorax {
namespace {

// Reads a header bit by bit, most significant first; past the end every read fails the header.
class Bits {
public:
    explicit Bits(Bytes bytes) : bytes_(bytes) {}

    // Shifts bits in one at a time, so a count above 64 pushes the earliest ones out; the calls
    // that long only skip fields and drop the result. A count of 0 gives 0 and changes nothing.
    std::uint64_t Read(int count) {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) {
            // The position stays at the end once reached and good_ is never set back, so a parser
            // may make many reads and check Good() once afterwards.
            if (at_ >= 8 * bytes_.size) {
                good_ = false;
                return 0;
            }
            value = value << 1 | ((bytes_.data[at_ / 8] >> (7 - at_ % 8)) & 1);
            ++at_;
        }
        return value;
    }
    bool Flag() { return Read(1) != 0; }
    // Exp-Golomb: leading zeros, a one, as many bits again.
    std::uint64_t Golomb() {
        // Bits 00101 are two zeros, the one, then 01: 4 - 1 + 1 = 4.
        int zeros = 0;
        while (!Flag()) {
            // Flag() is also false past the end, so good_ tells a cut header from a real zero bit.
            if (!good_ || ++zeros > 31) {
                good_ = false;
                return 0;
            }
        }
        return (std::uint64_t{1} << zeros) - 1 + Read(zeros);
    }
    // AV1's uvlc(): the same code with up to 32 leading zeros.
    std::uint64_t Uvlc() {
        int zeros = 0;
        while (!Flag() && good_)
            ++zeros;
        // From 32 zeros on the value is fixed and no further bits are read; this also keeps the
        // shift and the suffix below 32 bits.
        return zeros >= 32 ? (std::uint64_t{1} << 32) - 1
                           : (std::uint64_t{1} << zeros) - 1 + Read(zeros);
    }
    bool Good() const { return good_; }

private:
    Bytes bytes_;
    std::size_t at_ = 0;
    bool good_ = true;
};

// AV1's color_config(): the depth and the chroma subsampling.
void Av1ColourConfig(Bits& bits, int profile, CodedFormat& format) {
    const bool high = bits.Flag();
    // The second flag is read only for profile 2 with the first one set. Reading it in another
    // case would shift all fields after it.
    format.Bits = profile == 2 && high ? (bits.Flag() ? 12 : 10) : high ? 10 : 8;
    // Profile 1 has no monochrome flag in the stream, so the short circuit must leave it unread.
    const bool mono = profile != 1 && bits.Flag();
    // These defaults keep the sRGB test below false when the stream carries no colour description.
    std::uint64_t primaries = 2, transfer = 2, matrix = 2;
    if (bits.Flag()) {
        primaries = bits.Read(8);
        transfer = bits.Read(8);
        matrix = bits.Read(8);
    }
    if (mono) {
        format.Chroma = ChromaFormat::Monochrome;
        return;
    }
    // sRGB primaries and transfer with the identity matrix are 4:4:4 without a subsampling field.
    if (primaries == 1 && transfer == 13 && matrix == 0) {
        format.Chroma = ChromaFormat::Yuv444;
        return;
    }
    bits.Read(1); // color_range
    bool x = true, y = true;
    if (profile == 1) {
        x = y = false;
    } else if (profile == 2) {
        // At 12 bits the stream states the subsampling, with a vertical flag only after a set
        // horizontal one; otherwise profile 2 is 4:2:2. Profile 0 reads nothing here and stays
        // 4:2:0.
        x = format.Bits == 12 ? bits.Flag() : true;
        y = x && format.Bits == 12 ? bits.Flag() : false;
    }
    format.Chroma = x && y ? ChromaFormat::Yuv420 : x ? ChromaFormat::Yuv422 : ChromaFormat::Yuv444;
}

// profile_tier_level() with its profile present.
void SkipHevcProfileTierLevel(Bits& bits, std::uint64_t subLayers) {
    // 88 bits of general profile, then 8 of level.
    bits.Read(96);
    std::vector<bool> profile(subLayers), level(subLayers);
    for (std::uint64_t i = 0; i < subLayers; ++i) {
        profile[i] = bits.Flag();
        level[i] = bits.Flag();
    }
    // Padding fills the flag pairs up to eight: 2 sub-layers have 4 bits of flags and 12 of
    // padding. Without sub-layers there is no padding at all.
    if (subLayers > 0)
        bits.Read(2 * static_cast<int>(8 - subLayers));
    for (std::uint64_t i = 0; i < subLayers; ++i)
        bits.Read((profile[i] ? 88 : 0) + (level[i] ? 8 : 0));
}

} // namespace

// Fields of no interest are still read, because their lengths and conditions decide where the next
// one starts. The walk ends with the colour configuration, the last part needed.
std::optional<CodedFormat> ParseAv1SequenceHeader(Bytes payload) {
    Bits bits(payload);
    const auto profile = static_cast<int>(bits.Read(3));
    bits.Read(1); // still_picture
    const bool reduced = bits.Flag();
    bool decoderModel = false;
    if (reduced) {
        bits.Read(5);
    } else {
        int delayBits = 0;
        if (bits.Flag()) { // timing_info_present_flag
            bits.Read(64);
            if (bits.Flag())
                bits.Uvlc();
            decoderModel = bits.Flag();
            if (decoderModel) {
                // The length of the two delay fields that an operating point may carry below,
                // stored minus one.
                delayBits = static_cast<int>(bits.Read(5)) + 1;
                bits.Read(32 + 5 + 5);
            }
        }
        const bool displayDelay = bits.Flag();
        const std::uint64_t points = bits.Read(5) + 1;
        // The count is 1 to 32; a cut header ends the loop early and is rejected at the end.
        for (std::uint64_t i = 0; i < points && bits.Good(); ++i) {
            bits.Read(12);
            // Levels above 7 are followed by a tier bit.
            if (bits.Read(5) > 7)
                bits.Read(1);
            // Two delays and one flag: with delayBits 10 that is 21 bits.
            if (decoderModel && bits.Flag())
                bits.Read(2 * delayBits + 1);
            if (displayDelay && bits.Flag())
                bits.Read(4);
        }
    }
    // The header first says how many bits the sizes take, then gives the sizes minus one: a stored
    // 1919 means 1920.
    const int widthBits = static_cast<int>(bits.Read(4)) + 1;
    const int heightBits = static_cast<int>(bits.Read(4)) + 1;
    CodedFormat format;
    format.Width = format.ShownWidth = static_cast<std::int64_t>(bits.Read(widthBits)) + 1;
    format.Height = format.ShownHeight = static_cast<std::int64_t>(bits.Read(heightBits)) + 1;
    format.Alignment = 8;
    bool orderHint = false;
    if (!reduced && bits.Flag()) // frame_id_numbers_present_flag
        bits.Read(7);
    bits.Read(3); // 128x128 superblocks, filter intra, intra edge filter
    if (!reduced) {
        bits.Read(4); // interintra, masked compound, warped motion, dual filter
        orderHint = bits.Flag();
        if (orderHint)
            bits.Read(2);
        // The second flag exists only when the first is 0, which the short circuit follows. If
        // either is set, a further flag says whether one more bit comes.
        const bool screenContent = bits.Flag() || bits.Flag(); // chosen, or forced on
        if (screenContent && !bits.Flag())
            bits.Read(1);
        if (orderHint)
            bits.Read(3);
    }
    bits.Read(3); // superres, cdef, restoration
    Av1ColourConfig(bits, profile, format);
    // One check covers all reads above, since failed ones give 0 and the failure sticks.
    if (!bits.Good() || profile > 2)
        return std::nullopt;
    return format;
}

// Strips the two header bytes and the emulation prevention, then reads as far as the smallest
// coding block size; what follows it is not looked at.
std::optional<CodedFormat> ParseHevcSequenceParameters(Bytes nal) {
    // Only the base layer's parameter sets describe the pictures libheif's decoder makes.
    if (nal.size < 2 || (nal.data[0] >> 1 & 0x3F) != 33 || (nal.data[0] & 1) != 0 ||
        (nal.data[1] >> 3) != 0)
        return std::nullopt;
    // Without the emulation prevention bytes: a 3 after two zero bytes is not part of the data,
    // and the count of zeros starts again after it.
    std::vector<std::uint8_t> rbsp;
    rbsp.reserve(nal.size);
    int zeros = 0;
    for (std::size_t i = 2; i < nal.size; ++i) {
        if (zeros >= 2 && nal.data[i] == 3) {
            zeros = 0;
            continue;
        }
        // Bytes 0, 0, 3, 1 come out as 0, 0, 1.
        zeros = nal.data[i] == 0 ? zeros + 1 : 0;
        rbsp.push_back(nal.data[i]);
    }
    // Bits keeps a pointer into rbsp, which must not grow or go away from here on.
    Bits bits({rbsp.data(), rbsp.size()});
    bits.Read(4);
    const std::uint64_t subLayers = bits.Read(3);
    bits.Read(1);
    // The field counts sub-layers beyond the first. The limit also bounds the vectors and keeps
    // the padding length in SkipHevcProfileTierLevel positive.
    if (subLayers > 6)
        return std::nullopt;
    SkipHevcProfileTierLevel(bits, subLayers);
    bits.Golomb();
    const std::uint64_t chroma = bits.Golomb();
    if (chroma > 3)
        return std::nullopt;
    if (chroma == 3)
        bits.Read(1); // separate_colour_plane_flag: three monochrome planes, as many samples
    CodedFormat format;
    // Relies on ChromaFormat listing its values in the order of the stream's codes 0 to 3.
    format.Chroma = static_cast<ChromaFormat>(chroma);
    format.Width = static_cast<std::int64_t>(bits.Golomb());
    format.Height = static_cast<std::int64_t>(bits.Golomb());
    // Window offsets count chroma samples: at 4:2:0, a height of 1088 with offsets 0 and 4 loses 2
    // * 4 = 8 rows and shows 1080.
    const std::int64_t unitX = chroma == 1 || chroma == 2 ? 2 : 1;
    const std::int64_t unitY = chroma == 1 ? 2 : 1;
    std::int64_t cropX = 0, cropY = 0;
    if (bits.Flag()) { // conformance_window_flag
        cropX = unitX * static_cast<std::int64_t>(bits.Golomb() + bits.Golomb());
        cropY = unitY * static_cast<std::int64_t>(bits.Golomb() + bits.Golomb());
    }
    format.ShownWidth = format.Width - cropX;
    format.ShownHeight = format.Height - cropY;
    const std::uint64_t lumaBits = bits.Golomb() + 8;
    const std::uint64_t chromaBits = bits.Golomb() + 8;
    format.Bits = static_cast<int>(std::max(lumaBits, chromaBits));
    bits.Golomb(); // log2_max_pic_order_cnt_lsb_minus4
    // With the flag set there is a triple per sub-layer, otherwise a single one, which starting at
    // subLayers gives.
    for (std::uint64_t i = bits.Flag() ? 0 : subLayers; i <= subLayers; ++i) {
        bits.Golomb();
        bits.Golomb();
        bits.Golomb();
    }
    const std::uint64_t smallestBlock = bits.Golomb() + 3;
    // Offsets larger than the picture make the shown size zero or negative and are refused here.
    // The block limit comes before the shift below, which then gives 8 to 64.
    if (!bits.Good() || format.Width <= 0 || format.Height <= 0 || format.ShownWidth <= 0 ||
        format.ShownHeight <= 0 || format.Bits > 16 || smallestBlock > 6)
        return std::nullopt;
    format.Alignment = std::int64_t{1} << smallestBlock;
    return format;
}

std::uint64_t PlaneBytes(std::int64_t width, std::int64_t height, int bits, ChromaFormat chroma) {
    const auto w = static_cast<std::uint64_t>(width);
    const auto h = static_cast<std::uint64_t>(height);
    const std::uint64_t sample = bits > 8 ? 2 : 1;
    // Samples of one chroma plane, with odd sizes rounded up: 5 x 3 at 4:2:0 has 3 * 2 = 6, so
    // 8-bit planes take 15 + 2 * 6 = 27 bytes and 10-bit ones 54.
    const std::uint64_t chromaSamples = chroma == ChromaFormat::Monochrome ? 0
                                        : chroma == ChromaFormat::Yuv420
                                            ? (w + 1) / 2 * ((h + 1) / 2)
                                        : chroma == ChromaFormat::Yuv422 ? (w + 1) / 2 * h
                                                                         : w * h;
    return sample * (w * h + 2 * chromaSamples);
}

} // namespace bildorax
