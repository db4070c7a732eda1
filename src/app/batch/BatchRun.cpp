// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchRun.h"

#include "BatchText.h"
#include "InterruptWatch.h"
#include "ProgressDisplay.h"
#include "ReasonText.h"
#include "RecipeOptions.h"
#include "ReportFile.h"
#include "SourceList.h"
#include "WatchLoop.h"
#include "codec/layer/AtomicFile.h"
#include "conversion/ConversionPlan.h"
#include "conversion/ConvertImage.h"
#include "conversion/RunReport.h"
#include "conversion/TemplateNames.h"
#include "core/TextHelpers.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace bildorax {
namespace {

void PrintLine(std::FILE* out, const QString& text) {
    std::fprintf(out, "%s\n", BatchText::Utf8(text).c_str());
}

void PrintError(const QString& text) {
    PrintLine(stderr, "bildorax-batch: " + text);
}

// A file name as it may be printed: no control byte reaches the terminal.
QString Shown(std::string_view path) {
    const std::string escaped = EscapeControls(path);
    return QString::fromUtf8(escaped.data(), static_cast<qsizetype>(escaped.size()));
}

QString CancelledText() {
    return BatchText::tr("Creating the image files was cancelled!");
}

int ReportCancelled(std::FILE* out) {
    PrintLine(out, CancelledText());
    return Interrupted;
}

// An interrupted run whose images in work do not finish in time ends here, on the watch's
// thread, while workers may still be inside a write: their unfinished files are removed, and
// nothing that waits for a worker (stdio's locks, exit handlers) is touched.
[[noreturn]] void GiveUp(int fd, const std::string& text) {
    RemoveUnfinishedTemporaries();
    // The process ends on the next line, so a failed write could not be acted on. The text arrives
    // ready made, which leaves nothing to translate or format here.
    [[maybe_unused]] const ssize_t ignored = write(fd, text.data(), text.size());
    _exit(Interrupted);
}

void ReportOutcome(std::FILE* out, std::int32_t result, const RunTally& tally) {
    if (result == ConversionCancelled)
        ReportCancelled(out);
    else if (result > 0)
        PrintLine(out,
                  (tally.Images == 1 ? BatchText::tr("%1 of %2 image file could not be created!")
                                     : BatchText::tr("%1 of %2 image files could not be created!"))
                      .arg(result)
                      .arg(tally.Images));
    else if (tally.Images > 0 && tally.Skipped == tally.Images)
        PrintLine(out, BatchText::tr("No image file was created: every output was up to date."));
    else
        PrintLine(out, BatchText::tr("The new image files were created successfully"));
}

// Each image as the run would convert it: its output, or why it has none. A picture larger
// than the output format holds is told from the source's header, as the write would fail. A
// template's name that an earlier image has too is shown, so that every name it made is seen;
// other namings keep the lines scripts read today.
void ListPlan(PassOutputs pass, const FormatTable& table) {
    for (const PlannedImage& image : PlanConversion(pass, table).Images) {
        const std::string source = PlannedSourcePath(pass[0], image);
        const std::string refused =
            PlannedForWriting(image)
                ? ForeseenSizeFailure(pass[static_cast<std::size_t>(image.Output)], image.Writer,
                                      source)
                : std::string(RefusalReason(image.Refused));
        const bool showShared =
            pass[static_cast<std::size_t>(image.Output)].Naming == NamingMode::Template;
        const std::string output =
            !refused.empty()           ? "- (" + BatchText::Utf8(ReasonText(refused)) + ")"
            : PlannedForWriting(image) ? PlannedOutputPath(pass, table, image)
            : showShared && image.SharesOutput && image.Writer != NoEntry
                ? "- (" +
                      BatchText::Utf8(
                          BatchText::tr("an earlier image has the same output %1")
                              .arg(QString::fromStdString(PlannedOutputPath(pass, table, image)))) +
                      ")"
                : "-";
        std::printf("%s -> %s\n", EscapeControls(source).c_str(), EscapeControls(output).c_str());
    }
}

struct ConvertOutputs {
    ProgressDisplay& Display;
    ReportFile& Report;
    bool Reasons;            // failures' reasons to standard error
    std::string& LogProblem; // why the error log misses failures; empty when it has them all
    SeenFiles* Seen;         // a watch's, which learns of every file written; nullptr: none
};

// `listed`: the entries of earlier runs of a watch, which the report's positions go on from.
std::int32_t Convert(PassOutputs pass, const FormatTable& table, RunToken& flag,
                     const InterruptWatch& watch, const ConvertOutputs& outputs, RunTally& tally,
                     std::int32_t listed = 0) {
    const RunToken::Token token = flag.Start();
    if (watch.Interrupted())
        return ConversionCancelled;
    const auto start = std::chrono::steady_clock::now();
    ConversionObserver observer;
    observer.Planned = [&](std::int32_t count) {
        tally.Images += count;
        outputs.Display.Begin(static_cast<std::size_t>(count));
    };
    observer.Started = [&](std::int32_t, const std::string& source) {
        outputs.Display.Started(source);
    };
    observer.Finished = [&](const ImageOutcome& outcome) {
        tally.Count(outcome);
        // A skip with a reason (a size limit) says why like a failure, without being one.
        if (outputs.Reasons && (outcome.Result == ImageResult::Failed || !outcome.Reason.empty()))
            std::fprintf(stderr, "bildorax-batch: %s: %s\n",
                         EscapeControls(outcome.SourcePath).c_str(),
                         EscapeControls(BatchText::Utf8(ReasonText(outcome.Reason))).c_str());
        if (!outcome.Shortfall.empty())
            std::fprintf(stderr, "bildorax-batch: %s: %s\n",
                         EscapeControls(outcome.SourcePath).c_str(),
                         EscapeControls(BatchText::Utf8(ReasonText(outcome.Shortfall))).c_str());
        outputs.Display.Finished(outcome);
        if (outputs.Seen != nullptr && outcome.Result == ImageResult::Written)
            outputs.Seen->Fresh(outcome.OutputPath);
        ImageOutcome reported = outcome;
        reported.Index += listed;
        outputs.Report.WriteLine(ReportLine(reported));
    };
    observer.Notices = [&](const std::string& notices) { outputs.Display.Notices(notices); };
    observer.LogUnwritten = [&](const std::string& problem) { outputs.LogProblem = problem; };
    const std::int32_t result = RunConversionPass(pass, table, flag, token, observer);
    flag.Finish(token);
    outputs.Display.End();
    tally.Cancelled = result == ConversionCancelled;
    tally.Milliseconds += std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
    return result;
}

// After the first run: the batches of images that arrive, until a signal ends the watch, which
// is its normal end. Returns the failures of all runs.
std::int32_t KeepConverting(FolderWatch& folders, std::vector<ConversionSettings>& pass,
                            const BatchOptions& options, const FormatTable& table, RunToken& flag,
                            const InterruptWatch& watch, const ConvertOutputs& outputs,
                            RunTally& tally, std::int32_t failures) {
    std::FILE* const out = options.ReportPath == "-" ? stderr : stdout;
    ConversionSettings& settings = pass[0];
    if (!options.Quiet)
        PrintLine(out, BatchText::tr("Watching %1 for new images until Ctrl-C or SIGTERM.")
                           .arg(Shown(settings.SourceDirectory)));
    std::fflush(out);
    settings.ContinueErrorLog = failures > 0;
    auto listed = static_cast<std::int32_t>(settings.Entries.size());
    const std::int64_t later =
        KeepWatching(folders, watch, options.Search, table, *outputs.Seen,
                     [&](std::vector<std::string> entries) {
                         settings.Entries = std::move(entries);
                         FillTemplateNames(pass, table);
                         const std::int32_t batch =
                             Convert(pass, table, flag, watch, outputs, tally, listed);
                         listed += static_cast<std::int32_t>(settings.Entries.size());
                         settings.ContinueErrorLog = settings.ContinueErrorLog || batch > 0;
                         return batch;
                     });
    tally.Cancelled = false;
    return static_cast<std::int32_t>(std::min<std::int64_t>(failures + later, INT32_MAX));
}

void SayReportProblem(const std::string& path, const std::string& problem) {
    PrintError(path == "-" ? BatchText::tr("cannot write the report to standard output: %1")
                                 .arg(QString::fromStdString(problem))
                           : BatchText::tr("cannot write the report %1: %2")
                                 .arg(Shown(path), QString::fromStdString(problem)));
}

// Where the list of failures is, or why it is incomplete.
void ReportLog(std::FILE* out, const std::string& logPath, const std::string& problem) {
    // An incomplete log is reported on standard error whatever `out` is; `out` only receives the
    // pointer to a complete one.
    if (!problem.empty())
        PrintError(BatchText::tr("the images that failed could not all be listed in %1: %2")
                       .arg(Shown(logPath), QString::fromStdString(problem)));
    else
        PrintLine(out,
                  BatchText::tr("The images that failed are listed in %1").arg(Shown(logPath)));
}

// What the skipped images have in common, by the options that skip.
QString SkippedText(const ConversionSettings& settings, std::int64_t count) {
    if (!settings.SkipLarger)
        return count == 1 ? BatchText::tr("%1 image skipped: its output was up to date.")
                          : BatchText::tr("%1 images skipped: their outputs were up to date.");
    if (!settings.SkipExisting)
        return count == 1
                   ? BatchText::tr("%1 image skipped: its output would be larger than its source.")
                   : BatchText::tr(
                         "%1 images skipped: their outputs would be larger than their sources.");
    return BatchText::tr("%1 images skipped: up to date, or larger than their sources.");
}

} // namespace

