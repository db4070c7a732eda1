// SPDX-License-Identifier: GPL-3.0-or-later
#include "PipeRun.h"

#include "BatchRun.h"
#include "BatchText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

namespace fs = std::filesystem;

// Runs the batch with standard input or output in place of files. The input is first stored in a
// temporary folder and named as the one source; the output is written to a subfolder there and
// copied out after a run that ended with AllWritten. Meanwhile descriptor 1 leads to standard
// error, and a duplicate keeps the real output. The folder lives as long as the call and is
// removed on every return.
void PrintError(const QString& text) {
    std::fprintf(stderr, "bildorax-batch: %s\n", BatchText::Utf8(text).c_str());
}

// Reads errno, so it has to be called before another system call can change it.
QString SystemText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Copies everything from `in` to `out`; false on a read or write error.
bool Copy(int in, int out) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A pipe may take less than it is offered: if 4096 of 65536 bytes go out, the next write
        // starts at 4096. An interrupted write adds nothing and is tried again.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR)
                return false;
            done += put > 0 ? put : 0;
        }
    }
}

class TemporaryFolder {
public:
    TemporaryFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/bildorax-batch-XXXXXX";
        // mkdtemp puts the final name into the string itself and makes the folder for this user
        // alone. On failure path_ stays empty, which is how the caller learns of it.
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TemporaryFolder() {
        // The overload with an error code is used because a destructor must not throw.
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The image on standard input, stored as `path`.
bool StoreInput(const std::string& path) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool stored = file >= 0 && Copy(STDIN_FILENO, file);
    // Some file systems report a failed write only on closing, so the result counts.
    if (file >= 0 && close(file) != 0)
        return false;
    return stored;
}

// The one file the run wrote into `folder`, to `out`.
bool SendOutput(const std::string& folder, int out) {
    std::error_code error;
    // Returns within the first round. With an empty or unreadable folder the loop does not run and
    // the result is false.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const int file = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        const bool sent = file >= 0 && Copy(file, out);
        if (file >= 0)
            close(file);
        return sent;
    }
    return false;
}

} // namespace

int RunThroughPipes(BatchOptions options, const FormatTable& table) {
    if (!options.StandardInput && !options.StandardOutput)
        return RunBatch(options, table);
    const TemporaryFolder temporary;
    if (temporary.path().empty()) {
        PrintError(BatchText::tr("cannot make a temporary folder: %1").arg(SystemText()));
        return SomeFailed;
    }
    if (options.StandardInput) {
        // Kept outside "out/", so that SendOutput cannot pick up the input.
        const std::string input = temporary.path() + "/-";
        if (!StoreInput(input)) {
            PrintError(BatchText::tr("cannot read standard input: %1").arg(SystemText()));
            return SomeFailed;
        }
        options.Sources = {{input, false}};
        // Its one failure is said on standard error; a list of a temporary name would help no one.
        options.Conversion.ErrorLogPath.clear();
    }
    int data = -1;
    if (options.StandardOutput) {
        const std::string folder = temporary.path() + "/out/";
        if (mkdir(folder.c_str(), 0700) != 0) {
            PrintError(BatchText::tr("cannot make a temporary folder: %1").arg(SystemText()));
            return SomeFailed;
        }
        options.Conversion.TargetDirectory = folder;
        options.Conversion.Naming = NamingMode::KeepName;
        // Everything the run prints goes to standard error; standard output carries the image.
        std::fflush(stdout);
        // The duplicate must be made before dup2 replaces descriptor 1, or the way to the real
        // output would be lost.
        data = dup(STDOUT_FILENO);
        if (data < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
            PrintError(BatchText::tr("cannot write to standard output: %1").arg(SystemText()));
            return SomeFailed;
        }
    }
    const int status = RunBatch(options, table);
    // After a failure nothing is sent, so a reader gets no partial set of results.
    if (data < 0 || status != AllWritten)
        return status;
    const bool sent = SendOutput(options.Conversion.TargetDirectory, data);
    close(data);
    if (!sent) {
        PrintError(BatchText::tr("cannot write to standard output: %1").arg(SystemText()));
        return SomeFailed;
    }
    return status;
}

} // namespace bildorax
