// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file of --report: written with the error log's protections, never one of the run's own
// files, and a report that could not be written completely is said.

#include "conversion/ConversionRun.h"

#include <cstdio>
#include <string>

namespace bildorax {

class ReportFile {
public:
    ReportFile() = default;
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // Empty when `path` may take the report: "-" (standard output), a new file or a regular
    // file that is no link. Else why not. Nothing is created or changed.
    static std::string CheckPath(const std::string& path);

    // Empty when the report is none of the files the run reads or writes: a source, an output
    // or the error log (as a path or as the same file under another name). Else why not.
    static std::string CheckClash(const std::string& path, const ConversionSettings& settings,
                                  const FormatTable& table);

    // Opens the file (emptied) or takes over standard output: whatever else the process prints
    // there goes to standard error from then on. Empty on success, else why not.
    std::string Open(const std::string& path);

    bool IsOpen() const { return file_ != nullptr; }
    // Writes the line and its line end, flushed for a reader who follows the run.
    void WriteLine(const std::string& line);
    // Closes the file; empty when every line reached it, else why not.
    std::string Close();

private:
    std::FILE* file_ = nullptr;
    std::string problem_;
};

} // namespace bildorax
