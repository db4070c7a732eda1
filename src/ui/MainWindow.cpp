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
    connect(sender, signal, this, [this, handler = std::move(handler)] {
        if (handler)
            handler();
        StartRule(controls_, *state_);
    });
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
    OnControlEvent(c.TargetFormatCombo, &QComboBox::activated,
                   [this] { ApplyCompressionRule(controls_, state_->Formats); });
    OnControlEvent(c.SubfolderCheck, &QCheckBox::clicked, [this] { OfferNewSearch(*this); });
    OnControlEvent(c.ResizeCheck, &QCheckBox::clicked, [this] { ApplyResizeOptions(controls_); });
    OnControlEvent(c.KeepNameOption, &QRadioButton::clicked, [this] { ChooseKeepName(controls_); });
    OnControlEvent(c.AppendTextOption, &QRadioButton::clicked,
                   [this] { ChooseAppendText(controls_); });
    OnControlEvent(c.NewNameOption, &QRadioButton::clicked, [this] { ChooseNewName(controls_); });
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
        OnControlEvent(option, &QRadioButton::clicked, {});
    for (QLineEdit* field : {c.SourcePathField, c.TargetPathField, c.WidthField, c.HeightField,
                             c.PrefixField, c.SuffixField})
        OnControlEvent(field, &QLineEdit::textEdited, {});
    OnControlEvent(c.CompressionSlider, &QSlider::valueChanged, {});
}

} // namespace bildorax
