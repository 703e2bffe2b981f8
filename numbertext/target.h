// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pairresult.h"

namespace seriove {

// Unit of the typed value, as the item index of the unit choice.
inline constexpr std::array<const char*, 3> UnitNames = {"Ohm", "kOhm", "MOhm"};

// The typed value scaled to ohms: the narrowed value times 1000 or 1000000
// (exact in extended), narrowed again. Any other scale index leaves it alone.
// Throws EOverflow when the product does not fit a single.
[[nodiscard]] float ApplyScale(float target, std::uint8_t scaleIndex);

// Text, unit and narrowing in one: what a press of the button searches for.
[[nodiscard]] float TargetFromText(std::string_view text, std::uint8_t scaleIndex, char separator);

// The three result captions the window shows after a search.
[[nodiscard]] std::array<std::string, 3> ResultCaptions(const PairResult& result, char separator);

}  // namespace seriove
