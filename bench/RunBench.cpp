// SPDX-License-Identifier: GPL-3.0-or-later
// The window's conversion run without a window: the engine driven the way the desktop program
// drives it when "Start..." is pressed, to show that a run started there converts as fast as
// bildorax-batch. The codec layer is set up as at start-up, the settings are those the window
// reads from its controls (one job per core), the run goes on a worker thread of its own with the
// window's run flag and progress value, and this thread meanwhile polls them as the wait window
// does: the flag every 10 ms, the progress at most every 200 ms.
//
//   bildorax-run-bench jpeg|png|bmp WxH|P% LEVEL SOURCE_DIR TARGET_DIR
//
// Every file directly in SOURCE_DIR is an entry, in name order, written under its own name
// into TARGET_DIR. Prints the run's outcome (0: all written), the progress and its seconds.

#include "BenchTools.h"
#include "codec/layer/ImageLayer.h"
#include "conversion/ConversionRun.h"
#include "core/FormatTable.h"
#include "core/RunToken.h"
#include "core/UsableCores.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace bildorax;
using bench::Fail;
using Clock = std::chrono::steady_clock;

int FormatNamed(const std::string& name) {
    if (name == "jpeg")
        return JpegFormat;
    if (name == "png")
        return PngFormat;
    if (name == "bmp")
        return BmpFormat;
    Fail("unknown format " + name);
}

// "P%" or "WxH", as the window's relative and absolute options with their two fields.
void ReadSize(const std::string& text, ConversionSettings& settings) {
    const bool relative = !text.empty() && text.back() == '%';
    settings.Resize = true;
    settings.Sizing = relative ? SizeRule::Percent : SizeRule::Pixels;
    const auto x = text.find('x');
    if (!relative && x == std::string::npos)
        Fail("size must be P% or WxH: " + text);
    settings.WidthValue = std::atoi(text.c_str());
    settings.HeightValue = relative ? settings.WidthValue : std::atoi(&text[x + 1]);
}

std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The wait window's side of the run: polls the flag until the worker clears it, reading the
// progress as often as the window would show it. Returns the last progress shown.
std::int32_t WaitLikeTheWindow(const RunToken& flag, const std::atomic<std::int32_t>& progress) {
    constexpr auto poll = std::chrono::milliseconds(10);
    constexpr auto refresh = std::chrono::milliseconds(200);
    auto lastRefresh = Clock::now();
    std::int32_t shown = progress.load();
    while (flag.Active()) {
        std::this_thread::sleep_for(poll);
        if (Clock::now() - lastRefresh > refresh) {
            lastRefresh = Clock::now();
            shown = progress.load();
        }
    }
    return shown;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 5)
        Fail("usage: bildorax-run-bench jpeg|png|bmp WxH|P% LEVEL SOURCE_DIR TARGET_DIR");
    const auto start = Clock::now();

    // As at the program's start-up.
    InitImageLayer();
    FormatTable table = BuildFormatTable();
    FillSourceCombo(table);
    FillTargetCombo(table);

    // As ReadConversionSettings fills them from the controls.
    ConversionSettings settings;
    settings.SourceDirectory = args[3] + "/";
    settings.TargetDirectory = args[4] + "/";
    settings.Entries = EntriesOf(args[3]);
    ReadSize(args[1], settings);
    settings.TargetIndex = table[FormatNamed(args[0])].TargetEntry;
    settings.JpegLevel = std::atoi(args[2].c_str());
    settings.Naming = NamingMode::KeepName;
    settings.Jobs = UsableCores();

    // As the Start handler runs the worker and the wait window.
    RunToken flag;
    std::atomic<std::int32_t> progress{0};
    std::int32_t result = ConversionCancelled;
    const RunToken::Token token = flag.Start();
    std::thread worker([&] {
        ConversionObserver observer;
        observer.ProgressPermille = &progress;
        result = RunConversion(settings, table, flag, token, observer);
        flag.Finish(token);
    });
    const std::int32_t shown = WaitLikeTheWindow(flag, progress);
    worker.join();

    const std::chrono::duration<double> seconds = Clock::now() - start;
    std::printf("%zu images, outcome %d, progress last shown %d, at the end %d, %.3f s\n",
                settings.Entries.size(), result, shown, progress.load(), seconds.count());
    return result == 0 ? 0 : 1;
}
