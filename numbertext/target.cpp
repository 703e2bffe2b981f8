// SPDX-License-Identifier: GPL-3.0-or-later
#include "target.h"

#include "numbertext.h"

namespace seriove {

namespace {

// The scale's factor, exact in extended; 1 for any other index.
long double ScaleFactor(std::uint8_t scaleIndex) {
  switch (scaleIndex) {
    case 1: return 1000.0L;
    case 2: return 1000000.0L;
    default: return 1.0L;
  }
}

}  // namespace

float ApplyScale(float target, std::uint8_t scaleIndex) {
  // Index 0 and unknown indexes return here before FitsSingle is asked, so even an infinite target
  // passes through unchanged instead of throwing.
  if (ScaleFactor(scaleIndex) == 1.0L) return target;
  return NarrowToSingle(static_cast<long double>(target) * ScaleFactor(scaleIndex));
}

float TargetFromText(std::string_view text, std::uint8_t scaleIndex, char separator) {
  return ApplyScale(NarrowToSingle(ParseNumberText(text, separator)), scaleIndex);
}

TargetReading ReadTarget(std::string_view text, std::uint8_t scaleIndex, char separator) noexcept {
  const std::optional<long double> typed = ReadNumberText(text, separator);
  if (!typed) return {0.0f, TargetFailure::NotAFloat};
  // Tested rather than left to NarrowToSingle, whose throw would end the program in this noexcept
  // function.
  if (!FitsSingle(*typed)) return {0.0f, TargetFailure::Overflow};
  // Narrowing before scaling keeps the result equal to TargetFromText: "4.7" with index 1 becomes
  // 4.69999981, then 4699.99981, which narrows to 4700.
  const long double scaled = static_cast<long double>(static_cast<float>(*typed)) * ScaleFactor(scaleIndex);
  // The product needs its own check: 1E36 fits a single, but times 1000 it does not.
  if (!FitsSingle(scaled)) return {0.0f, TargetFailure::Overflow};
  return {static_cast<float>(scaled), TargetFailure::None};
}

std::array<std::string, 3> ResultCaptions(const PairResult& result, char separator) {
  return {std::string(R1Caption) + FormatNumberText(result.R1, separator),
          std::string(R2Caption) + FormatNumberText(result.R2, separator),
          std::string(ErrorCaption(Join::Series)) + FormatNumberText(result.Error, separator)};
}

}  // namespace seriove
