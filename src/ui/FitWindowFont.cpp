// SPDX-License-Identifier: GPL-3.0-or-later
#include "FitWindowFont.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <array>

namespace bildorax {
namespace {

constexpr double SmallestPointSize = 6.0;
constexpr double PointSizeStep = 0.5;
// Normal width first, then the condensed face most desktop families have.
constexpr std::array<int, 2> Stretches = {QFont::Unstretched, QFont::SemiCondensed};
// A push button's frame and a group box's title indent take this much of their width.
constexpr int ButtonFrame = 4;
constexpr int TitleIndent = 20;
constexpr int GrowthStep = 10;
constexpr int MaximumGrowth = 4096; // without a screen to measure

// The room a check box or an option leaves for its text beside the indicator.
int IndicatorTextRoom(const QAbstractButton& button, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(contents, &option, &button).width();
}

bool TextFits(const QWidget& control) {
    const QFontMetrics metrics = control.fontMetrics();
    // A line taller than its box loses its top and bottom, however wide the box is.
    if (!qobject_cast<const QGroupBox*>(&control) && metrics.height() > control.height())
        return false;
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return metrics.horizontalAdvance(label->text()) <= label->width();
    if (const auto* check = qobject_cast<const QCheckBox*>(&control))
        return metrics.horizontalAdvance(check->text()) <=
               IndicatorTextRoom(*check, QStyle::SE_CheckBoxContents);
    if (const auto* option = qobject_cast<const QRadioButton*>(&control))
        return metrics.horizontalAdvance(option->text()) <=
               IndicatorTextRoom(*option, QStyle::SE_RadioButtonContents);
    if (const auto* button = qobject_cast<const QPushButton*>(&control))
        return metrics.horizontalAdvance(button->text()) <= button->width() - ButtonFrame;
    if (const auto* frame = qobject_cast<const QGroupBox*>(&control))
        return frame->title().isEmpty() ||
               metrics.horizontalAdvance(frame->title()) <= frame->width() - TitleIndent;
    return true;
}

} // namespace

bool AllTextsFit(const QWidget& window) {
    const auto children = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* child : children)
        if (!TextFits(*child))
            return false;
    return true;
}

void FitWindowFont(QWidget& window, const std::function<void(QSize)>& relayout) {
    QFont font = window.font();
    const double desktopSize = QFontInfo(font).pointSizeF();
    for (double size = desktopSize; size >= SmallestPointSize; size -= PointSizeStep) {
        for (int stretch : Stretches) {
            font.setPointSizeF(size);
            font.setStretch(stretch);
            window.setFont(font);
            if (AllTextsFit(window))
                return;
        }
    }
    if (!relayout)
        return;
    // Even the smallest readable font is too wide: the window grows until the texts fit, as far
    // as the screen allows, rather than cutting them.
    const QScreen* screen = window.screen();
    const int widest = screen != nullptr ? screen->availableGeometry().width() : MaximumGrowth;
    QSize size = window.size();
    while (!AllTextsFit(window) && size.width() + GrowthStep <= widest) {
        size.rwidth() += GrowthStep;
        window.resize(size);
        relayout(size);
    }
}

} // namespace bildorax
