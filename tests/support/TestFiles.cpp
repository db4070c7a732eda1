// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace bildorax::test {

// Reads and writes whole files as raw bytes and gives a test a scratch folder that lasts as long
// as its TempDir.
std::string TestDataPath(const std::string& name) {
    return std::string(BILDORAX_TEST_DATA) + "/" + name;
}

// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bildorax-test-XXXXXX").string();
    // mkdtemp writes the unique name over the X's, so path_ is set only afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Taking the error code keeps a failed removal from throwing in the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace bildorax::test
