// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaitWindow.h"

#include "AppState.h"
#include "FitWindowFont.h"
#include "LocalPath.h"
#include "Prompts.h"
#include "WindowText.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace bildorax {
namespace {

constexpr int ClientWidth = 300;
constexpr int ClientHeight = 60;
// The bar's maximum and also the value behind the widest caption, "100.0%", to which the font is
// fitted.
constexpr std::int32_t FullPermille = 1000;

QLabel* MakeLabel(QWidget& window, const char* name, const QRect& place) {
    auto* label = new QLabel(&window);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

QString CaptionWithPercent(const QString& caption, std::int32_t permille) {
    return caption + " (" + PercentText(permille) + "%)";
}

} // namespace

QString PercentText(std::int32_t permille) {
    // Expects a value of 0 or more: 7 gives "0.7", but -5 would give "0.-5". The decimal point is
    // the same in every language.
    return QString::number(permille / 10) + "." + QString::number(permille % 10);
}

WaitWindow::WaitWindow(const QString& caption, WaitMode mode, AppState& state, Prompts& prompts,
                       const QFont& font, WaitClock clock)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      caption_(caption), state_(state), prompts_(prompts), clock_(std::move(clock)) {
    setObjectName("WaitWindow");
    setWindowTitle(WindowText::tr("Tarveks Bildorax - Bitte Warten"));
    setFixedSize(ClientWidth, ClientHeight);
    setFont(font);
    CreateControls(mode);
    // The font is fitted to the widest caption the window will show.
    captionLabel_->setText(mode == WaitMode::Progress ? CaptionWithPercent(caption, FullPermille)
                                                      : caption);
    FitWindowFont(*this);
    // Back to the plain caption after measuring; in progress mode the first Refresh() adds the
    // percentage, in status mode the caption stays as it is.
    captionLabel_->setText(caption);
    // Centred by the client area, without the frame: an available area of 1920 x 1040 at the
    // origin has its centre at (959, 519), the window at (149, 29), so it moves to (810, 490).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Makes either the status label or the progress bar and leaves the other pointer null; Refresh()
// tells the mode by that alone.
void WaitWindow::CreateControls(WaitMode mode) {
    captionLabel_ = MakeLabel(*this, "WaitCaptionLabel", {20, 7, 150, 17});
    cancelButton_ = new QPushButton(WindowText::tr("Abbrechen"), this);
    cancelButton_->setObjectName("WaitCancelButton");
    cancelButton_->setGeometry(200, 3, 100, 20);
    connect(cancelButton_, &QPushButton::clicked, this, [this] { AskToCancel(); });
    if (mode == WaitMode::Status) {
        statusLabel_ = MakeLabel(*this, "WaitStatusLabel", {5, 25, 290, 30});
        return;
    }
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName("WaitProgressBar");
    progressBar_->setRange(0, FullPermille);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setGeometry(5, 24, 290, 30);
}

bool WaitWindow::Tick() {
    // Tested before `asking_`, so a worker that ends behind the open question still ends the wait.
    if (!state_.WorkerHandle.Active())
        return false;
    // While the cancel question is open the loop stands still; the worker goes on.
    if (!asking_)
        RefreshIfDue();
    return true;
}

// Runs twice after a confirmed cancel, from AskToCancel() and again from RunWaitWindow(), so it
// must stay harmless when repeated.
void WaitWindow::Finish() {
    state_.ProgressPermille.store(0);
    state_.StatusText.Set({});
    hide();
}

// Refuses the system's close requests too, such as a keyboard shortcut; Finish() uses hide(),
// which does not pass through here.
void WaitWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void WaitWindow::AskToCancel() {
    asking_ = true;
    const bool cancel =
        prompts_.ask(WindowText::Utf8(WindowText::tr(ProgramTitle)),
                     WindowText::Utf8(WindowText::tr("Soll wirklich abgebrochen werden?")),
                     BoxIcon::Warning, BoxAnswer::No);
    asking_ = false;
    if (cancel)
        state_.WorkerHandle.Cancel();
    RefreshIfDue();
    // The stopped worker's count message may be delivered before the loop's next test; the
    // window must be gone by then, not stand behind the message.
    if (cancel)
        Finish();
}

void WaitWindow::RefreshIfDue() {
    const auto now = clock_();
    // No earlier refresh means due at once. The limit itself is not yet due: after a refresh at
    // 1000 ms, a pass at 1200 ms does nothing and one at 1210 ms refreshes.
    if (lastRefresh_ && now - *lastRefresh_ <= RefreshInterval)
        return;
    lastRefresh_ = now;
    Refresh();
}

void WaitWindow::Refresh() {
    if (statusLabel_ != nullptr) {
        statusLabel_->setText(DecodePath(state_.StatusText.Get()));
        return;
    }
    // Read once, so that caption and bar show the same value even if the worker moves on in
    // between.
    const std::int32_t permille = state_.ProgressPermille.load();
    captionLabel_->setText(CaptionWithPercent(caption_, permille));
    progressBar_->setValue(permille);
}

void RunWaitWindow(const QString& caption, WaitMode mode, AppState& state, Prompts& prompts,
                   const QFont& font, const WaitClock& clock) {
    WaitWindow window(caption, mode, state, prompts, font, clock);
    window.show();
    // A run that has already ended skips the loop, which would otherwise wait for a timer pass
    // just to quit. The timer is declared after the loop and the window its slot refers to, so it
    // is destroyed before them.
    if (window.Tick()) {
        QEventLoop loop;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&window, &loop] {
            if (!window.Tick())
                loop.quit();
        });
        timer.start(PollInterval);
        loop.exec();
    }
    window.Finish();
}

} // namespace bildorax
