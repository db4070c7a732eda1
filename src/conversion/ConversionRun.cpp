// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConversionRun.h"

#include "ConversionPlan.h"
#include "ConvertImage.h"
#include "StartOrder.h"
#include "codec/layer/AtomicFile.h"
#include "codec/layer/PixelMemory.h"
#include "codec/layer/ReaderNotice.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <semaphore>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace bildorax {
namespace {

// Workers claim images in the start order and convert them side by side; outcomes are committed
// (counted, logged, published) strictly in list order by whichever worker completes the next
// one, so the result does not depend on how many workers there are, how they are timed or which
// image they start first. A large image holds back only the commits after it, never the other
// workers.
class ParallelRun {
public:
    ParallelRun(const ConversionSettings& settings, const FormatTable& table,
                const ConversionPlan& plan, std::vector<std::int32_t> starts, int jobs,
                const RunToken& flag, RunToken::Token token, const ConversionObserver& observer)
        : settings_(settings), table_(table), plan_(plan), starts_(std::move(starts)), jobs_(jobs),
          flag_(flag), token_(token), observer_(observer),
          count_(static_cast<std::int32_t>(plan.Images.size())), done_(plan.Images.size()),
          outputTaken_(plan.OutputFileCount),
          log_(settings.ErrorLogPath, settings.Clock, settings.LogText),
          folders_(settings.TargetDirectory),
          watermarks_(settings.Watermark ? settings.Watermark->Path : std::string()) {}

    // One worker: takes the next image until the list is done or the run is cancelled. It works
    // only while it holds one of the run's jobs, and hands its job on as soon as it just waits
    // for the disk, so that a spare worker keeps the processor busy meanwhile.
    void Work() {
        bool holding = false;
        const auto handOn = [&] {
            if (holding)
                jobs_.release();
            holding = false;
        };
        SetDiskWaitHook(handOn);
        for (;;) {
            jobs_.acquire();
            holding = true;
            // A spare may come here while the image before is still in work.
            if (!flag_.Running(token_))
                stopped_.store(true);
            const std::int32_t position = stopped_.load() ? count_ : next_.fetch_add(1);
            if (position < count_)
                Convert(starts_[static_cast<std::size_t>(position)]);
            handOn();
            if (position >= count_)
                break;
        }
        SetDiskWaitHook({});
    }

    // Once every worker has ended. A cancelled run may have finished images after one it never
    // started; they are committed too, in list order, so that no file written goes unreported.
    std::int32_t Finish() {
        {
            const std::lock_guard lock(mutex_);
            while (!pending_.empty()) {
                if (!pending_.contains(nextCommit_))
                    ++nextCommit_;
                CommitReady();
            }
        }
        log_.Close();
        if (!log_.Problem().empty() && observer_.LogUnwritten)
            observer_.LogUnwritten(log_.Problem());
        return stopped_.load() ? ConversionCancelled : failures_;
    }

private:
    bool Done(std::int32_t place) const { return place == NoImage || done_[place] != 0; }

    void Convert(std::int32_t place) {
        const PlannedImage& image = plan_.Images[place];
        ImageOutcome outcome;
        outcome.Index = image.Entry;
        outcome.SourcePath = PlannedSourcePath(settings_, image);
        outcome.OutputPath = PlannedOutputPath(settings_, table_, image);
        bool taken = false;
        {
            std::unique_lock lock(mutex_);
            turn_.wait(lock, [&] { return Done(image.After[0]) && Done(image.After[1]); });
            taken = image.OutputFile != NoImage && outputTaken_[image.OutputFile] != 0;
            if (observer_.Started)
                observer_.Started(image.Entry, outcome.SourcePath);
        }
        const auto start = std::chrono::steady_clock::now();
        std::string notices;
        {
            std::optional<NoticeCapture> capture;
            if (observer_.Notices)
                capture.emplace(notices);
            Settle(image, taken, outcome);
        }
        outcome.Milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count();
        {
            const std::lock_guard lock(mutex_);
            // An output file this run has written, or found done and kept, is never written over.
            if (outcome.Result != ImageResult::Failed)
                outputTaken_[image.OutputFile] = 1;
            if (!notices.empty())
                notices_.emplace(place, std::move(notices));
            pending_.emplace(place, std::move(outcome));
            done_[place] = 1;
            CommitReady();
        }
        turn_.notify_all();
    }

