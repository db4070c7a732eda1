// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What bildorax-batch shows while it works: a live bar on a terminal, one line per finished
// image otherwise, or nothing.

#include "conversion/ConversionRun.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace bildorax {

enum class ProgressStyle { Bar, Lines, Silent };

class ProgressDisplay {
public:
    ProgressDisplay(ProgressStyle style, std::FILE* out);

    // The number found so far and the folder being searched; shown by the bar only, at most
    // every tenth of a second.
    void Searching(std::size_t found, const std::string& folder);
    // `total` more images to come: a watch's batches add up.
    void Begin(std::size_t total);
    void Started(const std::string& sourcePath);
    void Finished(const ImageOutcome& outcome);
    // What the readers said about an image; shown on lines of its own, not by the silent style.
    void Notices(const std::string& notices);
    // Leaves the bar's line so that what follows starts on a fresh one.
    void End();

private:
    // Shows `head` whole and as much of the end of `tail` as fits on the line.
    void Draw(const std::string& head, const std::string& tail);
    void DrawBar();

    ProgressStyle style_;
    std::FILE* out_;
    std::size_t total_ = 0;
    std::size_t done_ = 0;
    std::int32_t permille_ = 0;
    std::string current_;
    bool lineOpen_ = false;
    std::chrono::steady_clock::time_point lastSearchDraw_;
};

// Permille as a percentage with one decimal: 453 gives "45.3".
std::string PercentText(std::int32_t permille);

// The text cut to at most `columns` characters of UTF-8, dropping from the front ("..." marks the
// cut), so the end of a path stays visible.
std::string KeepTail(const std::string& text, std::size_t columns);

} // namespace bildorax
