// SPDX-License-Identifier: GPL-3.0-or-later
// Moving images between the two lists with double clicks, the keyboard and the two list buttons.

#include "UiFixture.h"
#include "ui/ImageList.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace bildorax::test {
namespace {

using Entries_ = std::vector<std::string>;

class ListHandlers : public MainWindowTest {
protected:
    void SetUp() override { MakeWindow("/bilder/", "/ziel/"); }
    Entries_ Selected() { return Entries(*Controls().SelectedList); }
};

TEST_F(ListHandlers, DoubleClickAddsAnImageOnlyOnce) {
    FillList(Controls().AvailableList, {"a.jpg", "A.jpg", "Urlaub/b.png"});
    DoubleClickRow(Controls().AvailableList, 0);
    DoubleClickRow(Controls().AvailableList, 2);
    DoubleClickRow(Controls().AvailableList, 0);
    EXPECT_EQ(Selected(), (Entries_{"a.jpg", "Urlaub/b.png"}));
    // Names differing in case are different files.
    DoubleClickRow(Controls().AvailableList, 1);
    EXPECT_EQ(Selected(), (Entries_{"a.jpg", "Urlaub/b.png", "A.jpg"}));
}

TEST_F(ListHandlers, DoubleClickRemovesTheClickedImage) {
    FillList(Controls().SelectedList, {"a.jpg", "b.jpg", "c.jpg"});
    DoubleClickRow(Controls().SelectedList, 1);
    EXPECT_EQ(Selected(), (Entries_{"a.jpg", "c.jpg"}));
    DoubleClickRow(Controls().SelectedList, 1);
    EXPECT_EQ(Selected(), (Entries_{"a.jpg"}));
}

// Return and Enter on the current entry do what a double click does; Delete drops a selected
// image, but never takes anything out of the found images.
TEST_F(ListHandlers, KeysActLikeDoubleClicks) {
    QListWidget* available = Controls().AvailableList;
    QListWidget* selected = Controls().SelectedList;
    FillList(available, {"a.jpg", "b.jpg", "c.jpg"});
    available->setCurrentRow(0);
    QTest::keyClick(available, Qt::Key_Return);
    QTest::keyClick(available, Qt::Key_Down);
    QTest::keyClick(available, Qt::Key_Down);
    QTest::keyClick(available, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(available, Qt::Key_Delete);
    EXPECT_EQ(Selected(), (Entries_{"a.jpg", "c.jpg"}));
    EXPECT_EQ(available->count(), 3);

    selected->setCurrentRow(1);
    QTest::keyClick(selected, Qt::Key_Delete);
    EXPECT_EQ(Selected(), (Entries_{"a.jpg"}));
    selected->setCurrentRow(0);
    QTest::keyClick(selected, Qt::Key_Return);
    EXPECT_TRUE(Selected().empty());
}

// A file name that is not valid UTF-8 goes into the conversion exactly as the disk has it.
TEST_F(ListHandlers, NamesKeepTheirBytes) {
    const std::string latin1 = "Gr\xF6\xDF"
                               "e.jpg";
    FillList(Controls().AvailableList, {latin1});
    DoubleClickRow(Controls().AvailableList, 0);
    DoubleClickRow(Controls().AvailableList, 0);
    EXPECT_EQ(Selected(), (Entries_{latin1}));
}

struct AddAllCase {
    Entries_ Available;
    Entries_ SelectedBefore;
    Entries_ SelectedAfter;
};

TEST_F(ListHandlers, AddAllMakesTheSelectionACopyOfTheFoundImages) {
    const AddAllCase cases[] = {
        {{"a.jpg", "b.jpg", "c.jpg"}, {}, {"a.jpg", "b.jpg", "c.jpg"}},
        // An image only in the selection is dropped.
        {{"a.jpg", "b.jpg"}, {"x.jpg"}, {"a.jpg", "b.jpg"}},
        {{"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}},
        // Equal counts but other entries or another order still give a copy.
        {{"a.jpg", "b.jpg"}, {"x.jpg", "y.jpg"}, {"a.jpg", "b.jpg"}},
        {{"a.jpg", "b.jpg"}, {"b.jpg", "a.jpg"}, {"a.jpg", "b.jpg"}},
        {{}, {"x.jpg"}, {}},
    };
    for (const AddAllCase& c : cases) {
        FillList(Controls().AvailableList, c.Available);
        FillList(Controls().SelectedList, c.SelectedBefore);
        Click(Controls().AddAllButton);
        EXPECT_EQ(Selected(), c.SelectedAfter)
            << c.Available.size() << " found, " << c.SelectedBefore.size() << " selected";
    }
}

TEST_F(ListHandlers, RemoveAllEmptiesTheSelection) {
    FillList(Controls().AvailableList, {"a.jpg"});
    FillList(Controls().SelectedList, {"a.jpg", "b.jpg"});
    Click(Controls().RemoveAllButton);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Controls().AvailableList->count(), 1);
}

} // namespace
} // namespace bildorax::test
