// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressDisplay.h"

#include "BatchText.h"
#include "core/TextHelpers.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace bildorax {
namespace {

// Shows a run's progress as a bar redrawn in place, as one line per finished image, or not at all,
// as the style says. Begin, Started and Finished update the totals, the current path and the
// permille, from which DrawBar builds the line that Draw fits to the terminal. lineOpen_ tells
// whether the cursor stands on such an unfinished line, which Notices must clear and End must
// close.
constexpr std::size_t BarWidth = 24;

// 80 stands in when the stream is no terminal or reports no width. The result is at least 1, so
// Draw can subtract one from it.
std::size_t TerminalColumns(std::FILE* out) {
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

// In UTF-8 the bytes after a character's first have the form 10xxxxxx.
bool ContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (char c : text)
        count += ContinuationByte(c) ? 0 : 1;
    return count;
}

} // namespace

// 437 gives "43.7" and 5 gives "0.5".
std::string PercentText(std::int32_t permille) {
    return std::to_string(permille / 10) + "." + std::to_string(permille % 10);
}

std::string KeepTail(const std::string& text, std::size_t columns) {
    std::size_t length = CharacterCount(text);
    if (length <= columns)
        return text;
    // Without this, columns - 3 could wrap around to a huge number.
    if (columns <= 3)
        return std::string(columns, '.');
    std::size_t start = 0;
    // Drops characters from the front until the rest fits beside the dots: "photos/cat.png" in 10
    // columns becomes "...cat.png".
    for (; length > columns - 3; ++start)
        length -= ContinuationByte(text[start]) ? 0 : 1;
    // The loop may stop inside the last dropped character; its remaining bytes must go too.
    while (start < text.size() && ContinuationByte(text[start]))
        ++start;
    return "..." + text.substr(start);
}

ProgressDisplay::ProgressDisplay(ProgressStyle style, std::FILE* out) : style_(style), out_(out) {}

void ProgressDisplay::Draw(const std::string& head, const std::string& tail) {
    // The line stays one column short of the width so the terminal never wraps it; clearing to
    // the end of the line removes what a longer earlier text left behind.
    const std::size_t columns = TerminalColumns(out_) - 1;
    const std::size_t room = columns > head.size() ? columns - head.size() : 0;
    // Control characters are escaped before the text is cut, so the escapes are counted in its
    // length.
    std::fprintf(out_, "\r%s%s\x1b[K", head.c_str(), KeepTail(EscapeControls(tail), room).c_str());
    std::fflush(out_);
    lineOpen_ = true;
}

void ProgressDisplay::DrawBar() {
    // Rounded down: 437 fills 10 of 24 places, and the bar is full only at 1000. A higher value
    // would make the subtraction below wrap around.
    const std::size_t filled = static_cast<std::size_t>(permille_) * BarWidth / 1000;
    const std::string bar = "[" + std::string(filled, '#') + std::string(BarWidth - filled, '-') +
                            "] " + PercentText(permille_) + "% " + std::to_string(done_) + "/" +
                            std::to_string(total_) + " ";
    Draw(bar, current_);
}

void ProgressDisplay::Searching(std::size_t found, const std::string& folder) {
    if (style_ != ProgressStyle::Bar)
        return;
    const auto now = std::chrono::steady_clock::now();
    // At most ten redraws a second, but the first call draws at once because no line is open yet.
    if (lineOpen_ && now - lastSearchDraw_ < std::chrono::milliseconds(100))
        return;
    lastSearchDraw_ = now;
    Draw(BatchText::Utf8(BatchText::tr("%1 found  Folder: ").arg(found)), folder);
}

void ProgressDisplay::Begin(std::size_t total) {
    // Adds up, so several calls share one count.
    total_ += total;
    if (style_ == ProgressStyle::Bar)
        DrawBar();
}

void ProgressDisplay::Started(const std::string& sourcePath) {
    current_ = sourcePath;
    if (style_ == ProgressStyle::Bar)
        DrawBar();
}

void ProgressDisplay::Finished(const ImageOutcome& outcome) {
    ++done_;
    // The share comes from the outcome and need not match done_ / total_.
    permille_ = outcome.Permille;
    if (style_ == ProgressStyle::Bar) {
        DrawBar();
    } else if (style_ == ProgressStyle::Lines) {
        const std::string failed = BatchText::Utf8(BatchText::tr("- (failed)"));
        const std::string skipped = BatchText::Utf8(BatchText::tr(" (skipped)"));
        std::fprintf(out_, "[%zu/%zu] %s -> %s%s\n", done_, total_,
                     EscapeControls(outcome.SourcePath).c_str(),
                     outcome.Result == ImageResult::Failed
                         ? failed.c_str()
                         : EscapeControls(outcome.OutputPath).c_str(),
                     outcome.Result == ImageResult::Skipped ? skipped.c_str() : "");
        std::fflush(out_);
    }
}

void ProgressDisplay::Notices(const std::string& notices) {
    if (style_ == ProgressStyle::Silent)
        return;
    // Above the bar, which is drawn again below them.
    if (lineOpen_)
        std::fputs("\r\x1b[K", out_);
    // The text should end with a newline, or the bar, which starts with a carriage return,
    // overwrites its last line.
    std::fputs(notices.c_str(), out_);
    lineOpen_ = false;
    if (style_ == ProgressStyle::Bar)
        DrawBar();
    std::fflush(out_);
}

void ProgressDisplay::End() {
    if (lineOpen_)
        std::fputc('\n', out_);
    // A second call then prints no further newline.
    lineOpen_ = false;
}

} // namespace bildorax
