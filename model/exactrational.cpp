// SPDX-License-Identifier: GPL-3.0-or-later
#include "exactrational.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace seriove::exact {

namespace {

// floor(log2 |value|) of a nonzero rational.
long FloorLog2(const mpq_class& value) {
  const mpz_class& num = value.get_num();
  const mpz_class& den = value.get_den();
  long k = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) - static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
  // |num| / den lies in [2^(k-1), 2^(k+1)): one comparison settles it.
  mpz_class scaledDen = den;
  mpz_class absNum = abs(num);
  if (k >= 0) scaledDen <<= static_cast<mp_bitcnt_t>(k);
  else absNum <<= static_cast<mp_bitcnt_t>(-k);
  if (absNum < scaledDen) --k;
  return k;
}

// floor(|value| * 2^shift) and whether anything was cut off, with the
// remainder compared to one half: -1 below, 0 exactly, 1 above.
struct Scaled {
  mpz_class whole;
  int halfSide = -1;
  bool inexact = false;
};

Scaled ScaleToWhole(const mpq_class& value, long shift) {
  mpz_class num = abs(value.get_num());
  mpz_class den = value.get_den();
  if (shift >= 0) num <<= static_cast<mp_bitcnt_t>(shift);
  else den <<= static_cast<mp_bitcnt_t>(-shift);
  Scaled out;
  mpz_class remainder;
  mpz_fdiv_qr(out.whole.get_mpz_t(), remainder.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
  out.inexact = remainder != 0;
  out.halfSide = sgn(mpz_class(remainder << 1) - den);
  return out;
}

// 10^k by squaring in GMP's own integers: an exponent never passes through
// unsigned long, which holds 32 bits on some machines.
mpz_class TenTo(std::uint64_t k) {
  mpz_class power = 1;
  mpz_class square = 10;
  while (k > 0) {
    if ((k & 1) != 0) power *= square;
    k >>= 1;
    if (k > 0) square *= square;
  }
  return power;
}

}  // namespace

mpq_class FromDecimal(const Decimal& value) {
  if (value.digits.empty()) return 0;
  const mpz_class digits(value.digits, 10);
  const std::uint64_t magnitude = value.exponent < 0 ? 0 - static_cast<std::uint64_t>(value.exponent)
                                                     : static_cast<std::uint64_t>(value.exponent);
  const mpz_class power = TenTo(magnitude);
  mpq_class result = value.exponent >= 0 ? mpq_class(digits * power) : mpq_class(digits, power);
  result.canonicalize();
  return value.negative ? mpq_class(-result) : result;
}

mpq_class FromSingle(float value) {
  // Every single is a double, and mpq takes a double exactly.
  return mpq_class(static_cast<double>(value));
}

float NearestSingle(const mpq_class& value) {
  if (value == 0) return 0.0f;
  const bool negative = value < 0;
  // The single's last place: 24 bits below the leading one, and never
  // finer than the smallest subnormal.
  const long leading = FloorLog2(value);
  if (leading > 127) return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  const long lastPlace = std::max<long>(leading - 23, -149);
  Scaled scaled = ScaleToWhole(value, -lastPlace);
  if (scaled.halfSide > 0 || (scaled.halfSide == 0 && mpz_odd_p(scaled.whole.get_mpz_t()))) ++scaled.whole;
  // At most 2^24, so exact in a double and in a single; ldexp overflows to
  // infinity past the largest single, as rounding there must.
  const auto whole = static_cast<float>(mpz_get_d(scaled.whole.get_mpz_t()));
  const float magnitude = std::ldexp(whole, static_cast<int>(lastPlace));
  return negative ? -magnitude : magnitude;
}

std::optional<DoubleBracket> Bracket(const mpq_class& value) {
  if (value <= 0) return std::nullopt;
  const long leading = FloorLog2(value);
  if (leading < -1000 || leading >= 1000) return std::nullopt;
  // 53 leading bits, cut off: below 2^53, so mpz_get_d takes them exactly,
  // and the scaling by a power of two stays in the normal range.
  const Scaled scaled = ScaleToWhole(value, 52 - leading);
  const double down = std::ldexp(mpz_get_d(scaled.whole.get_mpz_t()), static_cast<int>(leading - 52));
  return DoubleBracket{down, scaled.inexact ? std::nextafter(down, std::numeric_limits<double>::infinity()) : down};
}

std::optional<double> Approximate(const mpq_class& value) {
  const std::optional<DoubleBracket> bracket = Bracket(value);
  if (!bracket) return std::nullopt;
  return bracket->down;
}

}  // namespace seriove::exact
