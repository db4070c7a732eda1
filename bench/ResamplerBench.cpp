// SPDX-License-Identifier: GPL-3.0-or-later
// Times the resampler single-threaded on a photo read through the layer: the median processor
// time and the median wall time of RUNS runs per target size, one tab-separated row per case.
// Processor time is the figure to compare on a machine busy with other work; wall time there
// mostly measures the waiting.
//
//   bildorax-resampler-bench PHOTO [RUNS]

#include "BenchTools.h"
#include "codec/layer/ImageLayer.h"
#include "codec/layer/ImageStore.h"
#include "codec/pixels/Resampler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace bildorax;
using bench::Fail;

bench::Timing TimeResample(const PixelBuffer& photo, std::int32_t width, std::int32_t height,
                           int runs) {
    PixelBuffer target = PixelBuffer::Allocate(width, height);
    if (!target)
        Fail("no memory for the resized picture");
    const ConstPixelRows from{photo.data(), photo.width(), photo.height(), photo.stride()};
    const PixelRows to{target.data(), width, height, target.stride()};
    return bench::MedianTiming(runs, [&] {
        if (!Resample(from, to))
            Fail("no memory for the resampler");
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3)
        Fail("usage: bildorax-resampler-bench PHOTO [RUNS]");
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 11;
    InitImageLayer();
    const Image image = ReadImageFile(argv[1]);
    if (image == 0)
        Fail(std::string("cannot read ") + argv[1]);
    const PixelBuffer& photo = LookupImage(image)->pixels;
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t height;
    };
    const Case cases[] = {
        {"50% x 50%", photo.width() / 2, photo.height() / 2},
        {"50% x 100%", photo.width() / 2, photo.height()},
        {"640 x 480", 640, 480},
        {"200% x 200%", photo.width() * 2, photo.height() * 2},
    };
    std::printf("case\tsource\ttarget\tprocessor ms\twall ms\n");
    for (const Case& c : cases) {
        const bench::Timing timing = TimeResample(photo, c.width, c.height, runs);
        std::printf("%s\t%dx%d\t%dx%d\t%.2f\t%.2f\n", c.name, photo.width(), photo.height(),
                    c.width, c.height, timing.processor, timing.wall);
    }
    return 0;
}
