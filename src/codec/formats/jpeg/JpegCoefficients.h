// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The coefficient arrays of a JPEG file of several scans: libjpeg keeps every coefficient of the
// image while it reads the scans, as much memory as the decoded picture. From libjpeg's own
// allocator they are fresh memory, to be faulted in, for every thread that meets such a file
// (each thread allocates from a heap of its own); taken from the layer's pixel blocks they are
// the memory any thread's last image left.

#include "codec/layer/PixelMemory.h"

#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

namespace bildorax {

class JpegCoefficients {
public:
    JpegCoefficients() = default;
    JpegCoefficients(const JpegCoefficients&) = delete;
    JpegCoefficients& operator=(const JpegCoefficients&) = delete;

    // Takes over the coefficient arrays of a decompressor just created, until it is destroyed;
    // the decompressor's client_data points here from now on.
    void Attach(j_decompress_ptr cinfo);

private:
    struct Array {
        JBLOCKARRAY rows = nullptr; // null until realized
        JDIMENSION blocksPerRow = 0;
        JDIMENSION rowCount = 0;
    };

    static JpegCoefficients& Of(j_common_ptr cinfo);
    static jvirt_barray_ptr Request(j_common_ptr cinfo, int pool, boolean zeroed,
                                    JDIMENSION blocksPerRow, JDIMENSION rowCount,
                                    JDIMENSION mostRowsAtOnce);
    static void Realize(j_common_ptr cinfo);
    static JBLOCKARRAY Access(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION firstRow,
                              JDIMENSION rowCount, boolean writable);
    static void FreePool(j_common_ptr cinfo, int pool);
    static void SelfDestruct(j_common_ptr cinfo);

    Array* Ours(jvirt_barray_ptr array);
    void GiveBack();

    jpeg_memory_mgr library_{}; // libjpeg's own methods, for everything else
    Array arrays_[MAX_COMPONENTS];
    std::size_t count_ = 0;
    PixelBlock block_; // all arrays' coefficients, once realized
};

} // namespace bildorax
