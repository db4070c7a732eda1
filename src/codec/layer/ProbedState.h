// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-thread state of a reader whose Probe leaves a `State` (with the `width` and `height`
// it delivers) for its Decode, and the entry points that only free it or tell its size.

#include <cstdint>
#include <memory>

namespace bildorax {

template <typename State> struct ProbedState {
    static inline thread_local std::unique_ptr<State> state;

    static void Release() { state.reset(); }
    static std::int32_t Width() { return state ? state->width : 0; }
    static std::int32_t Height() { return state ? state->height : 0; }
};

} // namespace bildorax
