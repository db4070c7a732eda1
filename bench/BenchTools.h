// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every benchmark program needs: leaving with a message, and the median time of a job.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <errno.h>
#include <functional>
#include <string>
#include <time.h>
#include <vector>

namespace bildorax::bench {

[[noreturn]] inline void Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
    std::exit(1);
}

struct Timing {
    double processor; // milliseconds of processor time (user + system)
    double wall;      // milliseconds
};

inline double ProcessorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return 1e3 * static_cast<double>(now.tv_sec) + 1e-6 * static_cast<double>(now.tv_nsec);
}

// Processor time is the figure to compare on a machine busy with other work; wall time there
// mostly measures the waiting. Any warm-up is the caller's.
inline Timing MedianTiming(int runs, const std::function<void()>& job) {
    std::vector<double> processor;
    std::vector<double> wall;
    for (int run = 0; run < runs; ++run) {
        const double processorStart = ProcessorMilliseconds();
        const auto wallStart = std::chrono::steady_clock::now();
        job();
        const std::chrono::duration<double, std::milli> wallTime =
            std::chrono::steady_clock::now() - wallStart;
        processor.push_back(ProcessorMilliseconds() - processorStart);
        wall.push_back(wallTime.count());
    }
    const auto median = [](std::vector<double>& times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    return {median(processor), median(wall)};
}

} // namespace bildorax::bench
