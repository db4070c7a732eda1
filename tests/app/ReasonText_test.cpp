// SPDX-License-Identifier: GPL-3.0-or-later
// The reasons with numbers and names inside: each part is taken over where the sentence has its
// mark, so that a reason the catalogue does not translate (here, without a translator) comes out
// as the engine worded it, and one that is not of a pattern is left whole.

#include "ReasonText.h"

#include <gtest/gtest.h>

namespace bildorax {
namespace {

TEST(ReasonText, PatternedReasonsKeepEveryPartInPlace) {
    for (const char* reason :
         {"camera RAW file without its sensor data: 13662 bytes cannot hold 3516x2328 sensor "
          "pixels",
          "damaged: its AV1 data is 16384 x 16384 pixels where the file says 64 x 64",
          "damaged: its grid is 512 x 512 pixels where the file says 500 x 500",
          "larger than the pixel limit: its HEVC data is 70000 x 70000 pixels",
          "its AV1 data declares no readable picture size",
          "larger than the output format holds: 20000 x 2 pixels, at most 16383 a side",
          "damaged camera RAW file: Unsupported file format or not RAW file",
          // Not of any pattern: a part may not be empty, and the text must end as the pattern.
          "damaged: its  data is 1 x 1 pixels where the file says 2 x 2",
          "its AV1 data declares no readable picture size, twice"})
        EXPECT_EQ(ReasonText(reason).toStdString(), reason);
}

} // namespace
} // namespace bildorax
