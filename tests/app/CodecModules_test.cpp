// SPDX-License-Identifier: GPL-3.0-or-later
// The HEIF/AVIF, JPEG XL and camera RAW codecs are modules that bildorax-batch loads only for
// the files and formats that need them, from beside the program as installed.

#include "BatchCommand.h"

namespace bildorax {
namespace {

using namespace test;

const char* const Modules[] = {"heif.so", "jxl.so", "raw.so"};

struct ModuleCase {
    const char* name;
    // Copied from tests/data into the run's source folder; none for an empty one.
    std::vector<const char*> files;
    std::vector<std::string> options;
    std::set<std::string> loaded;
};

class ModulesLoaded : public BatchCommand, public testing::WithParamInterface<ModuleCase> {};

// The dynamic loader names every object it loads; the modules among them are the run's.
TEST_P(ModulesLoaded, OnlyForTheFilesAndFormatsThatNeedThem) {
    const ModuleCase& c = GetParam();
    const fs::path sources = dir_.path() / "only";
    fs::create_directory(sources);
    for (const char* file : c.files)
        fs::copy_file(TestDataPath(file), sources / fs::path(file).filename());
    const fs::path trace = Work() / "loader";
    std::vector<std::string> arguments = {"/usr/bin/env", "LD_DEBUG=files",
                                          "LD_DEBUG_OUTPUT=" + trace.string(), BILDORAX_BATCH};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.insert(arguments.end(), {"--quiet", sources.string(), Out().string()});
    const ProgramRun run = RunProgram(arguments, Work());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::string loader;
    for (const fs::directory_entry& entry : fs::directory_iterator(Work()))
        if (entry.path().filename().string().starts_with("loader"))
            loader += Text(entry.path());
    std::set<std::string> loaded;
    for (const char* module : Modules)
        if (Contains(loader, std::string("/codecs/") + module))
            loaded.insert(module);
    EXPECT_EQ(loaded, c.loaded);
    if (!c.loaded.empty()) {
        EXPECT_EQ(FileNames(Out()).size(), c.files.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ModulesLoaded,
    testing::Values(
        ModuleCase{"EmptyFolder", {}, {"--dry-run"}, {}},
        ModuleCase{"JpegAndPng",
                   {"batch/photos/BytheWater.jpg", "png/basi0g01.png"},
                   {"--format", "png"},
                   {}},
        ModuleCase{"HeicRead", {"heif/kde-orientation6.heic"}, {"--format", "jpeg"}, {"heif.so"}},
        ModuleCase{
            "AvifWritten", {"batch/photos/BytheWater.jpg"}, {"--format", "avif"}, {"heif.so"}},
        ModuleCase{"JxlWritten", {"batch/photos/BytheWater.jpg"}, {"--format", "jxl"}, {"jxl.so"}},
        // TIFF files go to LibRaw first: it tells camera files among them.
        ModuleCase{"Tiff", {"tiff/ci-BigTIFF.tif"}, {"--format", "png"}, {"raw.so"}}),
    [](const testing::TestParamInfo<ModuleCase>& info) { return info.param.name; });

// A program without its modules reads and writes every other format, and names the codec it
// lacks for the files that need it; given its modules where an installed one has them, it reads
// those files too.
TEST_F(BatchCommand, WithoutItsModulesTheProgramNamesTheCodecItLacks) {
    if (fs::exists(BILDORAX_INSTALLED_CODEC_FOLDER))
        GTEST_SKIP() << "modules are installed in " << BILDORAX_INSTALLED_CODEC_FOLDER;
    const fs::path prefix = dir_.path() / "prefix";
    const fs::path program = prefix / "bin" / "bildorax-batch";
    fs::create_directories(program.parent_path());
    fs::copy_file(BILDORAX_BATCH, program);
    const fs::path sources = dir_.path() / "mixed";
    fs::create_directory(sources);
    for (const char* file : {"heif/kde-orientation6.heic", "tiff/ci-BigTIFF.tif"})
        fs::copy_file(TestDataPath(file), sources / fs::path(file).filename());

    ProgramRun run =
        RunProgram({program.string(), "--format", "png", sources.string(), Out().string()}, Work());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(FileNames(Out()), std::set<std::string>{"ci-BigTIFF(New).png"});
    EXPECT_TRUE(
        Contains(run.Err, "kde-orientation6.heic: the HEIF and AVIF codec cannot be loaded"))
        << run.Err;

    const fs::path codecs = prefix / BILDORAX_CODEC_FOLDER;
    fs::create_directories(codecs);
    for (const char* module : Modules)
        fs::copy_file(fs::path(BILDORAX_BUILD_CODECS) / module, codecs / module);
    run = RunProgram(
        {program.string(), "--format", "png", "--quiet", sources.string(), Out().string()}, Work());
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(FileNames(Out()).contains("kde-orientation6(New).png"));
}

} // namespace
} // namespace bildorax
