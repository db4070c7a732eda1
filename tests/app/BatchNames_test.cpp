// SPDX-License-Identifier: GPL-3.0-or-later
// --name as a user gives it: names from the photos' EXIF and the outputs' sizes, folders from
// {dir}, collisions, the dry run.

#include "BatchCommand.h"

#include <ctime>
#include <regex>

namespace bildorax {
namespace {

using namespace test;

// exiftool writes the tags: the program's own EXIF reader is not the judge of itself.
void Tag(const fs::path& photo, std::vector<std::string> tags, const fs::path& workdir) {
    tags.insert(tags.begin(), {"/usr/bin/exiftool", "-q", "-overwrite_original"});
    tags.push_back(photo.string());
    ASSERT_EQ(RunProgram(tags, workdir).ExitCode, 0) << photo;
}

std::string LocalDate(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d_%H%M%S", &local);
    return text;
}

// A camera's photo in a subfolder, a photo turned by its orientation tag and a TIFF without EXIF,
// shrunk: each name says the photo's date (EXIF, else the file's time), its camera and the size
// its output really has, and {dir} makes the subfolders. The dry run shows the same names.
TEST_F(BatchCommand, NameTokensSayWhatTheFileAndTheOutputAre) {
    const fs::path photos = dir_.path() / "camera";
    fs::create_directories(photos / "2003" / "Dezember");
    const fs::path camera = photos / "2003" / "Dezember" / "IMG_0042.JPG";
    fs::copy_file(Src() / "Grey.jpeg", camera);
    Tag(camera,
        {"-Make=Canon", "-Model=Canon PowerShot S40", "-DateTimeOriginal=2003:12:14 12:01:44"},
        Work());
    fs::copy_file(Src() / "Grey.jpeg", photos / "turned.jpg");
    Tag(photos / "turned.jpg", {"-n", "-Orientation=6"}, Work());
    fs::copy_file(Src() / "Urlaub" / "Kite.tif", photos / "2003" / "kite.tif");
    SetModified(photos / "turned.jpg", 1600000000);
    SetModified(photos / "2003" / "kite.tif", 1700000000);

    const std::vector<std::string> arguments{
        "--format", "png",    "--long-edge",
        "40",       "--name", "{dir}/{date}_{camera}_{width}x{height}_{n:3}_{name}.{ext}"};
    const std::vector<std::string> names{
        LocalDate(1600000000) + "_unknown_25x40_001_turned.jpg.png",
        "2003/" + LocalDate(1700000000) + "_unknown_40x25_002_kite.tif.png",
        "2003/Dezember/2003-12-14_120144_Canon_PowerShot_S40_40x25_003_IMG_0042.JPG.png"};
    std::vector<std::string> dry = arguments;
    dry.insert(dry.end(), {"--dry-run", photos.string(), Out().string()});
    const ProgramRun listed = Batch(dry);
    ASSERT_EQ(listed.ExitCode, 0) << listed.Err;
    EXPECT_EQ(Lines(listed.Out),
              (std::vector<std::string>{
                  (photos / "turned.jpg").string() + " -> " + Out().string() + "/" + names[0],
                  (photos / "2003/kite.tif").string() + " -> " + Out().string() + "/" + names[1],
                  camera.string() + " -> " + Out().string() + "/" + names[2]}));

    std::vector<std::string> real = arguments;
    real.insert(real.end(), {"--quiet", photos.string(), Out().string()});
    const ProgramRun run = Batch(real);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    const auto tree = Tree(Out());
    ASSERT_EQ(tree.size(), names.size());
    const std::regex sized(".*_([0-9]+)x([0-9]+)_.*");
    for (const std::string& name : names) {
        std::smatch size;
        ASSERT_TRUE(tree.contains(name) && std::regex_match(name, size, sized)) << name;
        EXPECT_EQ(ImageFileSize(Out() / name),
                  std::pair(std::stoi(size[1].str()), std::stoi(size[2].str())))
            << name;
    }
}

// EXIF is the file's word: a camera name with "/", "..", control bytes never becomes a path.
TEST_F(BatchCommand, NamesFromExifStayInTheTargetFolder) {
    const fs::path photos = dir_.path() / "hostile";
    fs::create_directory(photos);
    fs::copy_file(Src() / "Grey.jpeg", photos / "Grey.jpeg");
    Tag(photos / "Grey.jpeg", {"-Make=../../..", "-Model=/etc/x\x01y"}, Work());
    const ProgramRun run = Batch({"--format", "png", "--quiet", "--name", "{camera}/{name}",
                                  photos.string(), Out().string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(FileNames(Out()), std::set<std::string>{"etc_x_y"});
    EXPECT_EQ(FileNames(Out() / "etc_x_y"), std::set<std::string>{"Grey.png"});
    EXPECT_EQ(FileNames(dir_.path()), (std::set<std::string>{"hostile", "out", "src", "work"}));
}

// Names two images share: the dry run shows each with the output it would have, and the run
// writes the first and fails the others, as with any other naming.
TEST_F(BatchCommand, SharedTemplateNamesFailAsCollisions) {
    const std::vector<std::string> arguments{"--format", "png",          "--name",
                                             "{camera}", Src().string(), Out().string()};
    std::vector<std::string> dry = arguments;
    dry.insert(dry.begin(), "--dry-run");
    const ProgramRun listed = Batch(dry);
    ASSERT_EQ(listed.ExitCode, 0) << listed.Err;
    const std::string output = Out().string() + "/unknown.png";
    const std::vector<std::string> lines = Lines(listed.Out);
    ASSERT_EQ(lines.size(), 4u) << listed.Out;
    EXPECT_TRUE(lines[0].ends_with(" -> " + output)) << lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(
            lines[i].ends_with(" -> - (an earlier image has the same output " + output + ")"))
            << lines[i];

    const ProgramRun run = Batch(arguments);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(FileNames(Out()), std::set<std::string>{"unknown.png"});
    EXPECT_TRUE(Contains(run.Out, "3 of 4 image files could not be created!")) << run.Out;
    EXPECT_TRUE(Contains(run.Err, "an earlier image of this run has written its output file"))
        << run.Err;
}

} // namespace
} // namespace bildorax
