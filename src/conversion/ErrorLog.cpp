// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorLog.h"

#include "DateMask.h"
#include "core/TextHelpers.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {

// Keeps a text log that comes into being with the first recorded failure. RecordFailure opens it
// on demand through Create, which takes a locked descriptor from OpenLockedFile, wraps it in a
// stdio stream and writes the header unless an older log goes on. Later calls add a line and flush
// it. What goes wrong with the log ends up in problem_ instead of stopping the caller.
std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

ErrorLog::ErrorLog(std::string path, LogClock clock, LogWords words, bool continues)
    : path_(std::move(path)), clock_(clock ? std::move(clock) : LogClock(LocalTimeNow)),
      words_(std::move(words)), continues_(continues) {}

std::string FileProblem(int error) {
    return error == ELOOP ? "it is a symbolic link, which is not followed" : std::strerror(error);
}

int OpenLockedFile(const std::string& path, std::string& problem, bool keep) {
    // O_TRUNC is left out because the lock comes later: truncating here would empty a log that
    // another run is still writing.
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        problem = FileProblem(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        problem = "it is not a regular file";
    else if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        problem = errno == EWOULDBLOCK ? "another run is writing it" : FileProblem(errno);
    else if (keep ? lseek(fd, 0, SEEK_END) < 0 : ftruncate(fd, 0) != 0)
        problem = FileProblem(errno);
    else
        return fd;
    close(fd);
    return -1;
}

bool ErrorLog::Create() {
    const int fd = OpenLockedFile(path_, problem_, continues_);
    if (fd < 0)
        return false;
    // A log that goes on keeps its header.
    const bool goesOn = lseek(fd, 0, SEEK_CUR) > 0;
    // fdopen does not truncate, even with "wb", so a kept log survives. From here the stream owns
    // the descriptor, which is closed by hand only when fdopen fails.
    file_.reset(fdopen(fd, "wb"));
    if (!file_) {
        problem_ = FileProblem(errno);
        close(fd);
        return false;
    }
    if (goesOn)
        return true;
    WriteLine(RenderDateMask(words_.Title, clock_()));
    WriteLine(words_.Heading);
    WriteLine("");
    return true;
}

void ErrorLog::WriteLine(std::string_view line) {
    // A failed write does not stop the run: the run's count still reports every failure.
    std::fwrite(line.data(), 1, line.size(), file_.get());
    std::fwrite("\r\n", 1, 2, file_.get());
}

void ErrorLog::RecordFailure(std::string_view sourcePath) {
    if (path_.empty() || (!file_ && !Create()))
        return;
    WriteLine(EscapeControls(sourcePath));
    // Someone may be reading the log while the run goes on.
    if (std::fflush(file_.get()) != 0 || std::ferror(file_.get()) != 0)
        problem_ = FileProblem(errno);
}

void ErrorLog::Close() {
    // release() gives up the pointer so that fclose runs once and its result, which covers the
    // last buffered bytes, can be checked; the deleter would ignore it.
    if (file_ && std::fclose(file_.release()) != 0)
        problem_ = FileProblem(errno);
}

} // namespace bildorax