int RunBatch(const BatchOptions& options, const FormatTable& table) {
    RunToken flag;
    // With a report on standard output, the rest goes to standard error.
    std::FILE* const out = options.ReportPath == "-" ? stderr : stdout;
    const std::string givenUp =
        (isatty(fileno(out)) ? "\n" : "") + BatchText::Utf8(CancelledText()) + "\n";
    const InterruptWatch watch(flag, [&] { GiveUp(fileno(out), givenUp); });
    const ProgressStyle style = options.Quiet || options.DryRun ? ProgressStyle::Silent
                                : isatty(fileno(out))           ? ProgressStyle::Bar
                                                                : ProgressStyle::Lines;
    ProgressDisplay display(style, out);

    const std::string& reportPath = options.ReportPath;
    if (const std::string problem = ReportFile::CheckPath(reportPath);
        !reportPath.empty() && !problem.empty()) {
        SayReportProblem(reportPath, problem);
        return BadUsage;
    }
    // A watermark that does not read would fail every image: the run does not start.
    if (const auto& watermark = options.Conversion.Watermark;
        watermark && !ReadOverlay(watermark->Path.c_str())) {
        PrintError(BatchText::tr("--watermark: '%1' cannot be read: %2")
                       .arg(Shown(watermark->Path), QString::fromStdString(ImageFailureReason())));
        return BadUsage;
    }
    // Watched from before the search on, so that nothing arriving meanwhile is missed.
    std::optional<FolderWatch> folders;
    if (options.Watch) {
        folders.emplace(WatchSettings{options.Search.SourceDirectory, options.Search.Subfolders});
        if (!folders->Problem().empty()) {
            PrintError(BatchText::tr("cannot watch %1: %2")
                           .arg(Shown(options.Search.SourceDirectory),
                                QString::fromStdString(folders->Problem())));
            return SomeFailed;
        }
    }
    // The outputs made in one pass: a recipe's, or the one the options describe.
    std::vector<ConversionSettings> pass = options.Outputs;
    if (pass.empty())
        pass.push_back(options.Conversion);
    ConversionSettings& settings = pass[0];
    const Gathered gathered = GatherSources(options, table, flag, watch, display, settings);
    display.End();
    if (gathered == Gathered::Refused)
        return BadUsage;
    if (gathered == Gathered::Interrupted)
        return ReportCancelled(out);
    FillTemplateNames(pass, table);
    if (options.DryRun) {
        ListPlan(pass, table);
        return AllWritten;
    }
    ReportFile report;
    if (!reportPath.empty()) {
        std::string problem = ReportFile::CheckClash(reportPath, settings, table);
        if (!problem.empty()) {
            PrintError(BatchText::tr("--report %1 would destroy a file of the run: %2")
                           .arg(Shown(reportPath), QString::fromStdString(problem)));
            return BadUsage;
        }
        if (!(problem = report.Open(reportPath)).empty()) {
            SayReportProblem(reportPath, problem);
            return BadUsage;
        }
    }
    if (const std::string problem = MakeOutputFolders(options); !problem.empty()) {
        PrintError(QString::fromStdString(problem));
        return SomeFailed;
    }
    if (!options.Quiet)
        PrintLine(out, (settings.Entries.size() == 1 ? BatchText::tr("%1 image file found.")
                                                     : BatchText::tr("%1 image files found."))
                           .arg(settings.Entries.size()));

    RunTally tally;
    tally.Shard = settings.Shard;
    std::string logProblem;
    SeenFiles seen;
    const ConvertOutputs outputs{display, report, !options.Quiet, logProblem,
                                 folders ? &seen : nullptr};
    if (folders)
        for (const std::string& entry : settings.Entries)
            seen.Fresh(settings.SourceDirectory + entry);
    std::int32_t result = Convert(pass, table, flag, watch, outputs, tally);
    if (folders && result != ConversionCancelled)
        result =
            KeepConverting(*folders, pass, options, table, flag, watch, outputs, tally, result);
    bool reportLost = false;
    if (report.IsOpen()) {
        report.WriteLine(SummaryLine(tally));
        if (const std::string problem = report.Close(); !problem.empty()) {
            SayReportProblem(reportPath, problem);
            reportLost = true;
        }
    }
    // Quiet, a successful run says nothing at all; failures still reach standard error.
    std::FILE* const summary = options.Quiet ? stderr : out;
    if (tally.Skipped > 0 && !options.Quiet)
        PrintLine(out, SkippedText(settings, tally.Skipped).arg(tally.Skipped));
    if (!options.Quiet || result != 0)
        ReportOutcome(summary, result, tally);
    if (result > 0 && !settings.ErrorLogPath.empty())
        ReportLog(summary, settings.ErrorLogPath, logProblem);
    if (result == ConversionCancelled)
        return Interrupted;
    return result > 0 || reportLost ? SomeFailed : AllWritten;
}

} // namespace bildorax
