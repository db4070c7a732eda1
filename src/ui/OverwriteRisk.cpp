// SPDX-License-Identifier: GPL-3.0-or-later
#include "OverwriteRisk.h"

#include "AppState.h"
#include "MainControls.h"

#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <system_error>

namespace bildorax {

// Compares the two folders first and looks at the naming only when they are the same. Equal texts
// match without touching the file system, so they count as one folder even if it does not exist.
bool SameFolder(const std::string& first, const std::string& second) {
    if (first == second)
        return true;
    std::error_code error;
    const bool same = std::filesystem::equivalent(first, second, error);
    // equivalent() sets the error when it cannot compare the paths, for instance when neither
    // exists; they then count as different folders.
    return !error && same;
}

bool OverwriteRisk(const MainControls& controls, const AppState& state) {
    if (!SameFolder(state.SourceDirectory, state.TargetDirectory))
        return false;
    if (controls.KeepNameOption->isChecked())
        return true;
    return controls.AppendTextOption->isChecked() && controls.PrefixField->text().isEmpty() &&
           controls.SuffixField->text().isEmpty();
}

} // namespace bildorax
