// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the layer's reading and writing note why they returned 0, for ImageFailureReason, and
// the wording of a failed system call that callers share.

#include <string>

namespace bildorax {

void NoteImageFailure(std::string reason);
// A writer that had to leave out something it was asked to keep says what, for
// ImageWriteShortfall; an empty text starts a write afresh.
void NoteWriteShortfall(std::string what);

// The reasons of a reader that refuses a picture for its size, before decoding it.
inline constexpr const char* PixelLimitFailure = "larger than the pixel limit";
inline constexpr const char* MemoryLimitFailure = "needs more memory than one image may take";

// `what` followed by the system's text for `error`, lower-cased at its start as the rest of a
// reason is: "cannot write: no space left on device".
std::string SystemFailure(const char* what, int error);

} // namespace bildorax
