// SPDX-License-Identifier: GPL-3.0-or-later
#include "extended.h"

#include <bit>
#include <limits>

namespace seriove {
namespace {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Uint128;  // a GCC and Clang extension, not ISO C++
#endif

struct Wide {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
};

// The full product. 32-bit machines have no 128-bit integer type, and there
// the product is put together from 32-bit halves.
[[nodiscard]] Wide MultiplyWide(std::uint64_t a, std::uint64_t b) noexcept {
#ifdef __SIZEOF_INT128__
  const Uint128 p = static_cast<Uint128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  constexpr std::uint64_t kLow = 0xFFFFFFFFu;
  const std::uint64_t a1 = a >> 32, a0 = a & kLow, b1 = b >> 32, b0 = b & kLow;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & kLow) + (p10 & kLow);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & kLow)};
#endif
}

// (hi * 2^64 + lo) / d and its remainder, for hi < d and d with its top bit
// set, so that the quotient fits 64 bits.
[[nodiscard]] std::uint64_t DivideWide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                       std::uint64_t& remainder) noexcept {
#ifdef __SIZEOF_INT128__
  const Uint128 n = (static_cast<Uint128>(hi) << 64) | lo;
  remainder = static_cast<std::uint64_t>(n % d);
  return static_cast<std::uint64_t>(n / d);
#else
  // Long division in base 2^32 (Knuth's algorithm D); the divisor is already
  // normalised, so each estimated quotient digit is at most two too large.
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
  const std::uint64_t n1 = lo >> 32, n0 = lo & 0xFFFFFFFFu;
  const auto digit = [&](std::uint64_t top, std::uint64_t next) {
    std::uint64_t q = top / d1;
    std::uint64_t rest = top - q * d1;
    while (q >= kBase || q * d0 > ((rest << 32) | next)) {
      --q;
      rest += d1;
      if (rest >= kBase) break;
    }
    return q;
  };
  const std::uint64_t q1 = digit(hi, n1);
  const std::uint64_t middle = (hi << 32) + n1 - q1 * d;
  const std::uint64_t q0 = digit(middle, n0);
  remainder = (middle << 32) + n0 - q0 * d;
  return (q1 << 32) | q0;
#endif
}

// The value (hi + lo / 2^64 + a little more when `sticky`) * 2^(exponent - 63),
// hi with its top bit set, rounded once to the format.
[[nodiscard]] std::optional<Extended> Round(std::uint64_t hi, std::uint64_t lo, bool sticky, std::int32_t exponent,
                                            bool negative) noexcept {
  if (exponent < Extended::MinExponent) {
    // Below the normal range the last place stays at 2^-16445: shift the
    // exact value there first, so that it is rounded only once.
    const std::int32_t shift = Extended::MinExponent - exponent;
    if (shift >= 128) {
      sticky = true;
      hi = lo = 0;
    } else if (shift >= 64) {
      sticky = sticky || lo != 0 || (shift > 64 && (hi << (128 - shift)) != 0);
      lo = shift == 64 ? hi : hi >> (shift - 64);
      hi = 0;
    } else {
      sticky = sticky || (lo << (64 - shift)) != 0;
      lo = (lo >> shift) | (hi << (64 - shift));
      hi >>= shift;
    }
    exponent = Extended::MinExponent;
  }
  const bool half = (lo & kTopBit) != 0;
  const bool aboveHalf = (lo & ~kTopBit) != 0 || sticky;
  if (half && (aboveHalf || (hi & 1) != 0)) {
    // A denormal that rounds up to 2^-16382 becomes normal by itself: its
    // top bit is set and its exponent is already the least.
    if (++hi == 0) {
      hi = kTopBit;
      ++exponent;
    }
  }
  if (exponent > Extended::MaxExponent) return std::nullopt;
  return Extended{hi, hi == 0 ? Extended::MinExponent : exponent, negative};
}

// A denormal as significand and exponent with the top bit set (the
// exponent then below MinExponent); normal numbers as they are.
void Normalise(std::uint64_t& significand, std::int32_t& exponent) noexcept {
  const int zeros = std::countl_zero(significand);
  significand <<= zeros;
  exponent -= zeros;
}

}  // namespace

Extended ExtendedFromInteger(std::uint64_t value) noexcept {
  if (value == 0) return {};
  const int zeros = std::countl_zero(value);
  return {value << zeros, 63 - zeros, false};
}

