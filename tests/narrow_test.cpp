// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "errors.h"
#include "exactnumber.h"
#include "numbertext.h"

namespace seriove {
namespace {

// m * 2^e2 in the extended format, for m below 2^64 and results in its
// normal range.
constexpr Extended E(std::uint64_t m, int e2, bool negative = false) {
  // m must not be 0: it has 64 leading zeros, and shifting by 64 is undefined. The tables write
  // zeros and extended denormals out as braces instead.
  const int zeros = std::countl_zero(m);
  // The significand counts units of 2^(exponent - 63), so shifting m left by zeros lowers the
  // exponent by as much. For E(98, 0), zeros is 57 and the exponent is 6, as 98 lies between 2^6
  // and 2^7.
  return {m << zeros, e2 + 63 - zeros, negative};
}

// This is halfway between the largest single, 2^128 - 2^104, and 2^128, where the next one would
// be. The tie goes to the even side, which is 2^128, so the bound itself already overflows.
constexpr Extended kOverflowBound = E(0x1ffffff, 103);  // 2^128 - 2^103
constexpr float kLargest = std::numeric_limits<float>::max();

// The narrowed value, or nothing when EOverflow with its message was raised.
std::optional<float> Narrowed(const Extended& value) {
  // Only EOverflow becomes an empty result; any other exception leaves the function and fails the
  // test.
  try {
    return NarrowToSingle(value);
  } catch (const EOverflow& e) {
    EXPECT_EQ(e.Message(), "Floating point overflow");
    return std::nullopt;
  }
}

::testing::AssertionResult SameSingle(std::optional<float> actual, std::optional<float> expected) {
  if (actual.has_value() != expected.has_value())
    return ::testing::AssertionFailure() << (actual ? "a value" : "EOverflow") << " instead of "
                                         << (expected ? "a value" : "EOverflow");
  // The check above leaves both present or both absent, so reading the values is valid once actual
  // holds one. The sign is compared separately because 0.0f == -0.0f.
  if (!actual || (*actual == *expected && std::signbit(*actual) == std::signbit(*expected)))
    return ::testing::AssertionSuccess();
  char a[32], e[32];
  std::snprintf(a, sizeof a, "%a", static_cast<double>(*actual));
  std::snprintf(e, sizeof e, "%a", static_cast<double>(*expected));
  return ::testing::AssertionFailure() << "got " << a << ", expected " << e;
}

TEST(NarrowToSingle, RoundsToNearestEvenAndOverflowsFromTheBound) {
  // An empty single means EOverflow is expected. The "one rounding, not two" row is 1 + 2^-24 +
  // 2^-60: going through a double would lose the 2^-60 and leave a tie that falls to 1. Denormal
  // singles are 2^-149 apart, so 3 * 2^-150 is one and a half units and ties to two, and 0xffffff
  // * 2^-150 is half a unit below 2^-126 and ties up to it.
  const struct {
    const char* what;
    Extended value;
    std::optional<float> single;
  } cases[] = {
      {"the bound", kOverflowBound, std::nullopt},
      {"minus the bound", -kOverflowBound, std::nullopt},
      {"just below the bound", E(0xFFFFFF7FFFFFFFFF, 64), kLargest},
      {"just above minus the bound", E(0xFFFFFF7FFFFFFFFF, 64, true), -kLargest},
      {"largest single", E(0xFFFFFF, 104), kLargest},
      {"2^128", E(1, 128), std::nullopt},
      {"largest extended", {~std::uint64_t{0}, Extended::MaxExponent, false}, std::nullopt},
      {"lowest extended", {~std::uint64_t{0}, Extended::MaxExponent, true}, std::nullopt},
      {"one", E(1, 0), 1.0f},
      {"halfway above one goes down to even", E((1u << 24) + 1, -24), 1.0f},
      {"halfway below two goes up to even", E((1u << 25) - 1, -24), 2.0f},
      {"odd halfway goes up to even", E((1u << 24) + 3, -24), 1.0f + 0x1p-22f},
      {"just above halfway: one rounding, not two", E((std::uint64_t{1} << 60) + (std::uint64_t{1} << 36) + 1, -60),
       1.0f + 0x1p-23f},
      {"4.7", testing::NearestExtended("4.7"), 4.69999980926513671875f},
      {"-98", E(98, 0, true), -98.0f},
      {"smallest denormal single", E(1, -149), 0x1p-149f},
      {"half of it ties to zero", E(1, -150), 0.0f},
      {"a little more than half", E((std::uint64_t{1} << 50) + 1, -200), 0x1p-149f},
      {"three halves ties to two", E(3, -150), 0x1p-148f},
      {"minus half of it keeps the sign", E(1, -150, true), -0.0f},
      {"largest denormal single", E(0xfffffe, -150), 0x0.fffffep-126f},
      {"rounds up into the normal range", E(0xffffff, -150), 0x1p-126f},
      {"smallest normal single", E(1, -126), 0x1p-126f},
      {"smallest extended denormal", {1, Extended::MinExponent, false}, 0.0f},
      {"zero", {}, 0.0f},
      {"negative zero", {0, Extended::MinExponent, true}, -0.0f},
  };
  for (const auto& c : cases) EXPECT_TRUE(SameSingle(Narrowed(c.value), c.single)) << c.what;
}

TEST(NarrowToSingle, NarrowsTypedTexts) {
  // The 39-digit text is the overflow bound written out, and 3.4028236E38 lies just above it.
  // 1E-45 is about 0.71 of the smallest denormal and rounds up to it, while 1E-46 is about 0.07
  // and vanishes. Near 99999999 singles are 8 apart, so it becomes 100000000.
  const struct {
    const char* text;
    std::optional<float> single;
  } cases[] = {
      {"4.7", 4.69999980926513671875f},
      {"3.4028235E38", kLargest},
      {"-3.4028235E38", -kLargest},
      {"3.4028236E38", std::nullopt},
      {"-3.4028236E38", std::nullopt},
      {"340282356779733661637539395458142568448", std::nullopt},
      {"1E0500", std::nullopt},
      {"1E4932", std::nullopt},
      {"1E-45", 0x1p-149f},
      {"1E-46", 0.0f},
      {"-1E-46", -0.0f},
      {"-0", -0.0f},
      {"99999999", 100000000.0f},
      {"123456789", 123456792.0f},
      {"2147483647", 2147483648.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Extended read;
    // Reading must succeed even for 1E4932, which the extended format still holds; the overflow
    // may come only from the narrowing.
    ASSERT_NO_THROW(read = ParseNumberText(c.text, '.'));
    EXPECT_TRUE(SameSingle(Narrowed(read), c.single));
  }
}

TEST(NarrowToSingle, RaisesAnOverflowKind) {
  try {
    (void)NarrowToSingle(kOverflowBound);
    ADD_FAILURE() << "no error";
  } catch (const EMathError& e) {
    // The error is caught by reference as its base EMathError, so KindName and the cast still see
    // the object that was thrown.
    EXPECT_STREQ(e.KindName(), "EOverflow");
    EXPECT_NE(dynamic_cast<const EExternal*>(&e), nullptr);
  }
}

}  // namespace
}  // namespace seriove
