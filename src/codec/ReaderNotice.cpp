/*
 * Prints one line to standard output and adds its line end.
 */
#include "ReaderNotice.h"

#include <cstdio>

namespace bildorax {

void ReaderNotice(const std::string& line) {
    std::printf("%s\n", line.c_str());
}

} // namespace bildorax
