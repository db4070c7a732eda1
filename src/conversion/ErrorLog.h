#pragma once
// The list of the images a run could not convert: a text file with a dated header, created at
// the run's first failure, one source path per line, CR LF line ends.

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

class ErrorLog {
public:
    // Nothing is touched until the first failure is recorded. An empty clock means LocalTimeNow.
    ErrorLog(std::string path, LogClock clock);

    // Creates the file with its header at the first call (emptying an older one); when creation
    // fails, the path is dropped and the next call tries again.
    void RecordFailure(std::string_view sourcePath);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    bool Create();
    void WriteLine(std::string_view line);

    std::string path_;
    LogClock clock_;
    std::unique_ptr<std::FILE, FileCloser> file_;
};

} // namespace bildorax
