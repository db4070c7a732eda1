// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/pixels/ColourProfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <lcms2.h>
#include <md5.h>
#include <mutex>
#include <vector>

namespace bildorax {
namespace {

// Distinct profiles whose transforms are kept; a batch from a few cameras needs a few, and a
// folder of odd files cannot make the cache grow without bound. The cache keeps a digest of
// each profile, not its bytes, and the profiles behind its transforms (whose tables Little CMS
// holds in some form) together stay within CachedProfileBytes.
constexpr std::size_t CachedTransforms = 16;
constexpr std::size_t CachedProfileBytes = MaxColourProfileBytes;

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

class LcmsTransform final : public ColourTransform {
public:
    explicit LcmsTransform(cmsHTRANSFORM transform) : transform_(transform) {}
    ~LcmsTransform() override { cmsDeleteTransform(transform_); }
    LcmsTransform(const LcmsTransform&) = delete;
    LcmsTransform& operator=(const LcmsTransform&) = delete;

    // Without Little CMS's one-pixel cache a transform keeps no state, so threads share it.
    void Apply(const std::uint8_t* from, std::uint8_t* to, std::int32_t width) const override {
        cmsDoTransform(transform_, from, to, static_cast<cmsUInt32Number>(width));
    }

private:
    cmsHTRANSFORM transform_;
};

// Built-in sRGB, made once; Little CMS profiles are read-only once made.
cmsHPROFILE Srgb() {
    static const ProfilePtr srgb(cmsCreate_sRGBProfile());
    return srgb.get();
}

bool CloseColorants(cmsHPROFILE a, cmsHPROFILE b) {
    for (const cmsTagSignature tag :
         {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
        const auto* x = static_cast<const cmsCIEXYZ*>(cmsReadTag(a, tag));
        const auto* y = static_cast<const cmsCIEXYZ*>(cmsReadTag(b, tag));
        if (x == nullptr || y == nullptr || std::abs(x->X - y->X) > 0.002 ||
            std::abs(x->Y - y->Y) > 0.002 || std::abs(x->Z - y->Z) > 0.002)
            return false;
    }
    return true;
}

bool CloseCurves(cmsHPROFILE a, cmsHPROFILE b) {
    for (const cmsTagSignature tag : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag}) {
        const auto* x = static_cast<const cmsToneCurve*>(cmsReadTag(a, tag));
        const auto* y = static_cast<const cmsToneCurve*>(cmsReadTag(b, tag));
        if (x == nullptr || y == nullptr)
            return false;
        for (int level = 0; level <= 255; ++level) {
            const float v = static_cast<float>(level) / 255.0f;
            if (std::abs(cmsEvalToneCurveFloat(x, v) - cmsEvalToneCurveFloat(y, v)) > 0.5f / 255)
                return false;
        }
    }
    return true;
}

// Cameras and phones embed sRGB under many names and versions; a matrix profile with sRGB's
// primaries and curve would change no pixel by more than rounding, so it is left alone and
// such photos stay exactly as they were decoded.
bool ActsAsSrgb(cmsHPROFILE profile) {
    return CloseColorants(profile, Srgb()) && CloseCurves(profile, Srgb());
}

// The colour space named in the profile's header (bytes 16 to 19, big-endian). Read here and not
// through Little CMS, whose enumeration a crafted profile's value need not belong to.
std::uint32_t ColourSpace(const MetadataBytes& icc) {
    if (icc.size() < 20)
        return 0;
    return std::uint32_t{icc[16]} << 24 | std::uint32_t{icc[17]} << 16 |
           std::uint32_t{icc[18]} << 8 | icc[19];
}

// Little CMS's pixel format for the pixels in a profile of `space`; 0 when they do not match.
cmsUInt32Number InputFormat(std::uint32_t space, ProfiledPixels pixels) {
    if (pixels == ProfiledPixels::InvertedInk)
        return space == cmsSigCmykData ? TYPE_CMYK_8_REV : 0;
    if (space == cmsSigRgbData)
        return TYPE_BGR_8;
    // Gray read from the first of the three equal channels; the other two are skipped.
    if (space == cmsSigGrayData)
        return COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(2);
    return 0;
}

std::shared_ptr<const ColourTransform> MakeTransform(const MetadataBytes& icc,
                                                     ProfiledPixels pixels) {
    const ProfilePtr profile(
        cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
    if (!profile)
        return nullptr;
    const std::uint32_t space = ColourSpace(icc);
    const cmsUInt32Number format = InputFormat(space, pixels);
    if (format == 0 || (space == cmsSigRgbData && ActsAsSrgb(profile.get())))
        return nullptr;
    const cmsHTRANSFORM transform =
        cmsCreateTransform(profile.get(), format, Srgb(), TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC,
                           cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE);
    if (transform == nullptr)
        return nullptr;
    return std::make_shared<LcmsTransform>(transform);
}

// MD5 of the profile's bytes, with their count: telling profiles apart, not guarding anything.
struct ProfileKey {
    std::array<std::uint8_t, MD5_DIGEST_LENGTH> digest{};
    std::size_t bytes = 0;
    friend bool operator==(const ProfileKey&, const ProfileKey&) = default;
};

ProfileKey KeyOf(const MetadataBytes& icc) {
    ProfileKey key;
    MD5_CTX md5;
    MD5Init(&md5);
    MD5Update(&md5, icc.data(), icc.size());
    MD5Final(key.digest.data(), &md5);
    key.bytes = icc.size();
    return key;
}

struct CachedTransform {
    ProfileKey key;
    ProfiledPixels pixels;
    std::shared_ptr<const ColourTransform> transform; // nullptr: nothing to do for this profile
};

// Most recently used first.
struct TransformCache {
    std::mutex lock;
    std::vector<CachedTransform> entries;
    std::size_t profileBytes = 0; // of the entries' profiles together
};

TransformCache& Cache() {
    static TransformCache cache;
    return cache;
}

// Damaged profiles are common in the wild and not the user's concern: Little CMS says nothing.
void Silent(cmsContext, cmsUInt32Number, const char*) {}

} // namespace

std::shared_ptr<const ColourTransform> TransformToSrgb(const MetadataBytes& icc,
                                                       ProfiledPixels pixels) {
    if (icc.empty() || icc.size() > MaxColourProfileBytes)
        return nullptr;
    static std::once_flag quiet;
    std::call_once(quiet, [] { cmsSetLogErrorHandler(Silent); });
    TransformCache& cache = Cache();
    const ProfileKey key = KeyOf(icc);
    {
        const std::lock_guard hold(cache.lock);
        const auto hit = std::find_if(cache.entries.begin(), cache.entries.end(),
                                      [&](const CachedTransform& entry) {
                                          return entry.pixels == pixels && entry.key == key;
                                      });
        if (hit != cache.entries.end()) {
            std::rotate(cache.entries.begin(), hit, hit + 1);
            return cache.entries.front().transform;
        }
    }
    // Made outside the lock: two threads meeting a new profile at once each make one, and the
    // cache keeps both until the older drops out.
    std::shared_ptr<const ColourTransform> transform = MakeTransform(icc, pixels);
    const std::lock_guard hold(cache.lock);
    cache.entries.insert(cache.entries.begin(), CachedTransform{key, pixels, transform});
    cache.profileBytes += key.bytes;
    while (cache.entries.size() > CachedTransforms ||
           (cache.entries.size() > 1 && cache.profileBytes > CachedProfileBytes)) {
        cache.profileBytes -= cache.entries.back().key.bytes;
        cache.entries.pop_back();
    }
    return transform;
}

bool IsRgbProfile(const MetadataBytes& icc) {
    // The header answers first, so that no image without an RGB profile pays for parsing one.
    return icc.size() <= MaxColourProfileBytes && ColourSpace(icc) == cmsSigRgbData &&
           ProfilePtr(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
}

void ConvertToSrgb(PixelBuffer& pixels, const MetadataBytes& icc) {
    const auto transform = TransformToSrgb(icc, ProfiledPixels::Bgr);
    if (!transform)
        return;
    for (std::int32_t y = 0; y < pixels.height(); ++y)
        transform->Apply(pixels.row(y), pixels.row(y), pixels.width());
}

} // namespace bildorax
