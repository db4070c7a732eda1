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
#include <deque>
#include <mutex>
#include <optional>
#include <semaphore>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace bildorax {
namespace {

// Workers claim entries in the start order and convert them side by side, each entry with all
// its outputs; outcomes are committed (counted, logged, published) strictly in list order by
// whichever worker completes the next one, so the result does not depend on how many workers
// there are, how they are timed or which image they start first. A large image holds back only
// the commits after it, never the other workers.
class ParallelRun {
public:
    // `starts`: the places of the entries' first outputs, each followed by the entry's others.
    ParallelRun(PassOutputs outputs, const FormatTable& table, const ConversionPlan& plan,
                std::vector<std::int32_t> starts, int jobs, const RunToken& flag,
                RunToken::Token token, const ConversionObserver& observer)
        : outputs_(outputs), table_(table), plan_(plan), starts_(std::move(starts)), jobs_(jobs),
          flag_(flag), token_(token), observer_(observer),
          count_(static_cast<std::int32_t>(plan.Images.size())), done_(plan.Images.size()),
          outputTaken_(plan.OutputFileCount),
          log_(outputs[0].ErrorLogPath, outputs[0].Clock, outputs[0].LogText,
               outputs[0].ContinueErrorLog) {
        for (const ConversionSettings& output : outputs) {
            folders_.emplace_back(output.TargetDirectory);
            watermarks_.emplace_back(output.Watermark ? output.Watermark->Path : std::string());
        }
    }

