// SPDX-License-Identifier: GPL-3.0-or-later
#include "target.h"

#include "numbertext.h"

namespace seriove {

float ApplyScale(float target, std::uint8_t scaleIndex) {
  switch (scaleIndex) {
    case 1: return NarrowToSingle(static_cast<long double>(target) * 1000.0L);
    case 2: return NarrowToSingle(static_cast<long double>(target) * 1000000.0L);
    default: return target;
  }
}

float TargetFromText(std::string_view text, std::uint8_t scaleIndex, char separator) {
  return ApplyScale(NarrowToSingle(ParseNumberText(text, separator)), scaleIndex);
}

std::array<std::string, 3> ResultCaptions(const PairResult& result, char separator) {
  return {"R1 = " + FormatNumberText(result.R1, separator),
          "R2 = " + FormatNumberText(result.R2, separator),
          "Chyba abs(R-(R1+R2)) = " + FormatNumberText(result.Error, separator)};
}

}  // namespace seriove
