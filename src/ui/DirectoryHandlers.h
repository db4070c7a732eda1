#pragma once
// The two "..." buttons: a new source folder is searched at once, a new target folder is only
// shown.

namespace bildorax {

class MainWindow;

inline constexpr const char* FolderRequestText = "Bitte einen Ortner auswählen:";

void ChooseSourceDirectory(MainWindow& window);
void ChooseTargetDirectory(MainWindow& window);

} // namespace bildorax
