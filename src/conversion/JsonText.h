// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text as a JSON string. Paths are bytes, not always UTF-8: valid UTF-8 is written as it is, and
// every byte that is not part of valid UTF-8 becomes the escape \udcXX (XX the byte, 80 to FF),
// the lone low surrogate that Python's "surrogateescape" uses, so
// os.fsencode(json.loads(line)["source"]) gives back the exact bytes.

#include <string>
#include <string_view>

namespace bildorax {

// The quoted JSON string of `text`; quotes, backslashes and control bytes escaped.
std::string JsonString(std::string_view text);

} // namespace bildorax
