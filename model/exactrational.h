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
[[nodiscard]] std::optional<int> ApproximateOrder(long double x, long double y);

[[nodiscard]] inline int Sign(int c) { return (c > 0) - (c < 0); }

}  // namespace seriove::exact
