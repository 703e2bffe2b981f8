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

// A positive rational within a relative 2^-63 of its value, or nothing when
// its exponent lies outside [-16000, 16000], where later products could
// leave the normal range of the extended format.
[[nodiscard]] std::optional<long double> Approximate(const mpq_class& value);

// The sign of x - y for two positive numbers whose approximations are each
// within a relative 2^-60 of them, or nothing when that is too close to
// tell (or either is out of the safe range): then exact arithmetic decides.
// Inline: the divider search asks it a few times for every leg.
[[nodiscard]] inline std::optional<int> ApproximateOrder(long double x, long double y) {
  // Between these every product of two such values, and ten times one,
  // stays normal and finite in the extended format.
  constexpr long double SafeLow = 0x1p-8000L;
  constexpr long double SafeHigh = 0x1p8000L;
  if (!(x >= SafeLow && x <= SafeHigh && y >= SafeLow && y <= SafeHigh)) return std::nullopt;
  // Each is within 2^-60 of its exact value; a gap of more than 2^-56 of
  // their sum cannot be closed by both errors together.
  const long double gap = (x + y) * 0x1p-56L;
  if (x < y - gap) return -1;
  if (x > y + gap) return 1;
  return std::nullopt;
}

[[nodiscard]] inline int Sign(int c) { return (c > 0) - (c < 0); }

}  // namespace seriove::exact
