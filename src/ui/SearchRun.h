// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's side of the image search: the search runs on the worker under the wait window,
// found entries reach the list by queued calls, and the count message is shown on the GUI thread
// while the worker waits for it.

namespace bildorax {

class MainWindow;

// Empties the found images and searches the source folder with the chosen type and subfolder
// switch. Returns when the run's token is cleared (the search ended or was cancelled) without
// waiting for the worker; a cancelled worker's last entries and its count message follow.
void RunSearch(MainWindow& window);
// Hides the window, searches, shows it again restored and enables "alle Bilder hinzufügen"
// exactly when something was found.
void SearchWithWindowHidden(MainWindow& window);
// After a change of the subfolder switch: offers a new search and runs it on Yes.
void OfferNewSearch(MainWindow& window);

} // namespace bildorax
