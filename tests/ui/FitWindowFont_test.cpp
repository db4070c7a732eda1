// SPDX-License-Identifier: GPL-3.0-or-later
// No clipped texts: the windows pick a font size at which every fixed-width text fits its box.

#include "UiFixture.h"
#include "ui/FitWindowFont.h"
#include "ui/WaitWindow.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace bildorax::test {
namespace {

// Builds small windows with one text in a fixed box, and the program's own windows, and checks the
// font FitWindowFont leaves them with. The three cases are a text that fits already, one that fits
// at a smaller size, and one that needs a wider window. AllTextsFit is the measure for the last
// two and for the real windows.
TEST(FitWindowFont, KeepsTheDesktopSizeWhenEverythingFits) {
    QWidget window;
    auto* label = new QLabel("mittel", &window);
    label->setGeometry(0, 0, 400, 20);
    const double desktop = QFontInfo(window.font()).pointSizeF();
    FitWindowFont(window);
    EXPECT_DOUBLE_EQ(QFontInfo(window.font()).pointSizeF(), desktop);
}

TEST(FitWindowFont, ShrinksUntilTheNarrowestBoxFits) {
    QWidget window;
    QFont big = window.font();
    big.setPointSizeF(20);
    window.setFont(big);
    auto* label = new QLabel("neue Breite:", &window);
    label->setGeometry(0, 0, 60, 20);
    // Makes sure that the text is too wide at 20 points, or the test would pass without any
    // shrinking.
    ASSERT_FALSE(AllTextsFit(window));
    FitWindowFont(window);
    EXPECT_TRUE(AllTextsFit(window));
    EXPECT_LT(window.font().pointSizeF(), 20);
}

// When even the smallest size is too wide, the window widens until the text fits.
TEST(FitWindowFont, WidensTheWindowWhenNoSizeFits) {
    QWidget window;
    window.resize(200, 100);
    auto* button = new QPushButton(QString(60, 'W'), &window);
    // The button's width follows the window's, so widening gives the text room. At first 60
    // letters share 180 pixels, 3 for each.
    const auto place = [button](QSize size) { button->setGeometry(0, 0, size.width() - 20, 25); };
    place(window.size());
    FitWindowFont(window, place);
    EXPECT_TRUE(AllTextsFit(window));
    EXPECT_GT(window.width(), 200);
}

class NoClippedTexts : public MainWindowTest {};

TEST_F(NoClippedTexts, InTheMainWindowInEveryMode) {
    MakeWindow("/bilder/", "/bilder/");
    EXPECT_TRUE(AllTextsFit(*window_));
    Click(Controls().NewNameOption);
    EXPECT_TRUE(AllTextsFit(*window_));
}

TEST_F(NoClippedTexts, InTheWaitWindowAtFullProgress) {
    MakeWindow();
    AppState state;
    state.WorkerHandle.Start();
    // 1000 permille reads as "100.0%", one digit longer than "99.9%", so the caption is tested at
    // its longest.
    state.ProgressPermille.store(1000);
    for (const WaitMode mode : {WaitMode::Status, WaitMode::Progress}) {
        WaitWindow wait("Bilder werden erstellt...", mode, state, prompts_, window_->font(),
                        std::chrono::steady_clock::now);
        wait.Tick();
        EXPECT_TRUE(AllTextsFit(wait));
        if (mode == WaitMode::Progress) {
            EXPECT_EQ(wait.findChild<QLabel*>("WaitCaptionLabel")->text(),
                      "Bilder werden erstellt... (100.0%)");
        }
    }
}

} // namespace
} // namespace bildorax::test