std::optional<Extended> Multiply(const Extended& a, const Extended& b) noexcept {
  const bool negative = a.negative != b.negative;
  if (a.IsZero() || b.IsZero()) return Extended{0, Extended::MinExponent, negative};
  std::uint64_t x = a.significand, y = b.significand;
  std::int32_t ex = a.exponent, ey = b.exponent;
  Normalise(x, ex);
  Normalise(y, ey);
  const Wide p = MultiplyWide(x, y);  // in [2^126, 2^128)
  if ((p.hi & kTopBit) != 0) return Round(p.hi, p.lo, false, ex + ey + 1, negative);
  return Round((p.hi << 1) | (p.lo >> 63), p.lo << 1, false, ex + ey, negative);
}

std::optional<Extended> Divide(const Extended& a, const Extended& b) noexcept {
  const bool negative = a.negative != b.negative;
  if (a.IsZero()) return Extended{0, Extended::MinExponent, negative};
  std::uint64_t x = a.significand, y = b.significand;
  std::int32_t ex = a.exponent, ey = b.exponent;
  Normalise(x, ex);
  Normalise(y, ey);
  // Place the dividend so that the quotient has exactly 64 bits.
  std::uint64_t remainder = 0;
  std::uint64_t q = 0;
  std::int32_t exponent = ex - ey;
  if (x >= y) {
    q = DivideWide(x >> 1, x << 63, y, remainder);
  } else {
    q = DivideWide(x, 0, y, remainder);
    --exponent;
  }
  // Only how the remainder compares with half the divisor matters, and
  // whether it is zero: one bit for each in what lies below the quotient.
  std::uint64_t below = 0;
  if (remainder != 0) {
    const std::uint64_t other = y - remainder;
    below = remainder > other ? kTopBit | 1 : remainder == other ? kTopBit : 1;
  }
  return Round(q, below, false, exponent, negative);
}

Extended AddDigit(const Extended& value, unsigned digit) noexcept {
  if (digit == 0) return value;
  const std::int32_t lastPlace = value.exponent - 63;  // the weight of the significand's last bit is 2^lastPlace
  if (lastPlace < 0) {
    // Below 2^63 the whole number is exact in 64 bits, and so is the sum.
    return ExtendedFromInteger((value.significand >> -lastPlace) + digit);
  }
  // A digit below half the last place cannot move the value.
  if (lastPlace >= 5) return value;
  // significand * 2^lastPlace + digit, exactly, in 128 bits.
  std::uint64_t hi = lastPlace == 0 ? 0 : value.significand >> (64 - lastPlace);
  std::uint64_t lo = value.significand << lastPlace;
  lo += digit;
  if (lo < digit) ++hi;
  if (hi == 0) return ExtendedFromInteger(lo);
  const int zeros = std::countl_zero(hi);
  const std::uint64_t top = zeros == 0 ? hi : (hi << zeros) | (lo >> (64 - zeros));
  // Whole numbers below 2^69 never overflow.
  return *Round(top, lo << zeros, false, 127 - zeros, value.negative);
}

float RoundToSingle(const Extended& value) noexcept {
  const std::uint32_t sign = value.negative ? 0x80000000u : 0u;
  // Below 2^-150 every value, extended denormals included, rounds to zero.
  if (value.IsZero() || value.exponent < -150) return std::bit_cast<float>(sign);
  // The single's last place: 2^(exponent - 23) for normal singles, 2^-149
  // for denormals; the bits below it are rounded away.
  const std::int32_t dropped = value.exponent >= -126 ? 40 : -86 - value.exponent;  // 40 to 64
  const std::uint64_t kept = dropped == 64 ? 0 : value.significand >> dropped;
  const std::uint64_t rest = dropped == 64 ? value.significand : value.significand << (64 - dropped);
  const bool up = (rest & kTopBit) != 0 && ((rest & ~kTopBit) != 0 || (kept & 1) != 0);
  const std::uint64_t rounded = kept + (up ? 1 : 0);
  std::uint32_t bits = 0;
  if (value.exponent >= -126) {
    // 24 bits, or 2^24 after a carry: one more in the exponent, which the
    // carry into the exponent field gives by itself.
    const std::uint64_t biased = static_cast<std::uint64_t>(value.exponent + 126);
    if (biased + (rounded >> 24) >= 254) return std::bit_cast<float>(sign | 0x7F800000u);
    bits = static_cast<std::uint32_t>((biased << 23) + rounded);
  } else {
    // A denormal's bits are its count of 2^-149; one that rounds up to
    // 2^-126 carries into the exponent field by itself too.
    bits = static_cast<std::uint32_t>(rounded);
  }
  return std::bit_cast<float>(sign | bits);
}

}  // namespace seriove
