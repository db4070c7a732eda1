// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine words why an image failed in English, for the report and the tests; the command
// line shows each reason in the run's language.

#include <QString>
#include <string_view>

namespace bildorax {

// `reason` translated; a reason the catalogue does not know (a system's error text) as it is.
QString ReasonText(std::string_view reason);

} // namespace bildorax
