// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CodecModules.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>

namespace bildorax {
namespace {

namespace fs = std::filesystem;

bool StartsWith(std::FILE* file, std::size_t at, const char* bytes, std::size_t length) {
    unsigned char head[16] = {};
    std::rewind(file);
    const std::size_t read = std::fread(head, 1, at + length, file);
    std::rewind(file);
    return read == at + length && std::memcmp(head + at, bytes, length) == 0;
}

// Every HEIF and AVIF file starts with its file type box; its brands are the reader's to judge.
bool MayBeHeif(std::FILE* file) {
    return StartsWith(file, 4, "ftyp", 4);
}

// A bare codestream or the container's signature box.
bool MayBeJxl(std::FILE* file) {
    return StartsWith(file, 0, "\xFF\x0A", 2) ||
           StartsWith(file, 0, "\0\0\0\x0CJXL \x0D\x0A\x87\x0A", 12);
}

// LibRaw tells camera files by rules of its own, TIFF files among them; only the files that start
// as those of the formats after it do are surely not camera files (Canon's CR3 files have a file
// type box of their own brand).
bool MayBeRaw(std::FILE* file) {
    return !StartsWith(file, 0, "GIF8", 4) && !StartsWith(file, 8, "WEBP", 4) && !MayBeJxl(file) &&
           (!MayBeHeif(file) || StartsWith(file, 8, "crx ", 4));
}

// The modules next to an installed program, or, for a program run where it was built, the ones
// built with it. A program copied elsewhere loads the installed ones.
const std::string& CodecModuleFolder() {
    static const std::string folder = [] {
        std::error_code error;
        const fs::path program = fs::read_symlink("/proc/self/exe", error);
        const fs::path installed = program.parent_path() / ".." / BILDORAX_CODEC_FOLDER;
        if (fs::is_directory(installed, error))
            return installed.lexically_normal().string();
        if (program.string().starts_with(BILDORAX_BUILD_TREE "/"))
            return std::string(BILDORAX_BUILD_CODEC_FOLDER);
        return std::string(BILDORAX_INSTALLED_CODEC_FOLDER);
    }();
    return folder;
}

} // namespace

const CodecModule HeifModule{
    "heif.so", "HEIF and AVIF", 1, {AvifFormatTag, AvifLosslessFormatTag}, MayBeHeif};
const CodecModule JxlModule{"jxl.so", "JPEG XL", 1, {JxlFormatTag, JxlLosslessFormatTag}, MayBeJxl};
const CodecModule RawModule{"raw.so", "camera RAW", 1, {}, MayBeRaw};

std::string OpenCodecModule(const CodecModule& module) {
    const std::string path = CodecModuleFolder() + "/" + module.File;
    const auto because = [&](const std::string& why) {
        return std::string("the ") + module.Formats + " codec cannot be loaded: " + why;
    };
    // Never closed: its readers and writers stay in the tables for the rest of the process.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return because(dlerror());
    const auto entry = reinterpret_cast<CodecModuleEntry>(dlsym(handle, CodecModuleEntryName));
    if (entry == nullptr)
        return because(path + " is not a codec module");
    if (entry(BILDORAX_VERSION) == 0)
        return because(path + " belongs to another version of the program");
    return {};
}

} // namespace bildorax
