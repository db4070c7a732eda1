// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderFixtures.h"

#include <atomic>
#include <thread>

namespace bildorax::test {
namespace {

// Readers keep their state per thread, so threads reading different files side by side each get
// their own file's pixels.
TEST(ConcurrentDecoding, ThreadsReadingAtOnceEachGetTheirOwnPixels) {
    std::vector<PixelReference> references;
    for (const char* folder : {"bmp", "tga"})
        for (PixelReference reference : LoadPixelReferences(folder)) {
            reference.file = std::string(folder) + "/" + reference.file;
            references.push_back(reference);
        }
    ASSERT_FALSE(references.empty());

    constexpr int Threads = 4;
    constexpr int Rounds = 3;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            InitImageRegistry();
            for (std::size_t i = 0; i < Rounds * references.size(); ++i) {
                // Each thread walks the files from a different start, so different formats meet.
                const PixelReference& r = references[(i + t * 7) % references.size()];
                const Image image = ReadImageFile(TestDataPath(r.file).c_str());
                if (image == 0 || CurrentImageWidth() != r.width ||
                    CurrentImageHeight() != r.height || PixelChecksum(image) != r.crc)
                    ++mismatches;
                ReleaseImage(image);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
} // namespace bildorax::test
