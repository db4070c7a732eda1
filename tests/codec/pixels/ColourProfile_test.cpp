// SPDX-License-Identifier: GPL-3.0-or-later
// Photos with an embedded colour profile read as sRGB, compared with Pillow's ImageCms
// conversion of the same files (scripts/make-colour-fixtures); profiles that say sRGB, and
// damaged ones, change nothing.

#include "DecoderFixtures.h"
#include "codec/pixels/ColourProfile.h"

#include <algorithm>

namespace bildorax::test {
namespace {

const ReadOptions ToSrgb{.ToSrgb = true};

int LargestDifference(const std::vector<Bgr>& a, const std::vector<Bgr>& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max({largest, std::abs(a[i].b - b[i].b), std::abs(a[i].g - b[i].g),
                            std::abs(a[i].r - b[i].r)});
    return largest;
}

struct ProfiledFile {
    const char* file; // below tests/data/colour
    const char* reference;
};

void PrintTo(const ProfiledFile& c, std::ostream* out) {
    *out << c.file;
}

const ProfiledFile profiledFiles[] = {
    {"adobergb.jpg", "adobergb-jpg.ref.png"}, {"cmyk.jpg", "cmyk-jpg.ref.png"},
    {"prophoto.png", "prophoto-png.ref.png"}, {"adobergb.tif", "adobergb-tif.ref.png"},
    {"gray.png", "gray-png.ref.png"},
};

class ProfiledFiles : public ImageTestWithParam<ProfiledFile> {};

TEST_P(ProfiledFiles, ReadAsSrgbLikeAnIndependentConversion) {
    const std::string folder = "colour/";
    const Image reference = ReadImageFile(TestDataPath(folder + GetParam().reference).c_str());
    ASSERT_NE(reference, 0u);
    const Image converted = ReadImageFile(TestDataPath(folder + GetParam().file).c_str(), ToSrgb);
    ASSERT_NE(converted, 0u);
    // Both sides use Little CMS; rounding of the last step differs by a level at most.
    EXPECT_LE(LargestDifference(PixelsOf(converted), PixelsOf(reference)), 2);
}

INSTANTIATE_TEST_SUITE_P(Colour, ProfiledFiles, ::testing::ValuesIn(profiledFiles), PrintedName());

// Without the option the stored values are read, and they are far from what the profile means:
// the conversion is not a no-op that happens to pass.
TEST_F(ImageTest, WithoutTheOptionRgbProfilesAreNotApplied) {
    const Image stored = ReadImageFile(TestDataPath("colour/prophoto.png").c_str());
    const Image reference = ReadImageFile(TestDataPath("colour/prophoto-png.ref.png").c_str());
    EXPECT_GT(LargestDifference(PixelsOf(stored), PixelsOf(reference)), 40);
}

// A profile that is sRGB under another name, and one cut short, leave the pixels exactly as
// decoded.
TEST_F(ImageTest, SrgbAndDamagedProfilesChangeNothing) {
    for (const char* file : {"colour/srgb-named.jpg", "colour/damaged.jpg"}) {
        SCOPED_TRACE(file);
        const Image plain = ReadImageFile(TestDataPath(file).c_str());
        const Image converted = ReadImageFile(TestDataPath(file).c_str(), ToSrgb);
        ASSERT_NE(plain, 0u);
        ASSERT_NE(converted, 0u);
        EXPECT_EQ(PixelsOf(converted), PixelsOf(plain));
    }
}

// A batch from one camera makes one transform: the same profile finds the same one again.
TEST(ColourProfile, TransformsAreMadeOncePerProfile) {
    const std::vector<std::uint8_t> adobe = ReadBytes(TestDataPath("icc/a98.icc"));
    const auto first = TransformToSrgb(adobe, ProfiledPixels::Bgr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TransformToSrgb(adobe, ProfiledPixels::Bgr), first);
    EXPECT_EQ(TransformToSrgb(adobe, ProfiledPixels::InvertedInk), nullptr);
    EXPECT_EQ(TransformToSrgb({adobe.begin(), adobe.begin() + 100}, ProfiledPixels::Bgr), nullptr);
}

// The profile with `extra` bytes of `fill` after its tags and its header's size saying so.
std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> icc, std::size_t extra,
                                 std::uint8_t fill) {
    icc.resize(icc.size() + extra, fill);
    for (int i = 0; i < 4; ++i)
        icc[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(icc.size() >> (24 - 8 * i));
    return icc;
}

// A profile over 64 MiB counts as damaged; the cache keeps transforms of profiles that together
// stay within that, so a few large ones push each other out instead of piling up.
TEST(ColourProfile, LargeProfilesAreBoundedAndOversizedOnesDamaged) {
    const std::vector<std::uint8_t> adobe = ReadBytes(TestDataPath("icc/a98.icc"));
    const std::vector<std::uint8_t> oversized = Padded(adobe, MaxColourProfileBytes, 0);
    EXPECT_EQ(TransformToSrgb(oversized, ProfiledPixels::Bgr), nullptr);
    EXPECT_FALSE(IsRgbProfile(oversized));

    const std::vector<std::uint8_t> first = Padded(adobe, 40u << 20, 0);
    const std::vector<std::uint8_t> second = Padded(adobe, 40u << 20, 1);
    EXPECT_TRUE(IsRgbProfile(first));
    const auto kept = TransformToSrgb(first, ProfiledPixels::Bgr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(TransformToSrgb(first, ProfiledPixels::Bgr), kept);
    EXPECT_NE(TransformToSrgb(second, ProfiledPixels::Bgr), nullptr);
    EXPECT_NE(TransformToSrgb(first, ProfiledPixels::Bgr), kept);
}

} // namespace
} // namespace bildorax::test
