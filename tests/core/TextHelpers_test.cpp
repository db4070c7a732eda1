// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextHelpers.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace bildorax {
namespace {

// Checks the small text functions on their edge cases: lowering, splitting a path, reading a
// number from a field and escaping names for output. The functions are called directly and share
// no state, so the tests can run in any order. Paths and numbers come from value tables, in which
// a new case is one more line.
TEST(LowerCase, ChangesAsciiCapitalsOnly) {
    EXPECT_EQ(LowerCase("Bild.JPEG"), "bild.jpeg");
    // The signs @, [, ` and { are the direct neighbours of A, Z, a and z in ASCII, so a range that
    // is off by one shows here.
    EXPECT_EQ(LowerCase("AZaz09@[`{"), "azaz09@[`{");
    // Ä, Ö, Ü and É in UTF-8: each byte is 128 or above and must stay, or the text breaks.
    const std::string umlauts = "\xC3\x84\xC3\x96\xC3\x9C\xC3\x89";
    EXPECT_EQ(LowerCase(umlauts), umlauts);
    EXPECT_EQ(LowerCase("\xC3\x84RGER.PNG"), "\xC3\x84rger.png");
    EXPECT_EQ(LowerCase(""), "");
}

// The file part is what follows the last slash, and the extension what follows the last dot within
// that part, without the dot. In "alt.bilder/bild" the only dot belongs to the folder, so the
// extension is empty.
struct PathCase {
    std::string path;
    std::string extension;
    std::string filePart;
};

class PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParts, SplitAtTheLastDotAndSlash) {
    const PathCase& c = GetParam();
    EXPECT_EQ(PathExtension(c.path), c.extension);
    EXPECT_EQ(FilePart(c.path), c.filePart);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathParts,
                         ::testing::Values(PathCase{"alt.bilder/bild.png", "png", "bild.png"},
                                           PathCase{"alt.bilder/bild", "", "bild"},
                                           PathCase{"/home/a.b/c.d/foto.JPG", "JPG", "foto.JPG"},
                                           PathCase{"foto", "", "foto"},
                                           PathCase{"foto.", "", "foto."},
                                           PathCase{".png", "png", ".png"},
                                           PathCase{"archiv.tar.gz", "gz", "archiv.tar.gz"},
                                           PathCase{"ordner.neu/", "", ""}, PathCase{"", "", ""},
                                           PathCase{"/x.tga", "tga", "x.tga"}));

// Blanks, at most one sign and then digits are read, up to the first other character. Without a
// digit right after the sign the value is 0, as for "- 5" and "+-5".
struct NumberCase {
    std::string text;
    std::int32_t value;
};

class FieldNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FieldNumber, ReadsBlanksSignAndLeadingDigits) {
    EXPECT_EQ(ParseFieldNumber(GetParam().text), GetParam().value);
}

// Beyond 32 bits the value saturates rather than wrapping into a wrong, maybe negative, size.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldNumber,
    ::testing::Values(NumberCase{"  -12x", -12}, NumberCase{"120px", 120}, NumberCase{"", 0},
                      NumberCase{"+7", 7}, NumberCase{"-", 0}, NumberCase{"px120", 0},
                      NumberCase{" 0042", 42}, NumberCase{"- 5", 0}, NumberCase{"+-5", 0},
                      NumberCase{"2147483647", INT32_MAX}, NumberCase{"2147483648", INT32_MAX},
                      NumberCase{"99999999999", INT32_MAX}, NumberCase{"-2147483648", INT32_MIN},
                      NumberCase{"-99999999999", INT32_MIN},
                      NumberCase{"000000000000000000000000000000000000001", 1},
                      NumberCase{"12 34", 12}));

// A name must not end its line, start a forged one or reach the terminal as a command.
TEST(EscapeControls, WritesControlBytesAsHexAndDoublesBackslashes) {
    EXPECT_EQ(EscapeControls("/a/b\r\nFehlerprotokoll.jpg"), "/a/b\\x0D\\x0AFehlerprotokoll.jpg");
    EXPECT_EQ(EscapeControls("\x1b]0;x\x07\x7f"), "\\x1B]0;x\\x07\\x7F");
    // Doubling keeps a name that literally contains \x0D apart from one with an escaped carriage
    // return.
    EXPECT_EQ(EscapeControls("C:\\x0D"), "C:\\\\x0D");
    // The length is given because a string built from the bare literal would end at the zero byte.
    EXPECT_EQ(EscapeControls(std::string("a\0b", 3)), "a\\x00b");
    // Bytes from 128 up pass unchanged, even a lone \x80 that is not valid UTF-8.
    EXPECT_EQ(EscapeControls("/Fotos/\xC3\xA4rger \x80.png"), "/Fotos/\xC3\xA4rger \x80.png");
}

} // namespace
} // namespace bildorax
