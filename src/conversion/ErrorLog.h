// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list of the images a run could not convert: a text file with a dated header, created at
// the run's first failure, one source path per line, CR LF line ends. Control bytes of a path
// are written escaped, so that no file name can end its line and forge another. The file is
// only ever a regular file (a link or a FIFO of its name is not followed or opened), and it
// stays locked while the run has it open, so two runs in one folder never mix their lists.

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace bildorax {

// The local wall-clock time the log's header shows; injectable so tests get fixed bytes.
using LogClock = std::function<std::tm()>;

// The local time now (localtime_r).
std::tm LocalTimeNow();

inline constexpr std::string_view ErrorLogName = "Bildorax_Error.txt";

// The header's two lines in the run's language; the title is a date mask (DateMask.h). The
// defaults are the log's German original.
struct LogWords {
    std::string Title = "Fehlerprotokoll des Tarveks Bildorax vom %dd.%mm.%yyyy erstellt um "
                        "%hh:%ii:%ss Uhr.";
    std::string Heading = "Folgende Bilddateien konnten nicht umgewandelt werden:";
};

// The descriptor of `path` opened for writing as the log is, locked and emptied, or -1 with the
// reason in words: opening never blocks (a FIFO of the name has no reader) and never follows a
// link, only a regular file (or a new one) is written, and it is emptied only once this process
// holds its lock. With `keep` it is not emptied: writing goes on at its end.
int OpenLockedFile(const std::string& path, std::string& problem, bool keep = false);

// "it is a symbolic link, which is not followed" for ELOOP, else the system's text.
std::string FileProblem(int error);

class ErrorLog {
public:
    // Nothing is touched until the first failure is recorded. An empty clock means LocalTimeNow;
    // an empty path, no log at all. A log that `continues` adds its lines to a file that has
    // some, such as the one an earlier run of the same watch made, instead of emptying it.
    ErrorLog(std::string path, LogClock clock, LogWords words = {}, bool continues = false);

    // Creates the file with its header at the first call (emptying an older one); when creation
    // fails, the path is dropped and the next call tries again.
    void RecordFailure(std::string_view sourcePath);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    // Why a failure recorded so far is missing from the file (the latest reason); empty when
    // every one is listed.
    const std::string& Problem() const { return problem_; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    bool Create();
    void WriteLine(std::string_view line);

    std::string path_;
    LogClock clock_;
    LogWords words_;
    bool continues_;
    std::string problem_;
    std::unique_ptr<std::FILE, FileCloser> file_;
};

} // namespace bildorax
