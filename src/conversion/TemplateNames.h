// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of a run whose outputs are named by a template, worked out before the run is
// planned, so that the plan sees every name (and every collision) and a dry run shows them.

#include "ConversionRun.h"

#include <span>

namespace bildorax {

// Fills in TemplateNames, for every entry of the pass's first output, of each output whose
// Naming is NamingMode::Template. Where a template names the picture's size, date or camera,
// each source's header is read (ReadImageFacts) as that output reads it, once for all outputs
// that read it alike, on the first output's Jobs threads; a source that does not read gets
// "unknown" there, and fails when it is converted. {date} is EXIF DateTimeOriginal, else the
// file's modification time in local time.
void FillTemplateNames(std::span<ConversionSettings> pass, const FormatTable& table);

} // namespace bildorax
