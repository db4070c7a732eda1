// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One image's way through the run on the calling thread: load, resize when asked, write, release.

#include "ConversionPlan.h"
#include "OutputFolders.h"
#include "WatermarkCache.h"

namespace bildorax {

// Converts the image from outcome.SourcePath to outcome.OutputPath and fills in the rest of the
// outcome but its progress. A file that does not load, a resize the layer refuses (a side of 0
// or below, a size over its limit), an output folder that cannot be made or entered and a
// failed write all leave it unwritten, with the reason. A kept tree's folders come from
// `folders`, the watermark from `watermarks`.
void ConvertImage(const PlannedImage& image, const ConversionSettings& settings,
                  OutputFolders& folders, WatermarkCache& watermarks, ImageOutcome& outcome);

// True when the output exists and is not older than the source (to the nanosecond), so a run
// that skips existing outputs may skip the image. Fills in both sizes then.
bool OutputUpToDate(ImageOutcome& outcome);

} // namespace bildorax
