// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CodecTables.h"
#include "codec/layer/FileBytes.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/LibraryMessages.h"
#include "codec/layer/MemoryBudget.h"
#include "codec/layer/ProbedState.h"
#include "codec/metadata/ImageMetadata.h"
#include "codec/pixels/AlphaBlend.h"

#include <cstring>
#include <jxl/decode.h>
#include <jxl/decode_cxx.h>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace bildorax {
namespace {

constexpr const char* CutOrDamaged = "the JPEG XL file is cut off or damaged";

// libjxl keeps the frame in planes of 32-bit floats while it decodes, one per colour and extra
// channel: four per pixel, beside the 8-bit copy it renders. djxl itself peaks at 15 bytes a
// pixel on a 28-megapixel file, its PNG writer included.
constexpr std::uint64_t WorkingBytesPerPixel = 4 * sizeof(float) + 4;

// The first frame, rendered upright as 8-bit R,G,B (R,G,B,A to lay onto a background) in Probe:
// libjxl decodes a frame whole or fails, so a file cut short is refused instead of loading black.
struct JxlState {
    std::optional<Colour> background;
    std::uint32_t channels = 3;
    std::vector<std::uint8_t> rgb;
    MetadataBytes icc;        // the colour space of `rgb`
    MemoryReservation memory; // libjxl's working memory and `rgb`, beside the image's pixels
    std::int32_t width = 0;
    std::int32_t height = 0;
};

using Probed = ProbedState<JxlState>;

bool StartsWithJxlSignature(std::FILE* file) {
    std::uint8_t head[12];
    const std::size_t length = std::fread(head, 1, sizeof head, file);
    const JxlSignature signature = JxlSignatureCheck(head, length);
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

// The colour space libjxl renders the pixels in, as an ICC profile; sRGB is left out.
MetadataBytes RenderedProfile(const JxlDecoder* decoder, const JxlPixelFormat& format) {
    JxlColorEncoding encoding{};
    if (JxlDecoderGetColorAsEncodedProfile(decoder, &format, JXL_COLOR_PROFILE_TARGET_DATA,
                                           &encoding) == JXL_DEC_SUCCESS &&
        encoding.color_space == JXL_COLOR_SPACE_RGB &&
        encoding.white_point == JXL_WHITE_POINT_D65 && encoding.primaries == JXL_PRIMARIES_SRGB &&
        encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB)
        return {};
    std::size_t size = 0;
    if (JxlDecoderGetICCProfileSize(decoder, &format, JXL_COLOR_PROFILE_TARGET_DATA, &size) !=
        JXL_DEC_SUCCESS)
        return {};
    MetadataBytes icc(size);
    if (JxlDecoderGetColorAsICCProfile(decoder, &format, JXL_COLOR_PROFILE_TARGET_DATA, icc.data(),
                                       size) != JXL_DEC_SUCCESS)
        icc.clear();
    return icc;
}

// The size after the codestream's orientation, which libjxl applies, checked and reserved for.
bool AcceptSize(const JxlBasicInfo& info, JxlState& s) {
    const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
    s.width = static_cast<std::int32_t>(turned ? info.ysize : info.xsize);
    s.height = static_cast<std::int32_t>(turned ? info.xsize : info.ysize);
    if (!ImageSizeAllowed(turned ? info.ysize : info.xsize, turned ? info.xsize : info.ysize)) {
        NoteImageFailure(PixelLimitFailure);
        return false;
    }
    const std::uint64_t pixels = std::uint64_t(info.xsize) * info.ysize;
    return static_cast<bool>(s.memory = ReserveDecoderMemory(pixels * WorkingBytesPerPixel,
                                                             PixelBufferBytes(s.width, s.height)));
}

// Samples of every depth, integer or float, come as the nearest 8-bit level; other extra
// channels are dropped, and alpha too unless a background is asked for; grey comes as equal R, G
// and B.
bool DecodeFirstFrame(JxlDecoder* decoder, JxlState& s) {
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    for (;;) {
        switch (JxlDecoderProcessInput(decoder)) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info{};
            if (JxlDecoderGetBasicInfo(decoder, &info) != JXL_DEC_SUCCESS || !AcceptSize(info, s))
                return false;
            if (s.background && info.alpha_bits > 0 &&
                JxlDecoderSetUnpremultiplyAlpha(decoder, JXL_TRUE) == JXL_DEC_SUCCESS)
                format.num_channels = s.channels = 4;
            break;
        }
        case JXL_DEC_COLOR_ENCODING:
            s.icc = RenderedProfile(decoder, format);
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            std::size_t bytes = 0;
            if (JxlDecoderImageOutBufferSize(decoder, &format, &bytes) != JXL_DEC_SUCCESS ||
                bytes != s.channels * std::size_t(s.width) * std::size_t(s.height))
                return false;
            s.rgb.resize(bytes); // within the reservation
            if (JxlDecoderSetImageOutBuffer(decoder, &format, s.rgb.data(), bytes) !=
                JXL_DEC_SUCCESS)
                return false;
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            return true;
        default:
            NoteImageFailure(CutOrDamaged);
            return false;
        }
    }
}

int Probe(std::FILE* file, const char*) {
    Probed::Release();
    if (!StartsWithJxlSignature(file))
        return 0;
    std::rewind(file);
    // No image the layer can hold is coded in more bytes than its pixels would take.
    const std::vector<std::uint8_t> bytes = ReadUpTo(file, MaxImageBytes);
    std::unique_ptr<JxlState> s(new (std::nothrow) JxlState);
    if (s && ReadingBackground() != nullptr)
        s->background = *ReadingBackground();
    JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    if (!s || !decoder ||
        JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                     JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), bytes.data(), bytes.size()) != JXL_DEC_SUCCESS)
        return 0;
    JxlDecoderCloseInput(decoder.get());
    try {
        if (!DecodeFirstFrame(decoder.get(), *s))
            return 0;
    } catch (const std::bad_alloc&) {
        NoteImageFailure("out of memory");
        return 0;
    }
    Probed::state = std::move(s);
    return 1;
}

void Decode(std::uint8_t* buffer, std::size_t stride) {
    if (Probed::state) {
        const JxlState& s = *Probed::state;
        const std::uint8_t* in = s.rgb.data();
        for (std::int32_t y = 0; y < s.height; ++y) {
            std::uint8_t* out = buffer + std::size_t(y) * stride;
            if (s.channels == 4) {
                BlendOntoBackground(in, AlphaPixels::StraightRgba, std::size_t(s.width),
                                    *s.background, out);
                in += 4 * std::size_t(s.width);
                continue;
            }
            for (std::int32_t x = 0; x < s.width; ++x, in += 3, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
    }
    Probed::Release();
}

// The orientation is applied already; the colour space of the rendered pixels is told.
void Describe(ImageMetadata& found) {
    if (Probed::state)
        found.Icc = std::move(Probed::state->icc);
}

} // namespace

// The table refuses a second registration of the same entry points.
void RegisterJxlDecoder() {
    static constexpr ImageDecoder JxlDecoder{Probe,          Decode,          Probed::Width,
                                             Probed::Height, Probed::Release, Describe};
    RegisterDecoder(JxlDecoder);
    FollowLibraryMessages(reinterpret_cast<const void*>(&JxlDecoderVersion));
}

} // namespace bildorax
