// SPDX-License-Identifier: GPL-3.0-or-later
// Window tests run on Qt's offscreen platform unless another one is asked for.

#include "codec/layer/ImageLayer.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bildorax::InitImageLayer();
    return RUN_ALL_TESTS();
}
