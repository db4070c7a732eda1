// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl-C ends bildorax-batch even while a worker cannot finish its image.

#include "InterruptWatch.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bildorax {
namespace {

constexpr int GaveUp = 77;

// The child stands for a run whose worker blocks in a read that never returns.
TEST(InterruptWatch, GivesUpAGraceAfterTheSignalWhenTheRunDoesNotEnd) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20); // a watch that never gives up must not hang the test
        RunToken flag;
        const RunToken::Token token = flag.Start();
        const InterruptWatch watch(flag, [] { _exit(GaveUp); });
        raise(SIGINT);
        int stuck[2];
        char byte = 0;
        if (pipe(stuck) == 0)
            while (read(stuck[0], &byte, 1) < 0) {
            }
        _exit(flag.Running(token) ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), GaveUp);
    EXPECT_GE(waited, std::chrono::milliseconds(InterruptWatch::GraceMilliseconds));
}

TEST(InterruptWatch, LetsARunThatEndsInTimeReportItself) {
    RunToken flag;
    const RunToken::Token token = flag.Start();
    bool gaveUp = false;
    {
        const InterruptWatch watch(flag, [&] { gaveUp = true; });
        raise(SIGTERM);
        while (flag.Running(token))
            std::this_thread::yield();
        EXPECT_TRUE(watch.Interrupted());
    }
    EXPECT_FALSE(gaveUp);
}

} // namespace
} // namespace bildorax
