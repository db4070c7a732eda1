// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: its controls placed by LayoutMainWindow, every control event handled and
// followed by the StartRule, and the question before the program ends.

#include "AppState.h"
#include "Engines.h"
#include "MainControls.h"
#include "WorkerThread.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QRadioButton;

namespace bildorax {

class Prompts;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Created hidden, 500 x 400 and centred, with every control in its starting state and the
    // two folders of `state` shown.
    MainWindow(Prompts& prompts, Engines engines, std::unique_ptr<AppState> state);
    // Cancels a worker still running and waits for it.
    ~MainWindow() override;

    MainControls& controls() { return controls_; }
    AppState& state() { return *state_; }
    Prompts& prompts() { return prompts_; }
    const Engines& engines() const { return engines_; }
    WorkerThread& worker() { return worker_; }
    // True once the program is ending: messages of a late worker are not shown any more.
    bool ending() const { return ending_; }

signals:
    // The user confirmed that the program should end.
    void endRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Return and Enter in a list act as a double click; Delete drops the selected image.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectHandlers();
    void ConnectSettingControls();
    template <typename Sender, typename Signal>
    void OnControlEvent(Sender* sender, Signal signal, std::function<void()> handler);
    void OnCheckBox(QCheckBox* box, std::function<void()> handler);
    void OnOption(QRadioButton* option, const std::function<void()>& handler);
    void RunControlEvent(const std::function<void()>& handler);
    // The exit question; true when the user chose to end.
    bool AskToEnd();

    Prompts& prompts_;
    Engines engines_;
    std::unique_ptr<AppState> state_;
    MainControls controls_;
    WorkerThread worker_;
    bool ending_ = false;
};

} // namespace bildorax
