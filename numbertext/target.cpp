// SPDX-License-Identifier: GPL-3.0-or-later
#include "target.h"

#include "numbertext.h"

namespace seriove {

namespace {

// The scale's factor; 1 for any other index. A single times 1000 or 10^6
// has at most 24 + 14 significant bits and stays far inside double's range,
// so the product is exact in double on every machine, and narrowing it
// rounds once, as narrowing the exact product would.
double ScaleFactor(std::uint8_t scaleIndex) {
  switch (scaleIndex) {
    case 1: return 1000.0;
    case 2: return 1000000.0;
    default: return 1.0;
  }
}

}  // namespace

float ApplyScale(float target, std::uint8_t scaleIndex) {
  if (ScaleFactor(scaleIndex) == 1.0) return target;
  return NarrowToSingle(static_cast<double>(target) * ScaleFactor(scaleIndex));
}

float TargetFromText(std::string_view text, std::uint8_t scaleIndex, char separator) {
  return ApplyScale(NarrowToSingle(ParseNumberText(text, separator)), scaleIndex);
}

TargetReading ReadTarget(std::string_view text, std::uint8_t scaleIndex, char separator) noexcept {
  const std::optional<Extended> typed = ReadNumberText(text, separator);
  if (!typed) return {0.0f, TargetFailure::NotAFloat};
  if (!FitsSingle(*typed)) return {0.0f, TargetFailure::Overflow};
  const double scaled = static_cast<double>(RoundToSingle(*typed)) * ScaleFactor(scaleIndex);
  if (!FitsSingle(scaled)) return {0.0f, TargetFailure::Overflow};
  return {static_cast<float>(scaled), TargetFailure::None};
}

std::array<std::string, 3> ResultCaptions(const PairResult& result, char separator) {
  return {std::string(R1Caption) + FormatNumberText(result.R1, separator),
          std::string(R2Caption) + FormatNumberText(result.R2, separator),
          std::string(ErrorCaption(Join::Series)) + FormatNumberText(result.Error, separator)};
}

}  // namespace seriove
