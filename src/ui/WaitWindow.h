// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small window shown while a worker runs: a caption, the search's status line or the
// conversion's progress, and "Abbrechen". It cannot be closed any other way; it goes away when
// the run's token is cleared, by the worker's end or by a confirmed cancel.

#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class QFont;
class QLabel;
class QProgressBar;
class QPushButton;

namespace bildorax {

struct AppState;
class Prompts;

enum class WaitMode { Status = 1, Progress = 2 };

using WaitClock = std::function<std::chrono::steady_clock::time_point()>;

inline constexpr std::chrono::milliseconds RefreshInterval{200};
inline constexpr std::chrono::milliseconds PollInterval{10};

// Tenths of a percent as a percentage with one decimal: 453 gives "45.3", 1000 "100.0".
QString PercentText(std::int32_t permille);

class WaitWindow : public QWidget {
public:
    // Speaks in `font`, made smaller when the widest caption needs that.
    WaitWindow(const QString& caption, WaitMode mode, AppState& state, Prompts& prompts,
               const QFont& font, WaitClock clock);

    // One pass of the wait loop after the pending events: refreshes the display when the last
    // refresh is more than RefreshInterval ago (the first pass always). False once the run's
    // token is cleared.
    bool Tick();
    // Empties the status text, sets the progress back to 0 and takes the window away.
    void Finish();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls(WaitMode mode);
    void AskToCancel();
    void RefreshIfDue();
    void Refresh();

    QString caption_;
    AppState& state_;
    Prompts& prompts_;
    WaitClock clock_;
    QLabel* captionLabel_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QLabel* statusLabel_ = nullptr;       // status mode only
    QProgressBar* progressBar_ = nullptr; // progress mode only
    bool asking_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastRefresh_;
};

// Shows the wait window on the GUI thread, serving events, until the run's token is cleared.
void RunWaitWindow(const QString& caption, WaitMode mode, AppState& state, Prompts& prompts,
                   const QFont& font, const WaitClock& clock = std::chrono::steady_clock::now);

} // namespace bildorax
