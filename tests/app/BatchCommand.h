// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// bildorax-batch as built, run in scratch folders on copies of the photos of tests/data.

#include "ImageFiles.h"
#include "RunProgram.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <utime.h>

namespace bildorax::test {

namespace fs = std::filesystem;

inline const char* const Success = "The new image files were created successfully";
inline const char* const Cancelled = "Creating the image files was cancelled!";

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline std::set<std::string> FileNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

inline std::string Text(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Every file below `root` by relative path, with its bytes.
inline std::map<std::string, std::vector<std::uint8_t>> Tree(const fs::path& root) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = ReadBytes(entry.path());
    return files;
}

inline void SetModified(const fs::path& path, std::time_t when) {
    const utimbuf times{when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// src/ holds the photos from tests/data, out/ is empty, work/ is the working folder.
class BatchCommand : public testing::Test {
protected:
    BatchCommand() {
        // The program speaks English unless the locale asks for German.
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("LANGUAGE");
        fs::copy(TestDataPath("batch/photos"), Src(), fs::copy_options::recursive);
        fs::create_directory(Out());
        fs::create_directory(Work());
    }

    fs::path Src() const { return dir_.path() / "src"; }
    fs::path Out() const { return dir_.path() / "out"; }
    fs::path Work() const { return dir_.path() / "work"; }
    fs::path Log() const { return Work() / "Bildorax_Error.txt"; }

    ProgramRun Batch(std::vector<std::string> arguments,
                     const std::function<void(const std::string&, pid_t)>& onLine = {}) const {
        arguments.insert(arguments.begin(), BILDORAX_BATCH);
        return RunProgram(arguments, Work(), onLine);
    }

    // The source paths of the images a run's output reported as failed, in its order.
    static std::vector<std::string> FailedSources(const std::string& out) {
        std::vector<std::string> failed;
        for (const std::string& line : Lines(out))
            if (line.starts_with("[") && line.ends_with(" -> - (failed)"))
                failed.push_back(
                    line.substr(line.find("] ") + 2, line.size() - line.find("] ") - 2 - 14));
        return failed;
    }

    TempDir dir_;
};

} // namespace bildorax::test
