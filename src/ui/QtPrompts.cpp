#include "QtPrompts.h"

#include "LocalPath.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>

namespace bildorax {
namespace {

QMessageBox::Icon QtIcon(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Question:
        return QMessageBox::Question;
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    case BoxIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton QtButton(BoxAnswer answer) {
    switch (answer) {
    case BoxAnswer::Yes:
        return QMessageBox::Yes;
    case BoxAnswer::No:
        return QMessageBox::No;
    case BoxAnswer::Ok:
        return QMessageBox::Ok;
    }
    return QMessageBox::NoButton;
}

// The toolkit's own dialog has room for the instruction under its controls; a native dialog
// shows only the title.
void ShowInstruction(QFileDialog& dialog, const QString& instruction) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr)
        return;
    auto* label = new QLabel(instruction, &dialog);
    label->setWordWrap(true);
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

BoxAnswer QtPrompts::showMessage(const MessageRequest& request) {
    const bool yesNo = request.Buttons == BoxButtons::YesNo;
    QMessageBox box(QtIcon(request.Icon), QString::fromStdString(request.Title),
                    QString::fromStdString(request.Text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QtButton(request.Default));
    const int pressed = box.exec();
    if (!yesNo)
        return BoxAnswer::Ok;
    return pressed == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

void QtPrompts::beep() {
    QApplication::beep();
}

std::string QtPrompts::chooseFolder(const std::string& instruction, const std::string& start) {
    const QString text = QString::fromStdString(instruction);
    QFileDialog dialog(QApplication::activeWindow(), text);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!start.empty())
        dialog.setDirectory(DecodePath(start));
    ShowInstruction(dialog, text);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    std::string folder = EncodePath(dialog.selectedFiles().constFirst());
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
    return folder;
}

void QtPrompts::openWithDesktop(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(DecodePath(path)).absoluteFilePath()));
}

} // namespace bildorax
