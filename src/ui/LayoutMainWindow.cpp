// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayoutMainWindow.h"

#include "MainControls.h"
#include "NumberGap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QSlider>

namespace bildorax {
namespace {

// The source and target blocks: frames, path fields, lists, type rows and the list buttons.
void PlaceLists(MainControls& c, int half, int h) {
    // At a client of 500 x 400, half is 250: the left frame spans x 10 to 240 and the right one
    // 260 to 490, both y 1 to 216.
    c.AvailableFrame->setGeometry(10, 1, half - 20, h - 185);
    c.SelectedFrame->setGeometry(half + 10, 1, half - 20, h - 185);
    c.SourcePathField->setGeometry(14, 19, half - 48, 20);
    c.TargetPathField->setGeometry(half + 14, 19, half - 48, 20);
    // The button begins where the path field ends: with half 250 the field runs from 14 to 216 and
    // the button from 216 to 236, which is also the list's right edge.
    c.SourceBrowseButton->setGeometry(half - 34, 18, 20, 22);
    c.TargetBrowseButton->setGeometry(2 * half - 34, 18, 20, 22);
    // The lists absorb a change in height, as the rows below hang from the bottom edge; at the
    // minimum height of 300 they keep 20 pixels.
    c.AvailableList->setGeometry(14, 41, half - 28, h - 280);
    c.SelectedList->setGeometry(half + 14, 41, half - 28, h - 280);
    c.SourceTypeLabel->setGeometry(14, h - 235, 60, 20);
    c.TargetFormatLabel->setGeometry(half + 14, h - 235, 60, 20);
    c.SourceTypeCombo->setGeometry(74, h - 237, half - 88, 20);
    c.TargetFormatCombo->setGeometry(half + 74, h - 237, half - 88, 20);
    c.AddAllButton->setGeometry(35, h - 212, half - 70, 23);
    c.RemoveAllButton->setGeometry(half + 35, h - 212, half - 70, 23);
}

// The left column's bottom: the resize options, the subfolder switch and the two buttons.
void PlaceResizeAndButtons(MainControls& c, int half, int quarter, int h) {
    c.ResizeFrame->setGeometry(10, h - 177, half - 20, 100);
    // Lies across the frame's top line, starting three pixels above the frame, where a title would
    // stand.
    c.ResizeCheck->setGeometry(25, h - 180, 99, 20);
    c.AbsoluteOption->setGeometry(45, h - 158, 150, 20);
    c.RelativeOption->setGeometry(45, h - 138, 150, 20);
    c.WidthLabel->setGeometry(19, h - 108, 60, 20);
    c.HeightLabel->setGeometry(129, h - 108, 60, 20);
    c.WidthField->setGeometry(79, h - 110, 44, 20);
    c.HeightField->setGeometry(189, h - 110, 44, 20);
    c.SubfolderCheck->setGeometry(quarter - 100, h - 75, 200, 20);
    c.StartButton->setGeometry(quarter - 100, h - 55, 200, 25);
    c.ExitButton->setGeometry(quarter - 100, h - 30, 200, 25);
}

// The right column's bottom: the JPEG compression and the file naming.
void PlaceCompressionAndNaming(MainControls& c, int half, int col, int h, int gap) {
    c.CompressionFrame->setGeometry(half + 10, h - 176, half - 20, 60);
    c.CompressionSlider->setGeometry(half + 18, h - 161, half - 40, 20);
    c.StrongLabel->setGeometry(half + 18, h - 141, 30, 20);
    // Centred under the slider: with half 250 and col 105 the slider runs from 268 to 478 and this
    // label from 361 to 385, both around 373.
    c.MediumLabel->setGeometry(half + 6 + col, h - 141, 24, 20);
    c.LightLabel->setGeometry(2 * half - 42, h - 141, 26, 20);
    c.NamingFrame->setGeometry(half + 10, h - 116, half - 20, 105);
    c.KeepNameOption->setGeometry(half + 18, h - 101, half - 40, 20);
    c.AppendTextOption->setGeometry(half + 18, h - 81, half - 40, 20);
    c.NewNameOption->setGeometry(half + 18, h - 61, half - 40, 20);
    // Each field gives up gap pixels at its inner end, which opens 2 * gap for the number label
    // between them; the outer ends stay put.
    c.PrefixField->setGeometry(half + 18, h - 41, col - gap, 20);
    c.SuffixField->setGeometry(half + 18 + col + gap, h - 41, col - gap, 20);
    c.NumberLabel->setGeometry(half + 12 + col, h - 39, 12, 20);
}

} // namespace

void LayoutMainWindow(MainControls& controls, const QSize& client) {
    const int w = client.width();
    const int h = client.height();
    // Integer division: a width of 501 still gives 250, and the odd pixel stays free at the right
    // edge.
    const int half = w / 2;
    const int quarter = w / 4;
    const int col = (half - 40) / 2;
    // Taken from the controls themselves, so a resize needs no separate record of the naming mode.
    const int gap = NumberGapOpen(controls) ? NumberGap : 0;
    PlaceLists(controls, half, h);
    PlaceResizeAndButtons(controls, half, quarter, h);
    PlaceCompressionAndNaming(controls, half, col, h, gap);
}

} // namespace bildorax
