// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageList.h"

#include "LocalPath.h"

#include <QListWidget>

namespace bildorax {

// Stores each path twice in its row, as decoded text to show and as raw bytes under Qt::UserRole,
// and reads, collects and compares entries through EntryAt by the bytes alone.
void AppendEntry(QListWidget& list, const std::string& entry) {
    auto* item = new QListWidgetItem(DecodePath(entry));
    item->setData(Qt::UserRole, QByteArray::fromStdString(entry));
    list.addItem(item);
}

// The row must lie in the list: item() returns null outside it, and the result is dereferenced
// here.
std::string EntryAt(const QListWidget& list, int row) {
    return list.item(row)->data(Qt::UserRole).toByteArray().toStdString();
}

std::vector<std::string> Entries(const QListWidget& list) {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(list.count()));
    for (int row = 0; row < list.count(); ++row)
        entries.push_back(EntryAt(list, row));
    return entries;
}

bool ContainsEntry(const QListWidget& list, const std::string& entry) {
    for (int row = 0; row < list.count(); ++row)
        if (EntryAt(list, row) == entry)
            return true;
    return false;
}

} // namespace bildorax
