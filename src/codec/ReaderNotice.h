#pragma once
// The lines a reader prints about a file (the TIFF reader's size and compression), on standard
// output as they come.

#include <string>

namespace bildorax {

// One line, without its line end.
void ReaderNotice(const std::string& line);

} // namespace bildorax
