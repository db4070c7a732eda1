// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moving image entries between the list of found images and the list of selected ones.

namespace bildorax {

struct MainControls;

// A double click in the found images: appends the entry just selected to the selected images
// unless it stands there already.
void AddClickedImage(MainControls& controls);
// A double click in the selected images: removes the selected entry.
void RemoveClickedImage(MainControls& controls);
// Makes the selected images a copy of the found ones, unless the two lists are equal already.
void AddAllImages(MainControls& controls);
void RemoveAllImages(MainControls& controls);

} // namespace bildorax