    void Settle(const PlannedImage& image, bool taken, ImageOutcome& outcome) {
        if (image.Writer == NoEntry)
            outcome.Reason = "no writer for its format, which is to be kept";
        else if (image.Refused != Refusal::None)
            outcome.Reason = RefusalReason(image.Refused);
        else if (taken)
            outcome.Reason = "an earlier image of this run has written its output file";
        else if (settings_.SkipExisting && OutputUpToDate(outcome))
            outcome.Result = ImageResult::Skipped;
        else
            ConvertImage(image, settings_, folders_, watermarks_, outcome);
    }

    void CommitReady() {
        for (auto ready = pending_.find(nextCommit_); ready != pending_.end();
             ready = pending_.find(nextCommit_)) {
            ImageOutcome& outcome = ready->second;
            if (outcome.Result == ImageResult::Failed) {
                ++failures_;
                log_.RecordFailure(outcome.SourcePath);
            }
            if (const auto said = notices_.find(nextCommit_); said != notices_.end()) {
                observer_.Notices(said->second);
                notices_.erase(said);
            }
            ++nextCommit_;
            ++committed_;
            outcome.Permille = static_cast<std::int32_t>(std::int64_t{committed_} * 1000 / count_);
            if (observer_.ProgressPermille != nullptr)
                observer_.ProgressPermille->store(outcome.Permille);
            if (observer_.Finished)
                observer_.Finished(outcome);
            pending_.erase(ready);
        }
    }

    const ConversionSettings& settings_;
    const FormatTable& table_;
    const ConversionPlan& plan_;
    const std::vector<std::int32_t> starts_;
    std::counting_semaphore<> jobs_; // the images that may be worked on at once
    const RunToken& flag_;
    const RunToken::Token token_;
    const ConversionObserver& observer_;
    const std::int32_t count_;

    std::atomic<std::int32_t> next_{0};
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::condition_variable turn_;
    // Guarded by mutex_.
    std::vector<char> done_;
    std::vector<char> outputTaken_;
    std::unordered_map<std::int32_t, ImageOutcome> pending_; // done, not yet committed
    std::unordered_map<std::int32_t, std::string> notices_;  // the readers' lines of those
    std::int32_t nextCommit_ = 0; // the place whose outcome is committed next
    std::int32_t committed_ = 0;  // outcomes committed; fewer than nextCommit_ after a cancel
    std::int32_t failures_ = 0;
    ErrorLog log_;
    OutputFolders folders_;
    WatermarkCache watermarks_;
};

} // namespace

std::int32_t RunConversion(const ConversionSettings& settings, const FormatTable& table,
                           const RunToken& flag, RunToken::Token token,
                           const ConversionObserver& observer) {
    if (observer.ProgressPermille != nullptr)
        observer.ProgressPermille->store(0);
    // Files of an earlier run that was killed in the middle of a write.
    RemoveAbandonedTemporaries(settings.TargetDirectory);
    const ConversionPlan plan = PlanConversion(settings, table);
    if (observer.Planned)
        observer.Planned(static_cast<std::int32_t>(plan.Images.size()));
    const auto count = static_cast<int>(plan.Images.size());
    const int jobs = std::clamp(settings.Jobs, 1, std::max(count, 1));
    ParallelRun run(settings, table, plan,
                    jobs == 1 ? plan.Order : StartOrder(plan, EstimatedCosts(settings, plan), jobs),
                    jobs, flag, token, observer);
    // A spare for every two jobs takes up the work of one that waits for the disk; one job
    // stays one image at a time.
    const int workers = std::min(jobs + jobs / 2, std::max(count, 1));
    std::vector<std::thread> helpers;
    for (int i = 1; i < workers; ++i) {
        try {
            helpers.emplace_back([&run] { run.Work(); });
        } catch (const std::system_error&) {
            break; // fewer threads only make the run slower
        }
    }
    run.Work();
    for (std::thread& helper : helpers)
        helper.join();
    const std::int32_t result = run.Finish();
    ReturnFreedMemory();
    return result;
}

} // namespace bildorax
