// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "errors.h"
#include "numbertext.h"

namespace seriove {
namespace {

// Checks that NarrowToSingle brings an extended value to a single in one rounding, to nearest with
// ties to even, and raises EOverflow from this bound on, in either direction. Narrowed turns that
// error into an empty optional, so the tables can list an overflow like any other result, and
// SameSingle compares the two. The typed texts take the same path after ParseNumberText.
constexpr long double kOverflowBound = 0x1.ffffffp127L;  // 2^128 - 2^103
// This is 2^128 - 2^104. The bound lies half a step above it, so a value just below the bound
// still rounds down to it.
constexpr float kLargest = std::numeric_limits<float>::max();

// The narrowed value, or nothing when EOverflow with its message was raised.
std::optional<float> Narrowed(long double value) {
  try {
    return NarrowToSingle(value);
  } catch (const EOverflow& e) {
    // Does not end the function, so a wrong message is reported and the overflow still returned.
    // Other exceptions pass through and fail the test.
    EXPECT_EQ(e.Message(), "Floating point overflow");
    return std::nullopt;
  }
}

::testing::AssertionResult SameSingle(std::optional<float> actual, std::optional<float> expected) {
  if (actual.has_value() != expected.has_value())
    return ::testing::AssertionFailure() << (actual ? "a value" : "EOverflow") << " instead of "
                                         << (expected ? "a value" : "EOverflow");
  // After the check above, an empty actual means that both are empty. The sign is compared apart
  // because -0.0f == 0.0f.
  if (!actual || (*actual == *expected && std::signbit(*actual) == std::signbit(*expected)))
    return ::testing::AssertionSuccess();
  char a[32], e[32];
  // Hexadecimal output shows the exact value, where decimal digits could look alike for
  // neighbouring singles.
  std::snprintf(a, sizeof a, "%a", static_cast<double>(*actual));
  std::snprintf(e, sizeof e, "%a", static_cast<double>(*expected));
  return ::testing::AssertionFailure() << "got " << a << ", expected " << e;
}

// The case just above halfway catches a detour through double: 1 + 2^-24 + 2^-60 would first lose
// its last bit, become a tie and go down to 1, while one rounding gives 1 + 2^-23.
TEST(NarrowToSingle, RoundsToNearestEvenAndOverflowsFromTheBound) {
  const struct {
    const char* what;
    long double value;
    // Empty where EOverflow is expected.
    std::optional<float> single;
  } cases[] = {
      {"the bound", kOverflowBound, std::nullopt},
      {"minus the bound", -kOverflowBound, std::nullopt},
      {"just below the bound", 0x1.fffffefffffffffep127L, kLargest},
      {"just above minus the bound", -0x1.fffffefffffffffep127L, -kLargest},
      {"largest single", static_cast<long double>(kLargest), kLargest},
      {"2^128", 0x1p128L, std::nullopt},
      {"largest extended", LDBL_MAX, std::nullopt},
      {"lowest extended", -LDBL_MAX, std::nullopt},
      {"one", 1.0L, 1.0f},
      {"halfway above one goes down to even", 1.0L + 0x1p-24L, 1.0f},
      {"halfway below two goes up to even", 2.0L - 0x1p-24L, 2.0f},
      {"odd halfway goes up to even", 1.0L + 0x3p-24L, 1.0f + 0x1p-22f},
      {"just above halfway: one rounding, not two", 1.0L + 0x1p-24L + 0x1p-60L, 1.0f + 0x1p-23f},
      {"4.7", 4.7L, 4.69999980926513671875f},
      {"-98", -98.0L, -98.0f},
      {"smallest denormal single", 0x1p-149L, 0x1p-149f},
      {"half of it ties to zero", 0x1p-150L, 0.0f},
      {"a little more than half", 0x1p-150L + 0x1p-200L, 0x1p-149f},
      {"three halves ties to two", 0x3p-150L, 0x1p-148f},
      {"minus half of it keeps the sign", -0x1p-150L, -0.0f},
      {"largest denormal single", 0x0.fffffep-126L, 0x0.fffffep-126f},
      {"rounds up into the normal range", 0x0.ffffffp-126L, 0x1p-126f},
      {"smallest extended denormal", std::numeric_limits<long double>::denorm_min(), 0.0f},
      {"zero", 0.0L, 0.0f},
      {"negative zero", -0.0L, -0.0f},
  };
  for (const auto& c : cases) EXPECT_TRUE(SameSingle(Narrowed(c.value), c.single)) << c.what;
}

// 3.4028235E38 lies a little above the largest single but below the bound, so it is accepted;
// 3.4028236E38 lies beyond it. 1E-45 is about 0.7 of the smallest denormal and rounds up to it,
// 1E-46 goes to zero.
TEST(NarrowToSingle, NarrowsTypedTexts) {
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
    long double read = 0.0L;
    // Reading must succeed even for 1E4932, which fits the extended range; the overflow belongs to
    // the narrowing alone.
    ASSERT_NO_THROW(read = ParseNumberText(c.text, '.'));
    EXPECT_TRUE(SameSingle(Narrowed(read), c.single));
  }
}

TEST(NarrowToSingle, RaisesAnOverflowKind) {
  try {
    (void)NarrowToSingle(kOverflowBound);
    ADD_FAILURE() << "no error";
  } catch (const EMathError& e) {
    // Caught through its base class, the error must still name its own kind, and the cast shows
    // that it is an EExternal too.
    EXPECT_STREQ(e.KindName(), "EOverflow");
    EXPECT_NE(dynamic_cast<const EExternal*>(&e), nullptr);
  }
}

}  // namespace
}  // namespace seriove
