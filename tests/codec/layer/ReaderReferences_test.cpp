// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderFixtures.h"
#include "codec/layer/ImageFailure.h"

#include <optional>

namespace bildorax::test {
namespace {

// A fixture of the JPEG, PNG, TIFF, HEIF, WebP or camera RAW folder with its independent decoder's
// pixels.
struct FolderReference {
    std::string folder;
    PixelReference reference;
    // The reference names its file relative to the folder, so the two together give the path below
    // the test data.
    std::string path() const { return folder + "/" + reference.file; }
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// FolderReference.
void PrintTo(const FolderReference& r, std::ostream* out) {
    *out << r.path();
}

// Runs while the cases are registered, before any test starts, and yields one case per row of each
// folder's table.
std::vector<FolderReference> LoadReferences() {
    std::vector<FolderReference> all;
    for (const char* folder : {"jpeg", "png", "tiff", "heif", "webp", "raw"})
        for (const PixelReference& reference : LoadPixelReferences(folder))
            all.push_back({folder, reference});
    return all;
}

class ReaderReference : public ImageTestWithParam<FolderReference> {};

TEST_P(ReaderReference, DecodesLikeAnIndependentDecoder) {
    const FolderReference& r = GetParam();
    const Image image = ReadImageFile(TestDataPath(r.path()).c_str());
    ASSERT_NE(image, 0u);
    EXPECT_EQ(CurrentImageWidth(), r.reference.width);
    EXPECT_EQ(CurrentImageHeight(), r.reference.height);
    // The checksum allows no tolerance: a decoder that rounds a single pixel differently fails
    // here.
    EXPECT_EQ(PixelChecksum(image), r.reference.crc) << "reference: " << r.reference.madeBy;
}

// The size told without decoding (a plan's) is the decoded one; a file that does not load has
// none.
TEST_P(ReaderReference, TellsItsSizeAsDecoded) {
    const FolderReference& r = GetParam();
    const std::optional<PictureSize> size = ReadImageSize(TestDataPath(r.path()).c_str());
    ASSERT_EQ(size.has_value(), r.reference.loads) << ImageFailureReason();
    // A file that is not meant to load has passed with the check above, and there is no size left
    // to compare.
    if (size) {
        EXPECT_EQ(size->Width, r.reference.width);
        EXPECT_EQ(size->Height, r.reference.height);
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, ReaderReference, ::testing::ValuesIn(LoadReferences()),
                         PrintedName());

// Turned upright, a quarter turn swaps the sides, as in the decoded picture.
class ReadImageSizeTest : public ImageTest {};

TEST_F(ReadImageSizeTest, FollowsTheOrientationWhenTurnedUpright) {
    // Orientation 1 is left out because it is upright already.
    for (const int orientation : {2, 3, 4, 5, 6, 7, 8}) {
        const std::string path = TestDataPath("jpeg/orientation/pil-hopper_orientation_" +
                                              std::to_string(orientation) + ".jpg");
        ReadOptions upright;
        upright.Upright = true;
        const Image image = ReadImageFile(path.c_str(), upright);
        ASSERT_NE(image, 0u) << path;
        const std::optional<PictureSize> size = ReadImageSize(path.c_str(), upright);
        ASSERT_TRUE(size) << path;
        EXPECT_EQ(size->Width, CurrentImageWidth()) << path;
        EXPECT_EQ(size->Height, CurrentImageHeight()) << path;
        // Without the option the size is the stored one. Orientations 5 to 8 include a quarter
        // turn: a file stored 40 x 30 with orientation 6 reads upright as 30 x 40, so its stored
        // width 40 is the upright height. Orientations 2 to 4 only mirror or turn by half, and the
        // width stays.
        EXPECT_EQ(ReadImageSize(path.c_str())->Width,
                  orientation >= 5 ? size->Height : size->Width);
        ReleaseImage(image);
    }
}

class ReaderWrongName : public DecoderTestWithParam<const char*> {};

// The content decides the reader, never the name.
TEST_P(ReaderWrongName, LoadsAsItsTrueFormat) {
    const std::string path = TestDataPath(GetParam());
    const Image original = ReadImageFile(path.c_str());
    ASSERT_NE(original, 0u);
    // The first decode under the file's own name is the yardstick, so this test shows only that
    // the name has no influence; whether the pixels are right is left to ReaderReference.
    const std::uint32_t expected = PixelChecksum(original);
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    // Each sample meets its own ending once and wrong ones otherwise. No sample is a TGA, so that
    // ending is wrong for all of them, and the last name has no ending at all.
    for (const char* name : {"picture.jpg", "picture.png", "picture.tif", "picture.tga",
                             "picture.heic", "picture.avif", "picture.webp", "picture"}) {
        const Image image = Read(bytes, name);
        ASSERT_NE(image, 0u) << name;
        EXPECT_EQ(PixelChecksum(image), expected) << name;
    }
}

// CaseName is needed because GoogleTest takes only letters, digits and underscores in case names,
// and these paths hold slashes, dots and hyphens.
INSTANTIATE_TEST_SUITE_P(Samples, ReaderWrongName,
                         ::testing::Values("jpeg/testorig.jpg", "png/basn2c08.png",
                                           "tiff/pil-hopper_lzw.tif", "heif/kde-orientation6.heic",
                                           "heif/pillow-rot3mir1.avif", "webp/libwebp-test.webp"),
                         [](const auto& info) { return CaseName(info.param); });

} // namespace
} // namespace bildorax::test