    // One worker: takes the next entry until the list is done or the run is cancelled. It works
    // only while it holds one of the run's jobs, and hands its job on as soon as it just waits
    // for the disk, so that a spare worker keeps the processor busy meanwhile. Back at work it
    // takes a job again only if one is free: waiting for one would hold its image's memory,
    // which the workers holding the jobs may be waiting for.
    void Work() {
        bool holding = false;
        const auto handOn = [&] {
            if (holding)
                jobs_.release();
            holding = false;
        };
        const auto takeBack = [&] { holding = holding || jobs_.try_acquire(); };
        SetDiskWaitHooks({handOn, takeBack});
        for (;;) {
            jobs_.acquire();
            holding = true;
            // A spare may come here while the image before is still in work.
            if (!flag_.Running(token_))
                stopped_.store(true);
            const std::int32_t position =
                stopped_.load() ? count_ : next_.fetch_add(1) * plan_.Outputs;
            if (position < count_)
                Convert(starts_[static_cast<std::size_t>(position)]);
            handOn();
            if (position >= count_)
                break;
        }
        SetDiskWaitHooks({});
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
    // The entry's own places are settled in turn by the worker that holds it.
    bool Done(std::int32_t place, std::int32_t first) const {
        return place == NoImage || done_[place] != 0 ||
               (place >= first && place < first + plan_.Outputs);
    }

    bool MayStart(std::int32_t first) const {
        for (std::int32_t place = first; place < first + plan_.Outputs; ++place)
            for (const std::int32_t after : plan_.Images[place].After)
                if (!Done(after, first))
                    return false;
        return true;
    }

    // True when an earlier output of the entry names the same file as its output k: made
    // together, the two would both be written.
    bool SharedInEntry(std::int32_t first, std::size_t k) const {
        const PlannedImage& image = plan_.Images[first + k];
        for (std::size_t j = 0; j < k; ++j)
            if (plan_.Images[first + j].OutputFile == image.OutputFile)
                return true;
        return false;
    }

    // The outputs of the entry whose first place is `first`.
    void Convert(std::int32_t first) {
        const auto outputs = static_cast<std::size_t>(plan_.Outputs);
        std::vector<ImageOutcome> outcomes(outputs);
        std::vector<char> taken(outputs, 0);
        for (std::size_t k = 0; k < outputs; ++k) {
            const PlannedImage& image = plan_.Images[first + k];
            outcomes[k].Index = image.Entry;
            outcomes[k].SourcePath = PlannedSourcePath(outputs_[0], image);
            outcomes[k].OutputPath = PlannedOutputPath(outputs_, table_, image);
        }
        {
            std::unique_lock lock(mutex_);
            turn_.wait(lock, [&] { return MayStart(first); });
            for (std::size_t k = 0; k < outputs; ++k) {
                const PlannedImage& image = plan_.Images[first + k];
                taken[k] = image.OutputFile != NoImage &&
                           (outputTaken_[image.OutputFile] != 0 || SharedInEntry(first, k));
            }
            if (observer_.Started)
                observer_.Started(plan_.Images[first].Entry, outcomes[0].SourcePath);
        }
        const auto start = std::chrono::steady_clock::now();
        std::string notices;
        {
            std::optional<NoticeCapture> capture;
            if (observer_.Notices)
                capture.emplace(notices);
            Settle(first, taken, outcomes);
        }
        const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count();
        {
            const std::lock_guard lock(mutex_);
            for (std::size_t k = 0; k < outputs; ++k) {
                const auto place = static_cast<std::int32_t>(first + k);
                const PlannedImage& image = plan_.Images[place];
                // An output file this run has written, or found done and kept, is never written
                // over.
                if (outcomes[k].Result != ImageResult::Failed)
                    outputTaken_[image.OutputFile] = 1;
                outcomes[k].Milliseconds = milliseconds;
                pending_.emplace(place, std::move(outcomes[k]));
                done_[place] = 1;
            }
            if (!notices.empty())
                notices_.emplace(first, std::move(notices));
            CommitReady();
        }
        turn_.notify_all();
    }

    // Each output's outcome; the ones still to be made are made together.
    void Settle(std::int32_t first, const std::vector<char>& taken,
                std::vector<ImageOutcome>& outcomes) {
        std::vector<OutputWork> work;
        for (std::size_t k = 0; k < outcomes.size(); ++k) {
            const PlannedImage& image = plan_.Images[first + k];
            const ConversionSettings& settings = outputs_[k];
            ImageOutcome& outcome = outcomes[k];
            if (image.Writer == NoEntry)
                outcome.Reason = "no writer for its format, which is to be kept";
            else if (image.Refused != Refusal::None)
                outcome.Reason = RefusalReason(image.Refused);
            else if (taken[k] != 0)
                outcome.Reason = "an earlier image of this run has written its output file";
            else if (settings.SkipExisting && OutputUpToDate(outcome))
                outcome.Result = ImageResult::Skipped;
            else
                work.push_back({image, settings, folders_[k], watermarks_[k], outcome});
        }
        ConvertImages(work);
    }

    void CommitReady() {
        for (auto ready = pending_.find(nextCommit_); ready != pending_.end();
             ready = pending_.find(nextCommit_)) {
            ImageOutcome& outcome = ready->second;
            // A source is listed once however many of its outputs failed.
            if (outcome.Result == ImageResult::Failed && outcome.Index != lastLogged_) {
                log_.RecordFailure(outcome.SourcePath);
                lastLogged_ = outcome.Index;
            }
            failures_ += outcome.Result == ImageResult::Failed ? 1 : 0;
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

    PassOutputs outputs_;
    const FormatTable& table_;
    const ConversionPlan& plan_;
    const std::vector<std::int32_t> starts_;
    std::counting_semaphore<> jobs_; // the entries that may be worked on at once
    const RunToken& flag_;
    const RunToken::Token token_;
    const ConversionObserver& observer_;
    const std::int32_t count_;

    std::atomic<std::int32_t> next_{0}; // entries taken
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
    std::int32_t lastLogged_ = NoImage; // the entry whose source the log named last
    ErrorLog log_;
    std::deque<OutputFolders> folders_;     // each output's
    std::deque<WatermarkCache> watermarks_; // each output's
};

} // namespace

std::int32_t RunConversion(const ConversionSettings& settings, const FormatTable& table,
                           const RunToken& flag, RunToken::Token token,
                           const ConversionObserver& observer) {
    return RunConversionPass(PassOutputs(&settings, 1), table, flag, token, observer);
}

std::int32_t RunConversionPass(PassOutputs outputs, const FormatTable& table, const RunToken& flag,
                               RunToken::Token token, const ConversionObserver& observer) {
    if (observer.ProgressPermille != nullptr)
        observer.ProgressPermille->store(0);
    // Files of an earlier run that was killed in the middle of a write.
    for (const ConversionSettings& output : outputs)
        RemoveAbandonedTemporaries(output.TargetDirectory);
    const ConversionPlan plan = PlanConversion(outputs, table);
    if (observer.Planned)
        observer.Planned(static_cast<std::int32_t>(plan.Images.size()));
    const auto count = static_cast<int>(plan.Images.size()) / plan.Outputs;
    const int jobs = std::clamp(outputs[0].Jobs, 1, std::max(count, 1));
    // The start order moves single images; a pass's entries keep to the work order.
    ParallelRun run(outputs, table, plan,
                    jobs == 1 || plan.Outputs > 1
                        ? plan.Order
                        : StartOrder(plan, EstimatedCosts(outputs[0], plan), jobs),
                    jobs, flag, token, observer);
    // A spare for every two jobs takes up the work of one that waits for the disk; one job
    // stays one entry at a time.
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
