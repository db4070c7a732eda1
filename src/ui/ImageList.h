// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two image lists hold paths relative to the source folder. Each entry keeps the file
// system's bytes beside the text it shows, so a name in any encoding comes back out unchanged.

#include <string>
#include <vector>

class QListWidget;

namespace bildorax {

void AppendEntry(QListWidget& list, const std::string& entry);
std::string EntryAt(const QListWidget& list, int row);
std::vector<std::string> Entries(const QListWidget& list);
// Compares byte for byte, with case.
bool ContainsEntry(const QListWidget& list, const std::string& entry);

} // namespace bildorax
