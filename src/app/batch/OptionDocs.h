// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The completion scripts and the man page of bildorax-batch, made from the option table when the
// program is built, so that they know every option it has.

#include <string>
#include <string_view>

namespace bildorax {

// The completion script for `shell` (bash, zsh or fish); empty for another shell.
std::string CompletionScript(std::string_view shell);

// The man page in the run's language, in roff.
std::string ManPage();

} // namespace bildorax
