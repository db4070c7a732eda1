// SPDX-License-Identifier: GPL-3.0-or-later
// Shortening folder paths for the path fields.

#include "ui/CompactPath.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace bildorax::test {
namespace {

// Every character 10 pixels wide.
int TenPerCharacter(const QString& text) {
    return static_cast<int>(text.size()) * 10;
}

struct CompactCase {
    const char* Path;
    int Width;
    const char* Shown;
};

const CompactCase Cases[] = {
    {"", 0, ""},
    {"/a/b/", 50, "/a/b/"},
    {"/home/anna/Bilder/Urlaub/2004/", 300, "/home/anna/Bilder/Urlaub/2004/"},
    {"/home/anna/Bilder/Urlaub/2004/", 290, "/home/anna/Bilder/.../2004/"},
    {"/home/anna/Bilder/Urlaub/2004/", 260, "/home/anna/.../2004/"},
    {"/home/anna/Bilder/Urlaub/2004/", 199, "/home/.../2004/"},
    {"/home/anna/Bilder/Urlaub/2004/", 100, "/.../2004/"},
    // Not even the last component fits behind "/.../": the end of the path behind "...".
    {"/home/anna/Bilder/Urlaub/2004/", 90, ".../2004/"},
    {"/home/anna/Bilder/Urlaub/2004/", 50, "...4/"},
    {"/home/anna/Bilder/Urlaub/2004/", 20, "..."},
    // A component shorter than "..." is not worth replacing on its own.
    {"/a/b/c/Sommerferien/", 190, "/.../Sommerferien/"},
    // The last component is kept also without a trailing "/".
    {"/srv/fotos/archiv/bild.png", 200, "/srv/.../bild.png"},
    {"relativ/ordner/mit/vielen/teilen/", 200, "relativ/.../teilen/"},
};

TEST(CompactPathToWidth, ReplacesMiddleComponentsByAnEllipsis) {
    for (const CompactCase& c : Cases)
        EXPECT_EQ(CompactPathToWidth(c.Path, c.Width, TenPerCharacter), QString(c.Shown))
            << c.Path << " in " << c.Width;
}

TEST(CompactPathToWidth, ResultFitsWheneverAnythingCan) {
    const QString path = "/home/anna/Bilder/Urlaub/2004/";
    for (int width = 30; width <= 320; ++width)
        EXPECT_LE(TenPerCharacter(CompactPathToWidth(path, width, TenPerCharacter)), width)
            << width;
}

// Inside the frame and the line edit's own margins, two pixels each side.
int TextRoom(const QLineEdit& field) {
    return field.width() - 8;
}

TEST(CompactPath, MeasuresWithTheFieldsOwnFont) {
    QLineEdit field;
    field.setGeometry(0, 0, 202, 20);
    const std::string shortPath = "/tmp/";
    EXPECT_EQ(CompactPath(shortPath, field), "/tmp/");
    EXPECT_EQ(CompactPath("", field), "");
    const std::string longPath =
        "/home/anna/Bilder/Urlaub/2004/Italien/Toskana/Florenz/Uffizien/Nachmittag/";
    const QString shown = CompactPath(longPath, field);
    EXPECT_TRUE(shown.contains("/.../")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/Nachmittag/")) << shown.toStdString();
    EXPECT_LE(field.fontMetrics().horizontalAdvance(shown), TextRoom(field));
}

} // namespace
} // namespace bildorax::test
