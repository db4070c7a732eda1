#include "BatchRun.h"

#include "BatchText.h"
#include "InterruptWatch.h"
#include "ProgressDisplay.h"
#include "conversion/ConversionPlan.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace bildorax {
namespace {

void PrintLine(const QString& text) {
    std::puts(BatchText::Utf8(text).c_str());
}

int ReportCancelled() {
    PrintLine(BatchText::tr("Creating the image files was cancelled!"));
    return Interrupted;
}

void ReportOutcome(std::int32_t result, std::size_t entryCount) {
    if (result == ConversionCancelled)
        ReportCancelled();
    else if (result > 0)
        PrintLine(BatchText::tr("%1 of %2 image files could not be created!")
                      .arg(result)
                      .arg(entryCount));
    else
        PrintLine(BatchText::tr("The new image files were created successfully"));
}

// False when a signal stopped the search.
bool Search(const BatchOptions& options, const FormatTable& table, RunToken& flag,
            const InterruptWatch& watch, ProgressDisplay& display,
            std::vector<std::string>& entries) {
    const RunToken::Token token = flag.Start();
    if (watch.Interrupted())
        return false;
    SearchCallbacks callbacks;
    callbacks.Found = [&](const std::string& entry) { entries.push_back(entry); };
    callbacks.Status = [&](const std::string& folder) { display.Searching(folder); };
    SearchImages(options.Search, table, flag, token, callbacks);
    flag.Finish(token);
    return !watch.Interrupted();
}

void ListPlan(const ConversionSettings& settings, const FormatTable& table) {
    for (const PlannedImage& image : PlanConversion(settings, table).Images) {
        const bool written = image.Writer != NoEntry && !image.SharesOutput;
        std::printf("%s -> %s\n", image.SourcePath.c_str(),
                    written ? image.OutputPath.c_str() : "-");
    }
}

std::int32_t Convert(const ConversionSettings& settings, const FormatTable& table, RunToken& flag,
                     const InterruptWatch& watch, ProgressDisplay& display) {
    const RunToken::Token token = flag.Start();
    if (watch.Interrupted())
        return ConversionCancelled;
    ConversionObserver observer;
    observer.Started = [&](std::int32_t, const std::string& source) { display.Started(source); };
    observer.Finished = [&](const ImageOutcome& outcome) { display.Finished(outcome); };
    display.Begin(settings.Entries.size());
    const std::int32_t result = RunConversion(settings, table, flag, token, observer);
    flag.Finish(token);
    display.End();
    return result;
}

} // namespace

int RunBatch(const BatchOptions& options, const FormatTable& table) {
    RunToken flag;
    const InterruptWatch watch(flag);
    const ProgressStyle style = options.Quiet || options.DryRun ? ProgressStyle::Silent
                                : isatty(STDOUT_FILENO)         ? ProgressStyle::Bar
                                                                : ProgressStyle::Lines;
    ProgressDisplay display(style, stdout);

    ConversionSettings settings = options.Conversion;
    if (!Search(options, table, flag, watch, display, settings.Entries)) {
        display.End();
        return ReportCancelled();
    }
    display.End();
    if (options.DryRun) {
        ListPlan(settings, table);
        return AllWritten;
    }
    if (!options.Quiet)
        PrintLine(BatchText::tr("%1 image files found.").arg(settings.Entries.size()));

    const std::int32_t result = Convert(settings, table, flag, watch, display);
    ReportOutcome(result, settings.Entries.size());
    if (result > 0 && std::filesystem::exists(settings.ErrorLogPath))
        PrintLine(BatchText::tr("The images that failed are listed in %1")
                      .arg(QString::fromStdString(settings.ErrorLogPath)));
    return result == 0 ? AllWritten : result > 0 ? SomeFailed : Interrupted;
}

} // namespace bildorax
