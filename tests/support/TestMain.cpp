// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/ImageLayer.h"

#include <gtest/gtest.h>

// Sets up GoogleTest, then the image layer before any test runs.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    bildorax::InitImageLayer();
    return RUN_ALL_TESTS();
}
