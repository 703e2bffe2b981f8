// SPDX-License-Identifier: GPL-3.0-or-later
// The doubles that stand for exact rationals in the divider search's
// filters: their brackets, and the order they may decide alone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "exactrational.h"

namespace seriove {
namespace {

mpq_class PowerOfTwo(long k) {
  mpz_class one = 1;
  return k >= 0 ? mpq_class(mpz_class(one << static_cast<mp_bitcnt_t>(k)))
                : mpq_class(mpz_class(1), mpz_class(one << static_cast<mp_bitcnt_t>(-k)));
}

TEST(ExactBracket, HoldsEveryRationalBetweenNeighbouringDoubles) {
  const mpq_class cases[] = {
      mpq_class(1, 3),
      mpq_class(1, 10),
      mpq_class(10000),  // a 64-bit value that a 32-bit unsigned long would cut to nothing
      mpq_class(mpz_class("123456789012345678901234567890"), 7),
      mpq_class(mpz_class(1), mpz_class("1000000000000000000000000000000000000001")),
      PowerOfTwo(-1000),
      mpq_class(PowerOfTwo(999) * 3 / 2),
      mpq_class(PowerOfTwo(1000) - 1),
      mpq_class(0.1),  // a double itself
      mpq_class(std::nextafter(1.0, 2.0)),
  };
  for (const mpq_class& q : cases) {
    SCOPED_TRACE(q.get_str());
    const auto bracket = exact::Bracket(q);
    ASSERT_TRUE(bracket.has_value());
    const mpq_class down(bracket->down), up(bracket->up);
    EXPECT_LE(down, q);
    EXPECT_GE(up, q);
    if (down == q) {
      EXPECT_EQ(bracket->up, bracket->down);
    } else {
      EXPECT_EQ(std::nextafter(bracket->down, std::numeric_limits<double>::infinity()), bracket->up);
    }
    EXPECT_EQ(exact::Approximate(q), bracket->down);
  }
}

TEST(ExactBracket, RefusesWhatLiesOutsideItsRange) {
  for (const mpq_class& q : {mpq_class(0), mpq_class(-1), PowerOfTwo(1000), PowerOfTwo(-1001), mpq_class(PowerOfTwo(-1000) * 3 / 4)}) {
    SCOPED_TRACE(q.get_str());
    EXPECT_FALSE(exact::Bracket(q).has_value());
    EXPECT_FALSE(exact::Approximate(q).has_value());
  }
}

TEST(ExactDecimal, ScalesByExactPowersOfTen) {
  // 10^777 made by repeated multiplication, apart from the squaring in use.
  mpz_class power = 1;
  for (int k = 0; k < 777; ++k) power *= 10;
  mpq_class small(-25, power);
  small.canonicalize();
  EXPECT_EQ(exact::FromDecimal({false, "25", 777}), mpq_class(25 * power));
  EXPECT_EQ(exact::FromDecimal({true, "25", -777}), small);
  EXPECT_EQ(exact::FromDecimal({false, "7", 0}), 7);
}

// Two doubles within a relative 2^-50 of two rationals: whenever the
// approximate order answers, it is the exact order, however close the two
// are and whichever way each approximation errs.
TEST(ApproximateOrder, NeverContradictsTheExactOrderWithinItsBound) {
  std::mt19937_64 random(28);
  std::uniform_int_distribution<int> gapExponent(30, 56), scale(-880, 880);
  int answered = 0, refused = 0;
  for (int k = 0; k < 20000; ++k) {
    const mpq_class y = mpq_class(static_cast<double>(random() >> 11) + 1) * PowerOfTwo(scale(random) - 53);
    const mpq_class gap = PowerOfTwo(-gapExponent(random));
    const mpq_class x = (random() & 1) != 0 ? mpq_class(y * (1 + gap)) : mpq_class(y * (1 - gap));
    // Each pushed 2^-51 either way, then cut to a double: within 2^-50 of
    // the exact value.
    const auto push = [&](const mpq_class& q) {
      const mpq_class pushed = q * ((random() & 1) != 0 ? mpq_class(1 + PowerOfTwo(-51)) : mpq_class(1 - PowerOfTwo(-51)));
      return pushed.get_d();  // cut off: within 2^-52 more
    };
    const double xd = push(x), yd = push(y);
    const auto order = exact::ApproximateOrder(xd, yd);
    if (!order) {
      ++refused;
      continue;
    }
    ++answered;
    ASSERT_EQ(*order, exact::Sign(cmp(x, y))) << x.get_str() << " against " << y.get_str();
  }
  // Gaps of 2^-30 are told apart, gaps of 2^-56 are not: both kinds came.
  EXPECT_GT(answered, 1000);
  EXPECT_GT(refused, 1000);
}

TEST(ApproximateOrder, LeavesValuesNearTheEdgesOfTheRangeToExactArithmetic) {
  EXPECT_FALSE(exact::ApproximateOrder(0x1p-901, 1.0).has_value());
  EXPECT_FALSE(exact::ApproximateOrder(1.0, 0x1p901).has_value());
  EXPECT_EQ(exact::ApproximateOrder(0x1p-900, 0x1p900), -1);
}

}  // namespace
}  // namespace seriove
