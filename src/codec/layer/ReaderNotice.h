// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines a reader prints about a file (the TIFF reader's size and compression). They go to
// standard output as they come, unless the thread collects them, so that a run with several
// threads can show them with their image, in list order, or not at all.

#include <string>

namespace bildorax {

// While it lives, the calling thread's notices are appended to `into` instead of printed.
class NoticeCapture {
public:
    explicit NoticeCapture(std::string& into);
    ~NoticeCapture();
    NoticeCapture(const NoticeCapture&) = delete;
    NoticeCapture& operator=(const NoticeCapture&) = delete;

private:
    std::string* previous_;
};

// One line, without its line end.
void ReaderNotice(const std::string& line);

} // namespace bildorax
