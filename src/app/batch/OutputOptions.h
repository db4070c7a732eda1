#pragma once
// The options that shape what is written beyond its size, as the option table applies them.

#include "OptionTable.h"

#include <string>
#include <string_view>

namespace bildorax {

std::string ApplyCrop(OptionState& state, const BatchOption& option, std::string_view value);
std::string ApplyGravity(OptionState& state, const BatchOption& option, std::string_view value);
std::string ApplyBackground(OptionState& state, const BatchOption& option, std::string_view value);

} // namespace bildorax
