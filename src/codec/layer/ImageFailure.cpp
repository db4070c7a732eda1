// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/ImageFailure.h"

#include "codec/layer/ImageLayer.h"

#include <cctype>
#include <cstring>

namespace bildorax {
namespace {

// Holds two per-thread notes with different lifetimes: a new failure replaces the last one, while
// shortfalls gather, joined by "; ", until an empty text clears them.
thread_local std::string lastFailure;
thread_local std::string lastShortfall;

} // namespace

void NoteImageFailure(std::string reason) {
    lastFailure = std::move(reason);
}

void NoteWriteShortfall(std::string what) {
    if (what.empty() || lastShortfall.empty())
        lastShortfall = std::move(what);
    else
        lastShortfall += "; " + what;
}

const std::string& ImageWriteShortfall() {
    return lastShortfall;
}

std::string SystemFailure(const char* what, int error) {
    std::string text = std::string(what) + ": " + std::strerror(error);
    // Skips `what` and the ": " after it: for "cannot write" that is index 14, the first letter of
    // the system's text.
    const std::size_t first = std::strlen(what) + 2;
    if (first < text.size())
        text[first] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[first])));
    return text;
}

const std::string& ImageFailureReason() {
    return lastFailure;
}

} // namespace bildorax
