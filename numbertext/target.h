// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pairresult.h"
#include "rankorder.h"

namespace seriove {

// Unit of the typed value, as the item index of the unit choice.
inline constexpr std::array<const char*, 3> UnitNames = {"Ohm", "kOhm", "MOhm"};

// The typed value scaled to ohms: the narrowed value times 1000 or 1000000
// (an exact product), narrowed again. Any other scale index leaves it alone.
// Throws EOverflow when the product does not fit a single.
[[nodiscard]] float ApplyScale(float target, std::uint8_t scaleIndex);

// Text, unit and narrowing in one: what a press of the button searches for.
[[nodiscard]] float TargetFromText(std::string_view text, std::uint8_t scaleIndex, char separator);

// TargetFromText without exceptions, for a tool that reads millions of
// values: the failure names which message the exception would carry.
enum class TargetFailure : std::uint8_t { None, NotAFloat, Overflow };
struct TargetReading {
  float target = 0.0f;
  TargetFailure failure = TargetFailure::None;
};
[[nodiscard]] TargetReading ReadTarget(std::string_view text, std::uint8_t scaleIndex, char separator) noexcept;

// The result captions' texts before their numbers. The error's caption
// names how the parts are joined.
inline constexpr std::string_view R1Caption = "R1 = ";
inline constexpr std::string_view R2Caption = "R2 = ";
[[nodiscard]] constexpr std::string_view ErrorCaption(Join join) {
  switch (join) {
    case Join::Single: return "Chyba abs(R-R1) = ";
    case Join::Parallel: return "Chyba abs(R-(R1||R2)) = ";
    case Join::Series: break;
  }
  return "Chyba abs(R-(R1+R2)) = ";
}

// The three result captions the window shows after a search.
[[nodiscard]] std::array<std::string, 3> ResultCaptions(const PairResult& result, char separator);

}  // namespace seriove
