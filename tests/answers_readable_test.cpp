// SPDX-License-Identifier: GPL-3.0-or-later
// The table's numbers as a person reads them: a unit prefix, at most four
// figures, rounded once, with the locale's separator.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "rowwriter.h"

namespace seriove {
namespace {

struct ReadableCase {
  double value;
  char separator;
  const char* shown;
};

// Googletest finds PrintTo through the argument's namespace, so it has to stay beside
// ReadableCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ReadableCase& c, std::ostream* out) { *out << c.value << " as " << c.shown; }

class ReadableNumberTest : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(ReadableNumberTest, ShowsThePrefixAndFewFigures) {
  const ReadableCase& c = GetParam();
  EXPECT_EQ(ReadableNumber(c.value, c.separator), c.shown) << c.value;
}

// The prefix has to fit the rounded figures, not the raw value: 999.94 becomes 999.9 and stays,
// while 999.96 becomes 1000 and moves on to "1 k"; likewise 999950 is 999.95 k and turns into "1
// M". Trailing zeros are dropped, negative zero loses its sign, and the finite values outside the
// prefixes take an exponent, with the same limit of four figures and the same separator.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadableNumberTest,
    ::testing::Values(ReadableCase{0.0, '.', "0"}, ReadableCase{-0.0, '.', "0"}, ReadableCase{200.0, '.', "200"},
                      ReadableCase{999.0, '.', "999"}, ReadableCase{999.94, '.', "999.9"},
                      // Rounding carries into the next prefix, never "1000 k".
                      ReadableCase{999.96, '.', "1 k"}, ReadableCase{1000.0, '.', "1 k"},
                      ReadableCase{4700.0, '.', "4.7 k"}, ReadableCase{4601.3, '.', "4.601 k"},
                      ReadableCase{999940.0, '.', "999.9 k"}, ReadableCase{999950.0, '.', "1 M"},
                      ReadableCase{1e6, '.', "1 M"}, ReadableCase{980e6, '.', "980 M"},
                      ReadableCase{980003200.0, '.', "980 M"},
                      // Below an ohm.
                      ReadableCase{0.47, '.', "470 m"}, ReadableCase{0.04255319, '.', "42.55 m"},
                      ReadableCase{-0.5, '.', "-500 m"}, ReadableCase{1.5e-6, '.', "1.5 \u00b5"},
                      ReadableCase{2.2e-9, '.', "2.2 n"},
                      // Beyond the prefixes.
                      ReadableCase{1e13, '.', "10 T"}, ReadableCase{3.4028234663852886e38, '.', "3.403E38"},
                      ReadableCase{-1e-20, '.', "-1E-20"},
                      ReadableCase{std::numeric_limits<double>::infinity(), '.', "INF"},
                      // The locale's separator.
                      ReadableCase{4700.0, ',', "4,7 k"}, ReadableCase{0.04255319, ',', "42,55 m"},
                      ReadableCase{3.4028234663852886e38, ',', "3,403E38"}));

TEST(ReadableLegTest, JoinsPartsAsMarked) {
  EXPECT_EQ(ReadableLeg(Candidate{5600.0f, 0.0f, 5600.0f, Join::Single, 0.0f}, '.'), "5.6 k");
  EXPECT_EQ(ReadableLeg(Candidate{5600.0f, 200.0f, 5800.0f, Join::Series, 0.0f}, ','), "5,6 k + 200");
  // The text is built from the two parts and the join alone. What the parts make together, here
  // about 3199.99, is in the candidate but in none of the expected texts.
  EXPECT_EQ(ReadableLeg(Candidate{980e6f, 3200.0f, 3199.99f, Join::Parallel, 0.0f}, '.'), "980 M \u2225 3.2 k");
}

TEST(ReadablePercentTest, KeepsThreeFiguresWithoutAPrefix) {
  // The target comes first and the error second: 100 / 4700 is 2.1277 %, shown as 2.13, and -2 /
  // 4700 is -0.04255 %, shown as -0,0426, so leading zeros do not count as figures.
  EXPECT_EQ(ReadablePercent(4700.0f, 100.0f, '.'), "2.13");
  EXPECT_EQ(ReadablePercent(4700.0f, -2.0f, ','), "-0,0426");
  EXPECT_EQ(ReadablePercent(1000.0f, 0.001f, '.'), "0.0001");
  EXPECT_EQ(ReadablePercent(1000.0f, 1000.0f, '.'), "100");
  EXPECT_EQ(ReadablePercent(1e9f, 1e-6f, '.'), "1E-13");
  // No share of a target of 0.
  EXPECT_EQ(ReadablePercent(0.0f, 5.0f, '.'), "");
}

}  // namespace
}  // namespace seriove
