// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scratch source and target folder with generated images, and a run over them that records
// what the observer sees.

#include "ImageFiles.h"
#include "TestFiles.h"
#include "codec/layer/ImageStore.h"
#include "conversion/ConversionRun.h"

#include <map>
#include <utility>

namespace bildorax::test {

inline constexpr int TargetBmp = 0;
inline constexpr int TargetJpeg = 1;
inline constexpr int TargetPng = 2;
inline constexpr int TargetKeep = 3;

// The format table as the window fills it, with its combo entries recorded.
inline FormatTable FilledFormatTable() {
    FormatTable table = BuildFormatTable();
    FillSourceCombo(table);
    FillTargetCombo(table);
    return table;
}

inline std::string ReadText(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Every file below `root`, by relative path, with its bytes.
inline std::map<std::string, std::vector<std::uint8_t>>
TreeContents(const std::filesystem::path& root) {
    std::map<std::string, std::vector<std::uint8_t>> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            contents[std::filesystem::relative(entry.path(), root).string()] =
                ReadBytes(entry.path());
    return contents;
}

inline std::tm Moment(int year, int month, int day, int hour, int minute, int second) {
    std::tm moment{};
    moment.tm_year = year - 1900;
    moment.tm_mon = month - 1;
    moment.tm_mday = day;
    moment.tm_hour = hour;
    moment.tm_min = minute;
    moment.tm_sec = second;
    return moment;
}

inline std::tm FixedMoment() {
    return Moment(2005, 7, 3, 9, 5, 7);
}

// The error log's header for FixedMoment.
inline std::string LogHeader() {
    return "Fehlerprotokoll des Tarveks Bildorax vom 03.07.2005 erstellt um 09:05:07 Uhr.\r\n"
           "Folgende Bilddateien konnten nicht umgewandelt werden:\r\n"
           "\r\n";
}

// An observer hook that cancels the run when image `index` is taken into work.
inline std::function<void(std::int32_t, RunToken&)> CancelAt(std::int32_t index) {
    return [index](std::int32_t started, RunToken& flag) {
        if (started == index)
            flag.Cancel();
    };
}

struct RunRecord {
    std::int32_t Result = 0;
    std::vector<ImageOutcome> Finished;
    std::int32_t FinalPermille = -1;
};

class ConversionFolders {
public:
    ConversionFolders() : table_(FilledFormatTable()) {
        std::filesystem::create_directories(Source());
        std::filesystem::create_directories(Target());
    }

    std::filesystem::path Root() const { return dir_.path(); }
    std::filesystem::path Source() const { return dir_.path() / "src"; }
    std::filesystem::path Target() const { return dir_.path() / "out"; }
    std::filesystem::path Log() const { return dir_.path() / "Bildorax_Error.txt"; }
    std::string SourcePath(const std::string& entry) const {
        return Source().string() + "/" + entry;
    }

    // Source, target and log inside the fresh folder; the clock fixed at FixedMoment; naming
    // AppendText with "(New)", keep format.
    ConversionSettings Settings(const std::vector<std::string>& entries) const {
        ConversionSettings settings;
        settings.SourceDirectory = Source().string() + "/";
        settings.TargetDirectory = Target().string() + "/";
        settings.Entries = entries;
        settings.TargetIndex = TargetKeep;
        settings.ErrorLogPath = Log().string();
        settings.Clock = FixedMoment;
        return settings;
    }

    // Runs with `onStarted` called for every image taken into work.
    RunRecord Run(const ConversionSettings& settings,
                  const std::function<void(std::int32_t, RunToken&)>& onStarted = {}) const {
        RunToken flag;
        const RunToken::Token token = flag.Start();
        std::atomic<std::int32_t> permille{-1};
        RunRecord record;
        ConversionObserver observer;
        observer.ProgressPermille = &permille;
        observer.Started = [&](std::int32_t index, const std::string&) {
            if (onStarted)
                onStarted(index, flag);
        };
        observer.Finished = [&](const ImageOutcome& outcome) {
            record.Finished.push_back(outcome);
        };
        record.Result = RunConversion(settings, table_, flag, token, observer);
        record.FinalPermille = permille.load();
        return record;
    }

private:
    TempDir dir_;
    FormatTable table_;
};

} // namespace bildorax::test
