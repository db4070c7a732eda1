// SPDX-License-Identifier: GPL-3.0-or-later
// Times ReadImageFile on photos: the decode into an image plus one pass over its pixels, which
// any use of the picture makes and which keeps the decoded rows from going unread.
//
//   bildorax-reader-bench medians RUNS PHOTO...
//     the median processor time and the median wall time of RUNS reads per photo: one
//     tab-separated row per photo with its name, width, height and both medians in milliseconds
//     (between the TIFF reader's own lines).
//   bildorax-reader-bench once PHOTO...
//     reads each photo once and prints its pixel sum, as a command-line decoder would work, for
//     timing the whole program next to one.

#include "BenchTools.h"
#include "codec/layer/ImageLayer.h"
#include "codec/layer/ImageStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace bildorax;
using bench::Fail;

struct Decoded {
    std::int32_t width;
    std::int32_t height;
    std::uint64_t sum;
};

Decoded ReadAndSum(const std::string& photo) {
    const Image image = ReadImageFile(photo.c_str());
    if (image == 0)
        Fail("cannot read " + photo);
    const PixelBuffer& pixels = LookupImage(image)->pixels;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(pixels.width());
    std::uint64_t sum = 0;
    for (std::int32_t y = 0; y < pixels.height(); ++y) {
        const std::uint8_t* row = pixels.row(y);
        for (std::size_t i = 0; i < rowBytes; ++i)
            sum += row[i];
    }
    const Decoded decoded{pixels.width(), pixels.height(), sum};
    ReleaseImage(image);
    return decoded;
}

void PrintMedians(const std::string& photo, int runs) {
    const Decoded decoded = ReadAndSum(photo); // warm-up: page cache, allocator, libraries
    const bench::Timing timing = bench::MedianTiming(runs, [&] { ReadAndSum(photo); });
    std::printf("%s\t%d\t%d\t%.2f\t%.2f\n",
                std::filesystem::path(photo).filename().string().c_str(), decoded.width,
                decoded.height, timing.processor, timing.wall);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    InitImageLayer();
    if (args.size() >= 3 && args[0] == "medians") {
        const int runs = std::max(1, std::atoi(args[1].c_str()));
        for (std::size_t i = 2; i < args.size(); ++i)
            PrintMedians(args[i], runs);
    } else if (args.size() >= 2 && args[0] == "once") {
        for (std::size_t i = 1; i < args.size(); ++i)
            std::printf("%llu\n", static_cast<unsigned long long>(ReadAndSum(args[i]).sum));
    } else {
        Fail("usage: bildorax-reader-bench medians RUNS PHOTO... | once PHOTO...");
    }
    return 0;
}
