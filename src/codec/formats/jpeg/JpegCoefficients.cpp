// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/jpeg/JpegCoefficients.h"

#include <cstdint>
#include <jerror.h>
#include <utility>

namespace bildorax {
namespace {

// libjpeg's way out of a failed call; its error manager does not return.
void Fail(j_common_ptr cinfo, J_MESSAGE_CODE code) {
    cinfo->err->msg_code = code;
    cinfo->err->error_exit(cinfo);
}

} // namespace

// Needs a created decompressor whose `mem` still holds libjpeg's own methods: the hooks forward to
// the copy in library_, so copying the hooks themselves would make them call each other endlessly.
// From here on client_data belongs to this object, which must stay in place while the decompressor
// uses it.
void JpegCoefficients::Attach(j_decompress_ptr cinfo) {
    GiveBack();
    count_ = 0;
    library_ = *cinfo->mem;
    cinfo->client_data = this;
    cinfo->mem->request_virt_barray = Request;
    cinfo->mem->realize_virt_arrays = Realize;
    cinfo->mem->access_virt_barray = Access;
    cinfo->mem->free_pool = FreePool;
    cinfo->mem->self_destruct = SelfDestruct;
}

JpegCoefficients& JpegCoefficients::Of(j_common_ptr cinfo) {
    return *static_cast<JpegCoefficients*>(cinfo->client_data);
}

// The handle libjpeg holds is really the address of an entry in arrays_, so it is only compared
// here; nullptr means that the array is libjpeg's own.
JpegCoefficients::Array* JpegCoefficients::Ours(jvirt_barray_ptr array) {
    for (std::size_t i = 0; i < count_; ++i)
        if (reinterpret_cast<jvirt_barray_ptr>(&arrays_[i]) == array)
            return &arrays_[i];
    return nullptr;
}

// The exchange empties block_ first, so no block is given back twice when FreePool and
// SelfDestruct both run.
void JpegCoefficients::GiveBack() {
    GiveBackPixelBlock(std::exchange(block_, {}));
}

// Arrays beyond one per component, which a decompressor never asks for, and arrays of a pool
// other than the image's are left to libjpeg.
jvirt_barray_ptr JpegCoefficients::Request(j_common_ptr cinfo, int pool, boolean zeroed,
                                           JDIMENSION blocksPerRow, JDIMENSION rowCount,
                                           JDIMENSION mostRowsAtOnce) {
    JpegCoefficients& self = Of(cinfo);
    if (pool != JPOOL_IMAGE || self.count_ == MAX_COMPONENTS || self.block_.bytes != nullptr)
        return self.library_.request_virt_barray(cinfo, pool, zeroed, blocksPerRow, rowCount,
                                                 mostRowsAtOnce);
    Array& array = self.arrays_[self.count_++];
    // `rows` stays null until Realize, which is how Access recognises a request that comes too
    // early.
    array = Array{nullptr, blocksPerRow, rowCount};
    return reinterpret_cast<jvirt_barray_ptr>(&array);
}

// All arrays in one block, zeroed, as libjpeg zeroes the arrays a decompressor asks for; held
// to the decompressor's memory limit as libjpeg's own arrays are.
void JpegCoefficients::Realize(j_common_ptr cinfo) {
    JpegCoefficients& self = Of(cinfo);
    // Comes before the early return, since arrays left to libjpeg need realizing even when none
    // are held here.
    self.library_.realize_virt_arrays(cinfo);
    if (self.count_ == 0 || self.block_.bytes != nullptr)
        return;
    std::uint64_t blocks = 0;
    for (std::size_t i = 0; i < self.count_; ++i)
        blocks += std::uint64_t{self.arrays_[i].blocksPerRow} * self.arrays_[i].rowCount;
    // With 16-bit coefficients a block takes 128 bytes: arrays of 240x136, 120x68 and 120x68
    // blocks make 48960 blocks, or 6266880 bytes.
    const std::uint64_t bytes = blocks * sizeof(JBLOCK);
    if (bytes == 0 || bytes > static_cast<std::uint64_t>(cinfo->mem->max_memory_to_use))
        return Fail(cinfo, JERR_OUT_OF_MEMORY);
    // Stored in the object at once, so that FreePool or SelfDestruct can still return it if
    // alloc_small below fails.
    self.block_ = TakePixelBlock(static_cast<std::size_t>(bytes));
    if (self.block_.bytes == nullptr)
        return Fail(cinfo, JERR_OUT_OF_MEMORY);
    // `next` runs on across the arrays: after one of 240x136 blocks, the following array starts at
    // block 32640.
    auto* next = reinterpret_cast<JBLOCKROW>(self.block_.bytes);
    for (std::size_t i = 0; i < self.count_; ++i) {
        Array& array = self.arrays_[i];
        array.rows = static_cast<JBLOCKARRAY>(self.library_.alloc_small(
            cinfo, JPOOL_IMAGE, sizeof(JBLOCKROW) * std::size_t{array.rowCount}));
        for (JDIMENSION row = 0; row < array.rowCount; ++row, next += array.blocksPerRow)
            array.rows[row] = next;
    }
}

JBLOCKARRAY JpegCoefficients::Access(j_common_ptr cinfo, jvirt_barray_ptr ptr, JDIMENSION firstRow,
                                     JDIMENSION rowCount, boolean writable) {
    JpegCoefficients& self = Of(cinfo);
    const Array* array = self.Ours(ptr);
    if (array == nullptr)
        return self.library_.access_virt_barray(cinfo, ptr, firstRow, rowCount, writable);
    // The sum is taken in 64 bits so it cannot wrap; of 136 rows, 6 from row 130 pass and 6 from
    // row 131 fail.
    if (array->rows == nullptr || std::uint64_t{firstRow} + rowCount > array->rowCount) {
        Fail(cinfo, JERR_BAD_VIRTUAL_ACCESS);
        return nullptr;
    }
    return array->rows + firstRow;
}

void JpegCoefficients::FreePool(j_common_ptr cinfo, int pool) {
    JpegCoefficients& self = Of(cinfo);
    if (pool == JPOOL_IMAGE) {
        // The block is outside libjpeg's pools, so its free_pool would not return it; resetting
        // count_ lets the next image fill arrays_ from the start.
        self.GiveBack();
        self.count_ = 0;
    }
    self.library_.free_pool(cinfo, pool);
}

void JpegCoefficients::SelfDestruct(j_common_ptr cinfo) {
    JpegCoefficients& self = Of(cinfo);
    self.GiveBack();
    self.count_ = 0;
    // Last, because it frees cinfo->mem along with the pools; the copy in library_ is still there
    // to call it through.
    self.library_.self_destruct(cinfo);
}

} // namespace bildorax
