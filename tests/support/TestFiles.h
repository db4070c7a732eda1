// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixture files and scratch folders for the tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bildorax::test {

// The path of a file below tests/data.
std::string TestDataPath(const std::string& name);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A fresh folder removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // The path of `name` inside the folder, as a string.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace bildorax::test
