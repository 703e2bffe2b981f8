// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Exact integer arithmetic for the tests: the oracle the number reader is
// checked against, so that no expected extended value is taken from the same
// floating-point hardware that computes it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extended.h"

namespace seriove::testing {

// Unsigned integer of any size, little-endian 32-bit limbs, no leading zeros.
class BigUint {
 public:
  BigUint() = default;
  // Zero pushes no limb, so it is the empty vector, the one form that IsZero and Compare rely on.
  explicit BigUint(std::uint64_t v) {
    while (v != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }

  // Horner's scheme: "47" goes 0, 4, 4 * 10 + 7. The text must hold digits only, as nothing is
  // checked. Leading zeros add no limbs, and an empty text gives zero.
  [[nodiscard]] static BigUint FromDecimal(std::string_view digits) {
    BigUint r;
    for (char c : digits) r.MulAdd(10, static_cast<std::uint32_t>(c - '0'));
    return r;
  }

  [[nodiscard]] static BigUint PowerOfTen(int n) {
    BigUint r(1);
    for (int i = 0; i < n; ++i) r.MulAdd(10, 0);
    return r;
  }

  [[nodiscard]] bool IsZero() const { return limbs_.empty(); }

  // Full limbs below the top one count 32 bits each: 2^32 has two limbs, 32 + 1 = 33 bits.
  [[nodiscard]] int BitLength() const {
    if (limbs_.empty()) return 0;
    int bits = static_cast<int>(limbs_.size() - 1) * 32;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
    return bits;
  }

  [[nodiscard]] std::string ToDecimal() const {
    if (IsZero()) return "0";
    std::vector<std::uint32_t> chunks;  // base 10^9, least significant first
    BigUint rest = *this;
    while (!rest.IsZero()) {
      std::uint64_t remainder = 0;
      for (std::size_t i = rest.limbs_.size(); i-- > 0;) {
        // The remainder stays below 10^9, so t / 10^9 is below 2^32 and fits the limb again.
        const std::uint64_t t = (remainder << 32) | rest.limbs_[i];
        rest.limbs_[i] = static_cast<std::uint32_t>(t / 1'000'000'000);
        remainder = t % 1'000'000'000;
      }
      rest.Trim();
      chunks.push_back(static_cast<std::uint32_t>(remainder));
    }
    std::string text = std::to_string(chunks.back());
    for (std::size_t i = chunks.size() - 1; i-- > 0;) {
      const std::string part = std::to_string(chunks[i]);
      // Lower chunks need their leading zeros back: 1000000005 splits into 5 and 1, and reads "1"
      // + "000000005".
      text += std::string(9 - part.size(), '0') + part;
    }
    return text;
  }

  // A limb times factor plus carry is at most (2^32 - 1) * 2^32, so 64 bits hold it. On zero the
  // loop does nothing and the addend becomes the first limb.
  void MulAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (auto& limb : limbs_) {
      const std::uint64_t t = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }

  [[nodiscard]] BigUint operator+(const BigUint& o) const {
    BigUint r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < std::max(limbs_.size(), o.limbs_.size()); ++i) {
      const std::uint64_t t = carry + (i < limbs_.size() ? limbs_[i] : 0) + (i < o.limbs_.size() ? o.limbs_[i] : 0);
      r.limbs_.push_back(static_cast<std::uint32_t>(t));
      carry = t >> 32;
    }
    if (carry != 0) r.limbs_.push_back(static_cast<std::uint32_t>(carry));
    // No Trim needed: the longer operand's top limb is not zero, and if the sum wraps there, the
    // carry adds a limb of 1.
    return r;
  }

  [[nodiscard]] BigUint operator*(const BigUint& o) const {
    BigUint r;
    r.limbs_.assign(limbs_.size() + o.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < o.limbs_.size(); ++j) {
        // At its largest this is (2^32 - 1)^2 + 2 * (2^32 - 1) = 2^64 - 1, which just fits.
        const std::uint64_t t = std::uint64_t{limbs_[i]} * o.limbs_[j] + r.limbs_[i + j] + carry;
        r.limbs_[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      // Plain assignment is enough, as earlier rows ended one limb below this one.
      r.limbs_[i + o.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    r.Trim();
    return r;
  }

  [[nodiscard]] BigUint Shl(int bits) const {
    // Zero must return early, or the whole limbs pushed below would be leading zeros.
    if (IsZero()) return *this;
    BigUint r;
    const std::size_t whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    r.limbs_.assign(whole, 0);
    std::uint32_t carry = 0;
    for (std::uint32_t limb : limbs_) {
      // Shifting a 32-bit limb by 32 is undefined, hence the separate case for part == 0.
      r.limbs_.push_back(part == 0 ? limb : (limb << part) | carry);
      carry = part == 0 ? 0 : limb >> (32 - part);
    }
    if (carry != 0) r.limbs_.push_back(carry);
    return r;
  }

  void ShrOne() {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      limbs_[i] >>= 1;
      // Going upwards, the next limb is still unshifted when its lowest bit is taken.
      if (i + 1 < limbs_.size()) limbs_[i] |= limbs_[i + 1] << 31;
    }
    Trim();
  }

  // Requires *this >= o.
  void Sub(const BigUint& o) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t t = std::int64_t{limbs_[i]} - borrow - (i < o.limbs_.size() ? std::int64_t{o.limbs_[i]} : 0);
      borrow = t < 0 ? 1 : 0;
      if (t < 0) t += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(t);
    }
    Trim();
  }

  friend int Compare(const BigUint& a, const BigUint& b) {
    // More limbs means a larger number only because leading zeros are always trimmed.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// The extended value nearest to num/den, ties to the even significand, for
// quotients in the normal range of the format (all these tests need).
[[nodiscard]] inline Extended NearestExtended(const BigUint& num, const BigUint& den) {
  if (num.IsZero()) return {};
  // Choose s with num / (den * 2^s) in [2^63, 2^64), then divide bit by bit.
  int s = num.BitLength() - den.BitLength() - 64;
  // The bit lengths place the quotient within a factor of two, so s settles at once or after one
  // step. For 1 / 1, s starts at -64, where the quotient is 2^64, and moves to -63. den must not
  // be zero, since no s would then fit.
  for (;;) {
    // The power of two goes to whichever side keeps both numbers whole.
    BigUint n = s >= 0 ? num : num.Shl(-s);
    const BigUint d = s >= 0 ? den.Shl(s) : den;
    if (Compare(n, d.Shl(64)) >= 0) {
      ++s;
      continue;
    }
    if (Compare(n, d.Shl(63)) < 0) {
      --s;
      continue;
    }
    std::uint64_t q = 0;
    // shifted is d * 2^bit in each round. The range of s makes bit 63 come out set and leaves no
    // bit above it.
    BigUint shifted = d.Shl(63);
    for (int bit = 63; bit >= 0; --bit) {
      if (Compare(n, shifted) >= 0) {
        n.Sub(shifted);
        q |= std::uint64_t{1} << bit;
      }
      shifted.ShrOne();
    }
    // n is now the remainder, so 2n against d tells which side of the midpoint the quotient lies.
    const int half = Compare(n.Shl(1), d);
    if (half > 0 || (half == 0 && (q & 1) != 0)) {
      // Adding one to all ones would wrap to 0. The rounded value 2^64 * 2^s is written as 2^63 *
      // 2^(s + 1) instead.
      if (q == ~std::uint64_t{0}) return {std::uint64_t{1} << 63, s + 64, false};
      ++q;
    }
    // The exponent belongs to the significand's top bit, hence s + 63: 1 / 1 gives 2^63 with
    // exponent 0.
    return {q, s + 63, false};
  }
}

// The extended value nearest to a decimal text: digits with an optional
// sign, separator '.' and exponent ("-4.7", "1.5e-3"); normal range only.
[[nodiscard]] inline Extended NearestExtended(std::string_view decimal) {
  bool negative = false;
  if (!decimal.empty() && (decimal[0] == '-' || decimal[0] == '+')) {
    negative = decimal[0] == '-';
    decimal.remove_prefix(1);
  }
  std::string digits;
  int exponent = 0;
  bool fraction = false;
  std::size_t i = 0;
  for (; i < decimal.size() && decimal[i] != 'e' && decimal[i] != 'E'; ++i) {
    if (decimal[i] == '.') {
      fraction = true;
      continue;
    }
    digits += decimal[i];
    // "1.5e-3" becomes digits "15" with exponent -1, then -4 once the written exponent is added:
    // 15 / 10^4.
    if (fraction) --exponent;
  }
  if (i < decimal.size()) exponent += std::stoi(std::string(decimal.substr(i + 1)));
  const BigUint m = BigUint::FromDecimal(digits);
  // The power of ten stays exact on one side of the fraction, so the value is rounded only once.
  Extended value = exponent >= 0 ? NearestExtended(m * BigUint::PowerOfTen(exponent), BigUint(1))
                                 : NearestExtended(m, BigUint::PowerOfTen(-exponent));
  // Rounding to nearest even is symmetric, so the sign can wait until the magnitude is rounded.
  value.negative = negative;
  return value;
}

// A finite extended value as significand * 2^exponent, exactly.
struct SplitExtended {
  std::uint64_t significand = 0;
  int exponent = 0;
};

// The sign is not carried over. 1 is stored as 2^63 with exponent 0 and splits into 2^63 * 2^-63.
[[nodiscard]] inline SplitExtended Split(const Extended& x) { return {x.significand, x.exponent - 63}; }

// a / b, near enough for tests that allow a few units in the last place.
[[nodiscard]] inline double Ratio(const Extended& a, const Extended& b) {
  // Both exponents have the same offset of 63, which cancels in the difference. Signs are ignored,
  // and b must not be zero.
  return std::ldexp(static_cast<double>(a.significand) / static_cast<double>(b.significand), a.exponent - b.exponent);
}

}  // namespace seriove::testing
