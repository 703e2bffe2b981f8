// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Exact rational arithmetic for the few comparisons machine arithmetic
// cannot settle, and for the numbers written out. Only model/ sources
// include this: GMP stays out of every other header.

#include <gmpxx.h>

#include <optional>

#include "decimal.h"

namespace seriove::exact {

[[nodiscard]] mpq_class FromDecimal(const Decimal& value);
[[nodiscard]] mpq_class FromSingle(float value);

// The single nearest a rational, ties to even; infinity beyond the single
// range, with the sign of the value.
[[nodiscard]] float NearestSingle(const mpq_class& value);

// The two doubles around a positive rational: down <= value <= up, equal
// when the value is a double, neighbours otherwise. Nothing outside
// [2^-1000, 2^1000), where every double is normal and a few products of
// two of them stay finite.
struct DoubleBracket {
  double down = 0;
  double up = 0;
};
[[nodiscard]] std::optional<DoubleBracket> Bracket(const mpq_class& value);

// A positive rational within a relative 2^-52 of its value (its bracket's
// lower end), or nothing outside the bracket's range.
[[nodiscard]] std::optional<double> Approximate(const mpq_class& value);

// The sign of x - y for two positive doubles that are each within a relative
// 2^-50 of the numbers they stand for, or nothing when that is too close to
// tell (or either lies outside [2^-900, 2^900]): then exact arithmetic
// decides. Each operation here may be rounded to nearest once in double or
// twice (through an extended register first); either way its relative error
// is below 2^-52 and no step leaves the normal range. If fl(x - y) exceeds
// fl(x + y) * 2^-46, then x - y > (x + y) * 2^-47, and the exact numbers
// differ by at least (x - y) - 2^-49 (x + y) > 0 in the same direction.
// Inline: the divider search asks it for answers it merges.
[[nodiscard]] inline std::optional<int> ApproximateOrder(double x, double y) {
  constexpr double SafeLow = 0x1p-900;
  constexpr double SafeHigh = 0x1p900;
  if (!(x >= SafeLow && x <= SafeHigh && y >= SafeLow && y <= SafeHigh)) return std::nullopt;
  const double gap = (x + y) * 0x1p-46;
  if (x - y > gap) return 1;
  if (y - x > gap) return -1;
  return std::nullopt;
}

[[nodiscard]] inline int Sign(int c) { return (c > 0) - (c < 0); }

}  // namespace seriove::exact
