// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"

#include "DirectoryField.h"
#include "DirectoryHandlers.h"
#include "FitWindowFont.h"
#include "LayoutMainWindow.h"
#include "ListHandlers.h"
#include "NamingHandlers.h"
#include "OptionHandlers.h"
#include "Prompts.h"
#include "SearchRun.h"
#include "StartConversion.h"
#include "StartRule.h"
#include "StartingStates.h"
#include "WindowText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSlider>
#include <QStyle>

namespace bildorax {
namespace {

constexpr QSize StartingClientSize{500, 400};

} // namespace

MainWindow::MainWindow(Prompts& prompts, Engines engines, std::unique_ptr<AppState> state)
    : prompts_(prompts), engines_(std::move(engines)), state_(std::move(state)) {
    setObjectName("MainWindow");
    setWindowTitle(WindowText::tr(ProgramTitle));
    // The tips explain the controls to whoever points at them, also while another window has
    // the focus.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setMinimumSize(MinimumClientWidth, MinimumClientHeight);
    const QScreen* screen = QGuiApplication::primaryScreen();
    setGeometry(screen != nullptr
                    ? QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, StartingClientSize,
                                          screen->availableGeometry())
                    : QRect(QPoint(), StartingClientSize));
    controls_ = CreateMainControls(*this);
    LayoutMainWindow(controls_, size());
    FitWindowFont(*this, [this](QSize client) { LayoutMainWindow(controls_, client); });
    DrawTitlesOnFrameLines(controls_);
    FillFormatCombos(controls_, state_->Formats);
    ShowDirectory(*controls_.SourcePathField, state_->SourceDirectory);
    ShowDirectory(*controls_.TargetPathField, state_->TargetDirectory);
    SetStartingStates(controls_);
    ConnectHandlers();
    controls_.AvailableList->installEventFilter(this);
    controls_.SelectedList->installEventFilter(this);
}

MainWindow::~MainWindow() {
    ending_ = true;
    state_->WorkerHandle.Cancel();
    worker_.Wait();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    LayoutMainWindow(controls_, event->size());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    AskToEnd();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool activate = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == controls_.AvailableList && activate)
        AddClickedImage(controls_);
    else if (watched == controls_.SelectedList && (activate || key == Qt::Key_Delete))
        RemoveClickedImage(controls_);
    else
        return false;
    StartRule(controls_, *state_);
    return true;
}

bool MainWindow::AskToEnd() {
    prompts_.beep();
    if (!prompts_.ask(WindowText::Utf8(WindowText::tr(ProgramTitle)),
                      WindowText::Utf8(WindowText::tr("Programm wirklich beenden?")),
                      BoxIcon::Question, BoxAnswer::No))
        return false;
    hide();
    emit endRequested();
    return true;
}

// Every control event runs its handler, if any, and then the StartRule.
template <typename Sender, typename Signal>
void MainWindow::OnControlEvent(Sender* sender, Signal signal, std::function<void()> handler) {
    connect(sender, signal, this,
            [this, handler = std::move(handler)] { RunControlEvent(handler); });
}

void MainWindow::RunControlEvent(const std::function<void()>& handler) {
    if (handler)
        handler();
    StartRule(controls_, *state_);
}

// A check box changes its state with every click, so its handler follows the state, whatever
// changed it: a click, a key, a screen reader, the program. A click changes the state before the
// box draws it, so the box is drawn first: a question that the handler asks shows the box in its
// new state behind it.
void MainWindow::OnCheckBox(QCheckBox* box, std::function<void()> handler) {
    OnControlEvent(box, &QCheckBox::toggled, [box, handler = std::move(handler)] {
        box->repaint();
        handler();
    });
}

// An option's handler follows the option's state: it runs for the option that becomes checked,
// whatever checked it (a click, a key, a screen reader, the program). A click on the option that
// is checked already changes no state but is the user's choice all the same, and runs it too; so
// a click that checks the option runs it twice, which changes nothing the second time, as the
// handlers only set states.
void MainWindow::OnOption(QRadioButton* option, const std::function<void()>& handler) {
    connect(option, &QRadioButton::toggled, this, [this, handler](bool checked) {
        if (checked)
            RunControlEvent(handler);
    });
    OnControlEvent(option, &QRadioButton::clicked, handler);
}

void MainWindow::ConnectHandlers() {
    MainControls& c = controls_;
    OnControlEvent(c.SourceBrowseButton, &QPushButton::clicked,
                   [this] { ChooseSourceDirectory(*this); });
    OnControlEvent(c.TargetBrowseButton, &QPushButton::clicked,
                   [this] { ChooseTargetDirectory(*this); });
    OnControlEvent(c.AvailableList, &QListWidget::itemDoubleClicked,
                   [this] { AddClickedImage(controls_); });
    OnControlEvent(c.SelectedList, &QListWidget::itemDoubleClicked,
                   [this] { RemoveClickedImage(controls_); });
    OnControlEvent(c.AddAllButton, &QPushButton::clicked, [this] { AddAllImages(controls_); });
    OnControlEvent(c.RemoveAllButton, &QPushButton::clicked,
                   [this] { RemoveAllImages(controls_); });
    // The slider follows the chosen format whoever chose it; choosing the same one again
    // changes nothing.
    OnControlEvent(c.TargetFormatCombo, &QComboBox::currentIndexChanged,
                   [this] { ApplyCompressionRule(controls_, state_->Formats); });
    OnCheckBox(c.SubfolderCheck, [this] { OfferNewSearch(*this); });
    OnCheckBox(c.ResizeCheck, [this] { ApplyResizeOptions(controls_); });
    OnOption(c.KeepNameOption, [this] { ChooseKeepName(controls_); });
    OnOption(c.AppendTextOption, [this] { ChooseAppendText(controls_); });
    OnOption(c.NewNameOption, [this] { ChooseNewName(controls_); });
    OnControlEvent(c.StartButton, &QPushButton::clicked, [this] { StartConversion(*this); });
    connect(c.ExitButton, &QPushButton::clicked, this, [this] {
        if (!AskToEnd())
            StartRule(controls_, *state_);
    });
    ConnectSettingControls();
}

// Controls whose state is read when needed: their events run only the StartRule.
void MainWindow::ConnectSettingControls() {
    MainControls& c = controls_;
    for (QListWidget* list : {c.AvailableList, c.SelectedList})
        OnControlEvent(list, &QListWidget::itemSelectionChanged, {});
    OnControlEvent(c.SourceTypeCombo, &QComboBox::activated, {});
    for (QRadioButton* option : {c.AbsoluteOption, c.RelativeOption})
        OnOption(option, {});
    for (QLineEdit* field : {c.SourcePathField, c.TargetPathField, c.WidthField, c.HeightField,
                             c.PrefixField, c.SuffixField})
        OnControlEvent(field, &QLineEdit::textEdited, {});
    OnControlEvent(c.CompressionSlider, &QSlider::valueChanged, {});
}

} // namespace bildorax
