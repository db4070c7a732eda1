#include "ConversionRun.h"

#include "ConversionPlan.h"
#include "ConvertImage.h"
#include "codec/PixelMemory.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace bildorax {
namespace {

// Workers claim images by list position and convert them side by side; outcomes are committed
// (counted, logged, published) strictly in list order by whichever worker completes the next
// one, so the result does not depend on how many workers there are or how they are timed.
class ParallelRun {
public:
    ParallelRun(const ConversionSettings& settings, const ConversionPlan& plan,
                const RunToken& flag, RunToken::Token token, const ConversionObserver& observer)
        : settings_(settings), plan_(plan), flag_(flag), token_(token), observer_(observer),
          count_(static_cast<std::int32_t>(plan.Images.size())), done_(plan.Images.size()),
          written_(plan.Images.size()), outputTaken_(plan.OutputFileCount),
          log_(settings.ErrorLogPath, settings.Clock) {}

    // One worker: takes the next image until the list is done or the run is cancelled.
    void Work() {
        while (!stopped_.load()) {
            const std::int32_t index = next_.fetch_add(1);
            if (index >= count_)
                return;
            Convert(index);
            if (!flag_.Running(token_))
                stopped_.store(true);
        }
    }

    std::int32_t Finish() {
        log_.Close();
        return stopped_.load() ? ConversionCancelled : failures_;
    }

private:
    bool Done(std::int32_t index) const { return index == NoImage || done_[index] != 0; }

    void Convert(std::int32_t index) {
        const PlannedImage& image = plan_.Images[index];
        bool taken = false;
        {
            std::unique_lock lock(mutex_);
            turn_.wait(lock, [&] { return Done(image.After[0]) && Done(image.After[1]); });
            taken = image.OutputFile != NoImage && outputTaken_[image.OutputFile] != 0;
            if (observer_.Started)
                observer_.Started(index, image.SourcePath);
        }
        // An output file this run has already written is never written over.
        const bool written = !taken && image.Writer != NoEntry && ConvertImage(image, settings_);
        {
            const std::lock_guard lock(mutex_);
            if (written)
                outputTaken_[image.OutputFile] = 1;
            written_[index] = written;
            done_[index] = 1;
            CommitReady();
        }
        turn_.notify_all();
    }

    void CommitReady() {
        for (; committed_ < count_ && done_[committed_] != 0; ++committed_) {
            const PlannedImage& image = plan_.Images[committed_];
            const bool written = written_[committed_] != 0;
            if (!written) {
                ++failures_;
                log_.RecordFailure(image.SourcePath);
            }
            const auto permille =
                static_cast<std::int32_t>((std::int64_t{committed_} + 1) * 1000 / count_);
            if (observer_.ProgressPermille != nullptr)
                observer_.ProgressPermille->store(permille);
            if (observer_.Finished)
                observer_.Finished(
                    {committed_, image.SourcePath, image.OutputPath, written, permille});
        }
    }

    const ConversionSettings& settings_;
    const ConversionPlan& plan_;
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
    std::vector<char> written_;
    std::vector<char> outputTaken_;
    std::int32_t committed_ = 0;
    std::int32_t failures_ = 0;
    ErrorLog log_;
};

} // namespace

std::int32_t RunConversion(const ConversionSettings& settings, const FormatTable& table,
                           const RunToken& flag, RunToken::Token token,
                           const ConversionObserver& observer) {
    if (observer.ProgressPermille != nullptr)
        observer.ProgressPermille->store(0);
    const ConversionPlan plan = PlanConversion(settings, table);
    ParallelRun run(settings, plan, flag, token, observer);
    const auto count = static_cast<int>(plan.Images.size());
    const int jobs = std::clamp(settings.Jobs, 1, std::max(count, 1));
    std::vector<std::thread> helpers;
    for (int i = 1; i < jobs; ++i) {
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
