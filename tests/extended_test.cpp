// SPDX-License-Identifier: GPL-3.0-or-later
// Where long double is the x87's 80-bit format, the reader's integer
// arithmetic must give the hardware's bits: each operation on random
// operands, the narrowing, and the whole reader against the same steps in
// long double. Elsewhere there is no hardware to ask, and the tests against
// exact integers (parse_test.cpp) stand alone.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "numbertext.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384

namespace seriove {
namespace {

// The 80-bit layout: the significand in the low eight bytes, then the sign
// and the biased exponent (0 for denormals and zeros).
long double ToLongDouble(const Extended& x) {
  // The x87 keeps the leading 1 of a normal number in bit 63, so that bit alone chooses between a
  // biased exponent and field 0. The exponent of an Extended has no bias: 1.0 has exponent 0 and
  // gets field 16383. With bit 63 clear the exponent is ignored, so such a value must already have
  // MinExponent to keep its size.
  const bool normal = (x.significand >> 63) != 0;
  const auto field = static_cast<std::uint16_t>(normal ? x.exponent + 16383 : 0);
  const auto signAndExponent = static_cast<std::uint16_t>(field | (x.negative ? 0x8000 : 0));
  long double value = 0.0L;
  std::memcpy(&value, &x.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signAndExponent, 2);
  return value;
}

Extended FromLongDouble(long double value) {
  Extended x;
  std::uint16_t signAndExponent = 0;
  std::memcpy(&x.significand, &value, 8);
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  const int field = signAndExponent & 0x7FFF;
  // Fields 0 and 1 have the same scale, 2^-16382, so both become MinExponent and bit 63 alone
  // tells them apart. An infinity would come out as exponent 16384, so callers filter it first.
  x.exponent = field == 0 ? Extended::MinExponent : field - 16383;
  x.negative = (signAndExponent & 0x8000) != 0;
  return x;
}

std::optional<Extended> Hardware(long double value) {
  // Infinity stands for overflow, which the software operations report as an empty optional. Two
  // empty results then compare equal in Same.
  if (std::isinf(value)) return std::nullopt;
  return FromLongDouble(value);
}

::testing::AssertionResult Same(const std::optional<Extended>& software, const std::optional<Extended>& hardware) {
  if (software == hardware) return ::testing::AssertionSuccess();
  const auto show = [](const std::optional<Extended>& x) {
    if (!x) return std::string("overflow");
    char text[64];
    std::snprintf(text, sizeof text, "%La", ToLongDouble(*x));
    return std::string(text);
  };
  return ::testing::AssertionFailure() << "software " << show(software) << ", hardware " << show(hardware);
}

// Random operands over the whole range: normal, denormal, and exponents that
// put products and quotients beyond both ends.
Extended RandomExtended(std::mt19937_64& random) {
  Extended x;
  x.negative = random() % 2 == 0;
  x.significand = random() | (std::uint64_t{1} << 63);
  if (random() % 8 == 0) x.significand &= ~std::uint64_t{0} >> (random() % 64);  // short significands
  const int spread = static_cast<int>(random() % 4);
  const int range = spread == 0 ? 20 : spread == 1 ? 200 : 16383;
  // With range 20 the remainder modulo 41 gives -20 to 20. The widest range can give -16383, one
  // below the smallest exponent, so it is clamped.
  x.exponent = std::max(Extended::MinExponent,
                        static_cast<std::int32_t>(static_cast<int>(random() % (2 * range + 1)) - range));
  if (random() % 16 == 0) {  // a denormal
    x.exponent = Extended::MinExponent;
    // The shift is 1 to 63, so bit 63 ends up clear and the undefined shift by 64 cannot occur.
    // Zero is possible if the significand was masked before.
    x.significand >>= 1 + random() % 63;
  }
  // The masking above may have cleared bit 63. Above MinExponent that would not be a valid x87
  // number, and ToLongDouble would drop its exponent, so the bit is put back.
  if ((x.significand >> 63) == 0 && x.exponent != Extended::MinExponent) x.significand |= std::uint64_t{1} << 63;
  return x;
}

TEST(ExtendedAgainstTheX87, MultiplyAndDivideGiveTheHardwaresBits) {
  std::mt19937_64 random(80);
  for (int i = 0; i < 300000; ++i) {
    const Extended a = RandomExtended(random), b = RandomExtended(random);
    const long double x = ToLongDouble(a), y = ToLongDouble(b);
    ASSERT_TRUE(Same(Multiply(a, b), Hardware(x * y))) << std::hexfloat << x << " * " << y;
    // Division by zero would give an infinity, which Hardware would take for an overflow, or a NaN
    // for 0 / 0.
    if (!b.IsZero()) {
      ASSERT_TRUE(Same(Divide(a, b), Hardware(x / y))) << std::hexfloat << x << " / " << y;
    }
  }
}

TEST(ExtendedAgainstTheX87, TheNarrowingGivesTheHardwaresSingle) {
  std::mt19937_64 random(32);
  for (int i = 0; i < 300000; ++i) {
    // Around the single's range, its denormals and its halfway points.
    Extended x = RandomExtended(random);
    // Exponents from -160 to 139 reach past both ends of the single's range, 2^-149 and 2^128.
    // Values at MinExponent keep it, because their significand may lack bit 63.
    x.exponent = x.exponent == Extended::MinExponent ? x.exponent : static_cast<std::int32_t>(random() % 300) - 160;
    // A normal single keeps the top 24 of the 64 bits. Setting the lower 40 to a lone 1 in bit 39
    // makes an exact tie.
    if (random() % 2 == 0) x.significand = (x.significand & ~((std::uint64_t{1} << 40) - 1)) | (std::uint64_t{1} << 39);
    const long double value = ToLongDouble(x);
    const float hardware = static_cast<float>(value);
    EXPECT_EQ(FitsSingle(x), std::isfinite(hardware)) << std::hexfloat << value;
    // This also runs when the value does not fit, so RoundToSingle must then return the same
    // infinity. Comparing bits tells -0 from 0.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(RoundToSingle(x)), std::bit_cast<std::uint32_t>(hardware))
        << std::hexfloat << value;
  }
}

// The reader's steps in long double, as the x87 computes them.
constexpr long double kUnit[32] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L,
                                   1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L,
                                   1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};
constexpr long double k32[16] = {1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L, 1e192L, 1e224L,
                                 1e256L, 1e288L, 1e320L, 1e352L, 1e384L, 1e416L, 1e448L, 1e480L};
// The index n / 512 reaches 9 at most, as long as the scale stays between -5119 and 5119.
constexpr long double k512[10] = {1e0L, 1e512L, 1e1024L, 1e1536L, 1e2048L, 1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L};

// digits: the mantissa's digits, fraction of them after the separator.
std::optional<long double> HardwareReading(const std::string& digits, int fraction, int exponent, bool negative) {
  std::uint64_t exact = 0;
  bool wide = false;
  long double m = 0.0L;
  for (char c : digits) {
    const auto d = static_cast<unsigned>(c - '0');
    // The limit leaves room for any next digit: exact * 10 + 9 still fits in 64 bits. Up to here
    // nothing is rounded, since a long double holds any 64-bit integer exactly.
    if (!wide && exact <= (UINT64_MAX - 9) / 10) {
      exact = exact * 10 + d;
      continue;
    }
    if (!wide) m = static_cast<long double>(exact), wide = true;
    // The product and the sum are rounded separately, and a digit 0 still costs a multiplication.
    // Joining the steps could change the last bit.
    m = m * 10.0L;
    m = m + static_cast<long double>(d);
    // An overflowing mantissa ends the reading here, so a negative exponent cannot bring it back
    // into range.
    if (std::isinf(m)) return std::nullopt;
  }
  if (!wide) m = static_cast<long double>(exact);
  const int k = exponent - fraction;
  long double v = 0.0L;
  // At -5120 or below the result stays zero without any division, which also keeps the index into
  // k512 within its ten entries.
  if (k > -5120) {
    const unsigned n = static_cast<unsigned>(k < 0 ? -k : k);
    v = m;
    // The order matters because each step rounds. For n = 1000 the factors are 10^8, 10^480 and
    // 10^512; an unused place gives 1, which changes nothing. An infinity survives the later
    // multiplications, so one check after the loop is enough.
    for (long double p : {kUnit[n % 32], k32[n / 32 % 16], k512[n / 512]}) v = k > 0 ? v * p : v / p;
    if (std::isinf(v)) return std::nullopt;
  }
  return negative ? -v : v;
}

std::string Digits(std::mt19937_64& random, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
  return digits;
}

TEST(ExtendedAgainstTheX87, TheReaderGivesTheHardwaresSteps) {
  std::mt19937_64 random(16445);
  for (int i = 0; i < 200000; ++i) {
    std::string digits;
    int exponent = 0;
    if (i % 2 == 0) {
      // Next to the midpoint of two neighbouring singles: 20 to 38 of its digits.
      const auto bits = static_cast<std::uint32_t>(1 + random() % 0x7F7FFFFE);
      // bits is at most 0x7F7FFFFE, so bits + 1 is still a finite single. The sum and its half fit
      // in 64 bits and are exact.
      const long double mid = (static_cast<long double>(std::bit_cast<float>(bits)) +
                               static_cast<long double>(std::bit_cast<float>(bits + 1))) / 2;
      char text[80];
      const int count = 20 + static_cast<int>(random() % 19);
      std::snprintf(text, sizeof text, "%.*Le", count - 1, mid);  // exact enough: the x87 value is the midpoint
      const std::string s(text);
      digits = s.substr(0, 1) + s.substr(2, static_cast<std::size_t>(count - 1));
      // The point at index 1 was cut out, so the digits now form an integer and the exponent drops
      // by the count - 1 digits that followed it.
      exponent = std::stoi(s.substr(s.find('e') + 1)) - (count - 1);
      // A random last digit puts the text slightly to one side of the midpoint or the other, where
      // one wrong rounding changes the single.
      digits.back() = static_cast<char>('0' + random() % 10);
    } else {
      digits = Digits(random, 1 + static_cast<int>(random() % 60));
      exponent = static_cast<int>(random() % 9999) - 4999;
    }
    const int fraction = static_cast<int>(random() % (digits.size() + 1));
    const bool negative = random() % 4 == 0;
    // Adding the fraction to the written exponent cancels the reader's subtraction, so the scale
    // does not depend on the separator's place: digits 1234, fraction 2 and exponent 5 give
    // 12.34E7, which is 1234 * 10^5.
    const std::string text = (negative ? "-" : "") + digits.substr(0, digits.size() - static_cast<std::size_t>(fraction)) +
                             "." + digits.substr(digits.size() - static_cast<std::size_t>(fraction)) + "E" +
                             std::to_string(exponent + fraction);
    const std::optional<long double> hardware = HardwareReading(digits, fraction, exponent + fraction, negative);
    const std::optional<Extended> software = ReadNumberText(text, '.');
    ASSERT_TRUE(Same(software, hardware ? std::optional<Extended>(FromLongDouble(*hardware)) : std::nullopt)) << text;
    // NarrowToSingle raises EOverflow for values that do not fit. Reading *hardware is valid here
    // because Same has already shown that both sides hold a value.
    if (software && FitsSingle(*software)) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(NarrowToSingle(*software)),
                std::bit_cast<std::uint32_t>(static_cast<float>(*hardware))) << text;
    }
  }
}

}  // namespace
}  // namespace seriove

#endif
