// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportFile.h"

#include "conversion/ConversionPlan.h"
#include "conversion/ErrorLog.h"
#include "core/TextHelpers.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

// Whether two paths name one file: the same file when both exist, else the same place once
// the folders' links are resolved.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    // stat follows links, so two names that lead to one inode count as the same file.
    const bool firstThere = stat(a.c_str(), &first) == 0;
    const bool secondThere = stat(b.c_str(), &second) == 0;
    if (firstThere && secondThere)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstThere != secondThere)
        return false;
    // Neither file exists yet: weakly_canonical resolves the part of the path that does and tidies
    // the rest, so "out/r.txt" and "./out/r.txt" compare equal.
    std::error_code error;
    const auto place = [&](const std::string& path) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    };
    return place(a) == place(b);
}

} // namespace

// A write problem that first shows here is lost; call Close beforehand to learn of it.
ReportFile::~ReportFile() {
    Close();
}

std::string ReportFile::CheckPath(const std::string& path) {
    struct stat info {};
    // Any lstat failure passes, since a new file has nothing to look at yet; other trouble is left
    // for Open to meet.
    if (path == "-" || lstat(path.c_str(), &info) != 0)
        return {};
    if (S_ISLNK(info.st_mode))
        return FileProblem(ELOOP);
    return S_ISREG(info.st_mode) ? std::string() : std::string("it is not a regular file");
}

std::string ReportFile::CheckClash(const std::string& path, const ConversionSettings& settings,
                                   const FormatTable& table) {
    if (path == "-")
        return {};
    struct stat report {};
    // A report that exists may be a source or an output under another name (a hard link);
    // one that does not can only be reached by its own name.
    const bool linked = stat(path.c_str(), &report) == 0 && report.st_nlink > 1;
    const std::string_view name = FilePart(path);
    const auto clashes = [&](const std::string& other) {
        // The name test spares paths with another file name the stat calls of SameFile; a report
        // with several hard links is compared with every path.
        return !other.empty() && (linked || FilePart(other) == name) && SameFile(path, other);
    };
    if (clashes(settings.ErrorLogPath))
        return "it is the error log";
    for (std::size_t i = 0; i < settings.Entries.size(); ++i) {
        PlannedImage image;
        image.Entry = static_cast<std::int32_t>(i);
        const std::string source = PlannedSourcePath(settings, image);
        if (clashes(source))
            return "it is a source image of the run";
        image.Writer = ChooseWriter(settings, table, source);
        if (clashes(PlannedOutputPath(settings, table, image)))
            return "it is an output of the run";
    }
    return {};
}

std::string ReportFile::Open(const std::string& path) {
    if (path == "-") {
        // Text still buffered belongs to the old standard output; unflushed, it would come out on
        // standard error after the switch.
        std::fflush(stdout);
        // The duplicate keeps the real standard output for the report once descriptor 1 is pointed
        // at standard error below.
        const int fd = dup(STDOUT_FILENO);
        file_ = fd < 0 ? nullptr : fdopen(fd, "wb");
        if (file_ == nullptr) {
            // Saved first, since close may change errno.
            const int error = errno;
            if (fd >= 0)
                close(fd);
            return FileProblem(error);
        }
        dup2(STDERR_FILENO, STDOUT_FILENO);
        return {};
    }
    std::string problem;
    const int fd = OpenLockedFile(path, problem);
    if (fd < 0)
        return problem;
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        problem = FileProblem(errno);
        // fdopen failed and did not take the descriptor over, so it has to be closed here.
        close(fd);
    }
    return problem;
}

void ReportFile::WriteLine(const std::string& line) {
    if (file_ == nullptr)
        return;
    // Flushing each line makes a failure show early. The first problem is the one kept, and later
    // lines are still tried.
    if ((std::fprintf(file_, "%s\n", line.c_str()) < 0 || std::fflush(file_) != 0) &&
        problem_.empty())
        problem_ = FileProblem(errno);
}

std::string ReportFile::Close() {
    // fclose can be the first to report a failed write. Clearing file_ lets a second Close, such
    // as the destructor's, skip it and return the same problem again.
    if (file_ != nullptr && std::fclose(file_) != 0 && problem_.empty())
        problem_ = FileProblem(errno);
    file_ = nullptr;
    return problem_;
}

} // namespace bildorax
