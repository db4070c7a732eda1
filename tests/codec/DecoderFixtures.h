// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the decoder tests share: pixel references of fixture files, made by independent decoders
// (see scripts/pixel_references.py) as width, height and the CRC-32 of the decoded pixels as
// B,G,R rows, top row first, without the rows' padding; and reading generated files.

#include "TestFiles.h"
#include "TestImages.h"
#include "codec/layer/ImageStore.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

namespace bildorax::test {

struct PixelReference {
    std::string file; // relative to the table's folder
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t crc = 0;
    bool loads = true;       // false: the file must be refused
    bool pixelsKnown = true; // false: only the size is checked
    std::string madeBy;
    std::string reason; // why the outcome differs from the decoder's reading, if it does
};

inline void PrintTo(const PixelReference& reference, std::ostream* out) {
    *out << reference.file;
}

// The rows of `folder`/references.tsv below tests/data; lines starting with '#' are comments.
// The checksum column holds "fails" for a file that must be refused and "loads" for one whose
// pixels are not checked.
inline std::vector<PixelReference> LoadPixelReferences(const std::string& folder,
                                                       const char* name = "references.tsv") {
    std::ifstream table(TestDataPath(folder + "/" + name));
    std::vector<PixelReference> rows;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        PixelReference row;
        std::string crc;
        std::getline(fields, row.file, '\t');
        fields >> row.width >> row.height >> crc;
        fields.ignore();
        std::getline(fields, row.madeBy, '\t');
        std::getline(fields, row.reason);
        row.loads = crc != "fails";
        row.pixelsKnown = row.loads && crc != "loads";
        if (row.pixelsKnown)
            row.crc = static_cast<std::uint32_t>(std::stoul(crc, nullptr, 16));
        rows.push_back(row);
    }
    return rows;
}

inline std::uint32_t PixelChecksum(Image image) {
    const PixelBuffer& pixels = LookupImage(image)->pixels;
    uLong crc = crc32(0, nullptr, 0);
    for (std::int32_t y = 0; y < pixels.height(); ++y)
        crc = crc32(crc, pixels.row(y), static_cast<uInt>(3 * pixels.width()));
    return static_cast<std::uint32_t>(crc);
}

// A test name from a fixture's path: its letters and digits, the rest as '_'.
inline std::string CaseName(const std::string& file) {
    std::string name = file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Names parameterised cases after what PrintTo writes for their parameter.
struct PrintedName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return CaseName(::testing::PrintToString(info.param));
    }
};

// The image's pixels, top row first.
inline std::vector<Bgr> PixelsOf(Image image) {
    const PixelBuffer& buffer = LookupImage(image)->pixels;
    std::vector<Bgr> pixels;
    for (std::int32_t y = 0; y < buffer.height(); ++y)
        for (std::int32_t x = 0; x < buffer.width(); ++x)
            pixels.push_back(PixelAt(image, x, y));
    return pixels;
}

// The mean of the absolute differences of all samples of two pictures of the same size: 0 for
// equal ones, about 1 for separate JPEG compressions of one picture, tens for different ones.
inline double MeanDifference(const std::vector<Bgr>& a, const std::vector<Bgr>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        sum += std::abs(a[i].b - b[i].b) + std::abs(a[i].g - b[i].g) + std::abs(a[i].r - b[i].r);
    return sum / (3.0 * static_cast<double>(std::max<std::size_t>(a.size(), 1)));
}

// Tests that read generated files: each is written to a scratch folder and read through
// ReadImageFile, so the dispatch decides which reader takes it.
class DecoderTest : public ImageTest {
protected:
    Image Read(const std::vector<std::uint8_t>& bytes, const std::string& name = "fixture") {
        const std::string path = folder_.file(name);
        WriteBytes(path, bytes);
        return ReadImageFile(path.c_str());
    }

private:
    TempDir folder_;
};
template <class Param>
class DecoderTestWithParam : public DecoderTest, public ::testing::WithParamInterface<Param> {};

} // namespace bildorax::test
