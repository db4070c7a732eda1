// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListHandlers.h"

#include "ImageList.h"
#include "MainControls.h"

#include <QListWidget>

namespace bildorax {
namespace {

// The row of the list's selected entry, or -1 when none is selected.
int SelectedRow(const QListWidget& list) {
    // The lists are created with single selection, so the first selected item is the only one.
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.constFirst());
}

} // namespace

void AddClickedImage(MainControls& controls) {
    const int row = SelectedRow(*controls.AvailableList);
    if (row < 0)
        return;
    const std::string entry = EntryAt(*controls.AvailableList, row);
    if (!ContainsEntry(*controls.SelectedList, entry))
        AppendEntry(*controls.SelectedList, entry);
}

void RemoveClickedImage(MainControls& controls) {
    const int row = SelectedRow(*controls.SelectedList);
    // takeItem() removes the item from the list and leaves its ownership to the caller, so it is
    // deleted here.
    if (row >= 0)
        delete controls.SelectedList->takeItem(row);
}

void AddAllImages(MainControls& controls) {
    const std::vector<std::string> available = Entries(*controls.AvailableList);
    // The comparison includes the order, so the same entries in another sequence are copied again.
    // Returning early keeps the selection and scroll position, which clearing would lose.
    if (available == Entries(*controls.SelectedList))
        return;
    controls.SelectedList->clear();
    for (const std::string& entry : available)
        AppendEntry(*controls.SelectedList, entry);
}

void RemoveAllImages(MainControls& controls) {
    controls.SelectedList->clear();
}

} // namespace bildorax
