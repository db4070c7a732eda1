// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtPrompts.h"

#include "LocalPath.h"
#include "WindowText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>
#include <vector>

namespace bildorax {
namespace {

// Answers the Prompts interface with Qt widgets. The helpers turn the toolkit-neutral enums into
// Qt's, and the message box and folder dialog run in exec(), so their callers go on only after the
// user has answered. Message texts are converted as standard strings, while paths go through
// DecodePath and EncodePath.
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
    // Reached only by a value outside the enum. With no default label above, the compiler can warn
    // when a new BoxIcon lacks its case.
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

// The instruction goes above everything else in the toolkit's own dialog, where the eye starts;
// a native dialog would show it only in its title bar, cut to what fits there.
void ShowInstruction(QFileDialog& dialog, const QString& instruction) {
    // The cast gives null when the dialog has no grid layout; the dialog then appears without the
    // instruction.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr)
        return;
    struct Placed {
        QLayoutItem* Item;
        int Row, Column, Rows, Columns;
    };
    const int columns = grid->columnCount();
    std::vector<Placed> placed;
    // A grid layout cannot insert a row, so every item is taken out with its position and put back
    // one row lower: row 0 becomes row 1 and is free for the label. The position must be read
    // before takeAt(), which removes the item and moves the next one to index 0.
    while (grid->count() > 0) {
        Placed p{};
        grid->getItemPosition(0, &p.Row, &p.Column, &p.Rows, &p.Columns);
        p.Item = grid->takeAt(0);
        placed.push_back(p);
    }
    // takeAt() left the items to us and addItem() gives them back to the grid. This waits until
    // the grid is empty, or the loop above would never end.
    for (const Placed& p : placed)
        grid->addItem(p.Item, p.Row + 1, p.Column, p.Rows, p.Columns);
    auto* label = new QLabel(instruction, &dialog);
    label->setObjectName("FolderInstruction");
    label->setWordWrap(true);
    grid->addWidget(label, 0, 0, 1, columns);
}

} // namespace

BoxAnswer QtPrompts::showMessage(const MessageRequest& request) {
    const bool yesNo = request.Buttons == BoxButtons::YesNo;
    QMessageBox box(QtIcon(request.Icon), QString::fromStdString(request.Title),
                    QString::fromStdString(request.Text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    QApplication::activeWindow());
    // With automatic detection, a text that looks like HTML would be rendered as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QtButton(request.Default));
    const int pressed = box.exec();
    // An OK box has one answer, however it was closed.
    if (!yesNo)
        return BoxAnswer::Ok;
    return pressed == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

void QtPrompts::beep() {
    QApplication::beep();
}

std::string QtPrompts::chooseFolder(const std::string& instruction, const std::string& start) {
    const QString text = QString::fromStdString(instruction);
    QFileDialog dialog(QApplication::activeWindow(), WindowText::tr(ProgramTitle));
    dialog.setWindowModality(Qt::ApplicationModal);
    // ShowInstruction needs the widget dialog and its layout, so this has to be set before it is
    // called.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Without a folder of its own the request starts at home, not wherever the program was
    // started from.
    dialog.setDirectory(start.empty() ? QDir::homePath() : DecodePath(start));
    ShowInstruction(dialog, text);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    std::string folder = EncodePath(dialog.selectedFiles().constFirst());
    // Adds the slash only where it is missing: "/pics" becomes "/pics/", while the root "/" stays
    // as it is.
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
    return folder;
}

void QtPrompts::openWithDesktop(const std::string& path) {
    // A relative path would give a relative URL, so it is first resolved against the current
    // folder.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(DecodePath(path)).absoluteFilePath()));
}

} // namespace bildorax
