// SPDX-License-Identifier: GPL-3.0-or-later
// Every file of the shared image corpus (conformance suites, damaged files, photographs) read
// through ReadImageFile and compared with tests/data/corpus/references.tsv, which
// scripts/make-references-corpus makes from independent decoders and the layer's own rules for
// the files it must read otherwise. The corpus is not part of the project: where it is absent,
// the tests are skipped.

#include "DecoderFixtures.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace bildorax::test {
namespace {

namespace fs = std::filesystem;

const fs::path corpus = BILDORAX_CORPUS;

const std::vector<PixelReference>& CorpusReferences() {
    static const std::vector<PixelReference> references = LoadPixelReferences("corpus");
    return references;
}

std::string FolderOf(const std::string& file) {
    return fs::path(file).parent_path().generic_string();
}

std::vector<std::string> CorpusFolders() {
    std::set<std::string> folders;
    for (const PixelReference& reference : CorpusReferences())
        folders.insert(FolderOf(reference.file));
    return {folders.begin(), folders.end()};
}

class CorpusTest : public ImageTest {
protected:
    void SetUp() override {
        if (!fs::is_directory(corpus))
            GTEST_SKIP() << "no image corpus at " << corpus;
    }
};

// One case per folder keeps the run short; each file's failure names it and its reference.
class CorpusFolder : public CorpusTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CorpusFolder, EveryFileLoadsAsItsReferenceSays) {
    for (const PixelReference& r : CorpusReferences()) {
        if (FolderOf(r.file) != GetParam())
            continue;
        SCOPED_TRACE(r.file + " (reference: " + r.madeBy +
                     (r.reason.empty() ? "" : "; " + r.reason) + ")");
        const Image image = ReadImageFile((corpus / r.file).c_str());
        if (!r.loads) {
            EXPECT_EQ(image, 0u);
            continue;
        }
        ASSERT_NE(image, 0u);
        EXPECT_EQ(CurrentImageWidth(), r.width);
        EXPECT_EQ(CurrentImageHeight(), r.height);
        if (r.pixelsKnown) {
            EXPECT_EQ(PixelChecksum(image), r.crc);
        }
        ReleaseImage(image);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusFolder, ::testing::ValuesIn(CorpusFolders()),
                         [](const auto& info) { return CaseName(info.param); });

// A file added to the corpus without a reference, or a reference whose file went, shows here.
TEST_F(CorpusTest, TableNamesEveryFile) {
    std::set<std::string> files;
    // Besides the images there are only the corpus's README.md and its manifests: one at the
    // top, and one in each folder that keeps its own.
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        const fs::path file = entry.path().lexically_relative(corpus);
        if (entry.is_regular_file() && entry.path().parent_path() != corpus &&
            entry.path().filename() != "MANIFEST.tsv")
            files.insert(file.generic_string());
    }
    std::set<std::string> named;
    for (const PixelReference& reference : CorpusReferences())
        named.insert(reference.file);
    std::vector<std::string> unnamed;
    std::set_difference(files.begin(), files.end(), named.begin(), named.end(),
                        std::back_inserter(unnamed));
    std::vector<std::string> gone;
    std::set_difference(named.begin(), named.end(), files.begin(), files.end(),
                        std::back_inserter(gone));
    EXPECT_EQ(unnamed, std::vector<std::string>{}) << "files without a reference";
    EXPECT_EQ(gone, std::vector<std::string>{}) << "references without a file";
}

// Photos that embed sRGB under one of its many names and versions read exactly as without the
// conversion, and so does a profile too short to be one; the two in other colour spaces (one
// profile spread over seven segments) change.
TEST_F(CorpusTest, OnlyProfilesOtherThanSrgbChangeThePixels) {
    const std::pair<const char*, bool> files[] = {
        {"jpeg/misc/irs-portrait_2.jpg", true},
        {"jpeg/misc/pil-icc_profile_big.jpg", true},
        {"jpeg/misc/irs-progressive-cat.jpg", false},
        {"jpeg/misc/pil-icc-after-SOF.jpg", false},
        {"photos/plasma-ColorfulCups-2560x1600.jpg", false},
        {"photos/plasma-Path-2560x1600.jpg", false},
        {"tiff/misc/pil-hopper.iccprofile.tif", false},
    };
    for (const auto& [file, converted] : files) {
        SCOPED_TRACE(file);
        const Image stored = ReadImageFile((corpus / file).c_str());
        ASSERT_NE(stored, 0u);
        const std::vector<Bgr> storedPixels = PixelsOf(stored);
        ReleaseImage(stored);
        const Image srgb = ReadImageFile((corpus / file).c_str(), ReadOptions{.ToSrgb = true});
        ASSERT_NE(srgb, 0u);
        EXPECT_EQ(PixelsOf(srgb) != storedPixels, converted);
        ReleaseImage(srgb);
    }
}

// The camera photos stored in all eight orientations (and once without the tag): read upright,
// each shows the picture of its upright file, up to the noise of separately compressed JPEGs
// (below 4 levels on average; a wrong turn is tens of levels).
class CameraPhotos : public CorpusTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CameraPhotos, EveryOrientationReadsUpright) {
    const std::string folder = "jpeg/exif-orientation/" + GetParam();
    const Image upright = ReadImageFile((corpus / (folder + "_1.jpg")).c_str());
    ASSERT_NE(upright, 0u);
    const std::vector<Bgr> expected = PixelsOf(upright);
    const std::int32_t width = CurrentImageWidth();
    const std::int32_t height = CurrentImageHeight();
    for (int orientation = 0; orientation <= 8; ++orientation) {
        const std::string file = folder + "_" + std::to_string(orientation) + ".jpg";
        SCOPED_TRACE(file);
        const Image read = ReadImageFile((corpus / file).c_str(), ReadOptions{.Upright = true});
        ASSERT_NE(read, 0u);
        ASSERT_EQ(CurrentImageWidth(), width);
        ASSERT_EQ(CurrentImageHeight(), height);
        EXPECT_LT(MeanDifference(PixelsOf(read), expected), 6.0);
        ReleaseImage(read);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CameraPhotos, ::testing::Values("Landscape", "Portrait"));

// WebP files keep the EXIF orientation in a chunk of their own; the hopper compressed anew as
// lossy WebP and stored turned reads upright as the upright JPEG shows it.
TEST_F(CorpusTest, WebpPhotosReadUprightByTheirExifChunk) {
    const Image upright = ReadImageFile((corpus / "jpeg/misc/pil-hopper.jpg").c_str());
    ASSERT_NE(upright, 0u);
    const std::vector<Bgr> expected = PixelsOf(upright);
    for (int orientation : {2, 3, 5, 6, 8}) {
        const std::string file =
            "webp/pillow-hopper_orientation_" + std::to_string(orientation) + ".webp";
        SCOPED_TRACE(file);
        const Image read = ReadImageFile((corpus / file).c_str(), ReadOptions{.Upright = true});
        ASSERT_NE(read, 0u);
        EXPECT_LT(MeanDifference(PixelsOf(read), expected), 6.0);
        ReleaseImage(read);
    }
}

} // namespace
} // namespace bildorax::test
