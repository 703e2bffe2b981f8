// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace seriove {

// A number of the extended format the reader works in, computed in integers
// so that every machine gets the same bits whatever its long double is: a
// 64-bit significand and the exponent range of the x87's 80-bit format,
// denormals included. The value is
//   (-1)^negative * significand * 2^(exponent - 63).
// A normal number has the top bit of its significand set, so its magnitude
// lies in [2^exponent, 2^(exponent + 1)). Denormals and zeros have
// MinExponent and the top bit clear. Each value has one form, so == compares
// values, and the signs of zeros.
struct Extended {
  static constexpr std::int32_t MinExponent = -16382;
  static constexpr std::int32_t MaxExponent = 16383;

  std::uint64_t significand = 0;
  std::int32_t exponent = MinExponent;
  bool negative = false;

  [[nodiscard]] constexpr bool IsZero() const noexcept { return significand == 0; }
  // |value| >= 1.
  [[nodiscard]] constexpr bool AtLeastOne() const noexcept { return exponent >= 0 && significand != 0; }
  [[nodiscard]] constexpr Extended operator-() const noexcept { return {significand, exponent, !negative}; }
  friend constexpr bool operator==(const Extended&, const Extended&) = default;
};

// The exact value of a whole number.
[[nodiscard]] Extended ExtendedFromInteger(std::uint64_t value) noexcept;

// One operation of the format: the exact result rounded once to the nearest
// value, ties to the even significand, denormals included. Nothing when the
// rounded magnitude reaches 2^16384, where the format overflows.
[[nodiscard]] std::optional<Extended> Multiply(const Extended& a, const Extended& b) noexcept;
// `b` must not be zero.
[[nodiscard]] std::optional<Extended> Divide(const Extended& a, const Extended& b) noexcept;
// A whole number `value` of at least 2^60 plus a digit: the reader's step
// after each multiplication by ten. Cannot overflow.
[[nodiscard]] Extended AddDigit(const Extended& value, unsigned digit) noexcept;

// The same value, a single: rounded once to the nearest, ties to even, into
// the single's denormals. Magnitudes from 2^128 - 2^103 up give infinity.
[[nodiscard]] float RoundToSingle(const Extended& value) noexcept;

}  // namespace seriove
