// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two engines the window drives. The program uses the real ones; tests put in their own to
// hold a run at a chosen point.

#include "conversion/ConversionRun.h"
#include "discovery/ImageSearch.h"

#include <cstdint>
#include <functional>

namespace bildorax {

using SearchEngine =
    std::function<std::int32_t(const SearchSettings&, const FormatTable&, const RunToken&,
                               RunToken::Token, const SearchCallbacks&)>;
using ConversionEngine =
    std::function<std::int32_t(const ConversionSettings&, const FormatTable&, const RunToken&,
                               RunToken::Token, const ConversionObserver&)>;

struct Engines {
    SearchEngine Search = SearchImages;
    ConversionEngine Convert = RunConversion;
};

} // namespace bildorax
