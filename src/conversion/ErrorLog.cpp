#include "ErrorLog.h"

#include "DateMask.h"

namespace bildorax {

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

ErrorLog::ErrorLog(std::string path, LogClock clock)
    : path_(std::move(path)), clock_(clock ? std::move(clock) : LogClock(LocalTimeNow)) {}

bool ErrorLog::Create() {
    file_.reset(std::fopen(path_.c_str(), "wb"));
    if (!file_)
        return false;
    WriteLine("Fehlerprotokoll des Tarveks Bildorax vom " +
              RenderDateMask("%dd.%mm.%yyyy erstellt um %hh:%ii:%ss", clock_()) + " Uhr.");
    WriteLine("Folgende Bilddateien konnten nicht umgewandelt werden:");
    WriteLine("");
    return true;
}

void ErrorLog::WriteLine(std::string_view line) {
    // A failed write goes unnoticed on purpose: the run's count still reports every failure.
    std::fwrite(line.data(), 1, line.size(), file_.get());
    std::fwrite("\r\n", 1, 2, file_.get());
}

void ErrorLog::RecordFailure(std::string_view sourcePath) {
    if (!file_ && !Create())
        return;
    WriteLine(sourcePath);
    // Someone may be reading the log while the run goes on.
    std::fflush(file_.get());
}

void ErrorLog::Close() {
    file_.reset();
}

} // namespace bildorax
