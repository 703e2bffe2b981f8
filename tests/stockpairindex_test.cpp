// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "eseries.h"
#include "stock.h"
#include "stockpairindex.h"

namespace seriove {

// Found by the test framework's printer when a comparison fails.
void PrintTo(const RankedPair& p, std::ostream* out) {
  *out << p.a << " + " << p.b << " = " << p.sum << " (" << p.error << ")";
}

namespace {

// The result of MakeSeriesStock is dereferenced unchecked, so the name must be a series it knows,
// such as the E24 and E192 used here.
StockPairIndex SeriesIndex(std::string_view name) { return StockPairIndex(*MakeSeriesStock(name)); }

TEST(StockPairIndex, AnswersTheKiloohmExample) {
  StockPairIndex index = SeriesIndex("E24");
  // The comparison is exact, floats included. Both exact pairs tie on miss and on sum, so the
  // greater a decides and 3600 + 1100 precedes 2700 + 2000; 4700 + 1 follows with a miss of 1.
  EXPECT_EQ(index.Best(4700.0f, 3), (std::vector<RankedPair>{{3600.0f, 1100.0f, 4700.0f, 0.0f},
                                                             {2700.0f, 2000.0f, 4700.0f, 0.0f},
                                                             {4700.0f, 1.0f, 4701.0f, 1.0f}}));
}

// Equal misses: the lower sum first, then the greater a, then the greater b.
TEST(StockPairIndex, BreaksTiesByLowerSumThenGreaterValues) {
  // In the first case the sums 4 and 6 both miss 5 by 1. The two pairs with sum 4 come first, (3,
  // 1) before (2, 2), then those with sum 6, (4, 2) before (3, 3).
  const struct {
    std::vector<float> values;
    float target;
    std::vector<RankedPair> expected;
  } cases[] = {
      {{1, 2, 3, 4}, 5.0f,
       {{4, 1, 5, 0}, {3, 2, 5, 0}, {3, 1, 4, 1}, {2, 2, 4, 1}, {4, 2, 6, 1}, {3, 3, 6, 1}, {2, 1, 3, 2}}},
      {{1, 2, 10}, 7.5f, {{2, 2, 4, 3.5f}, {10, 1, 11, 3.5f}, {2, 1, 3, 4.5f}, {10, 2, 12, 4.5f}}},
      {{1, 2, 10}, 7.0f, {{2, 2, 4, 3}, {2, 1, 3, 4}, {10, 1, 11, 4}}},
      // 2^24 + 1 and 2^24 + 0.5 are both stored as 2^24: the greater b first.
      {{0.5f, 1, 16777216}, 16777216.0f,
       {{16777216, 1, 16777216, 0}, {16777216, 0.5f, 16777216, 0}, {1, 1, 2, 16777214}}},
      // The lowest sum wins below every sum, the highest above.
      {{1, 2, 10}, -3.0f, {{1, 1, 2, 5}, {2, 1, 3, 6}}},
      {{1, 2, 10}, 1e30f, {{10, 10, 20, 1e30f}, {10, 2, 12, 1e30f}}},
  };
  for (const auto& c : cases) {
    StockPairIndex index(c.values);
    // The length of the expected list is the number of pairs asked for, so a list may be just the
    // head of the ranking: the first case asks for 7 of its 10 pairs.
    EXPECT_EQ(index.Best(c.target, static_cast<int>(c.expected.size())), c.expected) << "target " << c.target;
  }
}

TEST(StockPairIndex, GivesEveryPairAtMostAndNothingForNoRequest) {
  StockPairIndex index(std::vector<float>{1, 2, 3});
  // A value may pair with itself and the order within a pair does not count, so n values give n(n
  // + 1)/2 pairs: 3 * 4 / 2 = 6.
  EXPECT_EQ(index.PairCount(), 6u);
  EXPECT_EQ(index.Best(4.0f, 100).size(), 6u);
  EXPECT_TRUE(index.Best(4.0f, 0).empty());
  EXPECT_TRUE(index.Best(4.0f, -1).empty());
  // A target that is not finite has no meaningful miss, so it yields an empty answer and no
  // exception, like a count of zero or less.
  EXPECT_TRUE(index.Best(NAN, 1).empty());
  EXPECT_TRUE(index.Best(INFINITY, 1).empty());
  EXPECT_EQ(index.Best(4.0f, 1), (std::vector<RankedPair>{{3, 1, 4, 0}}));
}

TEST(StockPairIndex, RefusesValuesThatAreNotAStock) {
  // In turn: empty, descending, repeated, zero, negative, infinite and NaN. A stock must therefore
  // hold at least one value, all of them finite, positive and strictly ascending.
  const std::vector<std::vector<float>> cases = {
      {}, {2, 1}, {1, 1}, {0, 1}, {-1, 1}, {1, INFINITY}, {1, NAN}};
  // The braces matter: as a statement, StockPairIndex(values); would declare a new variable called
  // values and test nothing.
  for (const auto& values : cases) EXPECT_THROW(StockPairIndex{values}, std::invalid_argument);
}

TEST(StockPairIndex, KeepsSumsThatOverflowLast) {
  StockPairIndex index(std::vector<float>{1, 3e38f});
  // In float, 3e38 + 1 rounds back to 3e38 and counts as exact, while 3e38 + 3e38 passes the
  // largest float and becomes infinity. Such a pair is still listed, with an infinite error, after
  // the finite ones.
  EXPECT_EQ(index.Best(3e38f, 3), (std::vector<RankedPair>{{3e38f, 1, 3e38f, 0},
                                                           {1, 1, 2, 3e38f},
                                                           {3e38f, 3e38f, INFINITY, INFINITY}}));
}

TEST(StockPairIndex, SortsOnlyTheRegionsAnAnswerNeeds) {
  StockPairIndex index = SeriesIndex("E192");
  EXPECT_EQ(index.BuiltRegionCount(), 0u);
  // Without many regions the bound of two built regions below would prove little about laziness.
  ASSERT_GT(index.RegionCount(), 100u);
  EXPECT_EQ(index.Best(4700.0f, 1).front().sum, 4700.0f);
  EXPECT_LE(index.BuiltRegionCount(), 2u);
  index.BuildAll();
  EXPECT_EQ(index.BuiltRegionCount(), index.RegionCount());
}

// The reference: every pair, sorted by the rank order with the standard sort.
struct Pair {
  float a, b, sum;
};

std::vector<Pair> AllPairs(const std::vector<float>& values) {
  std::vector<Pair> pairs;
  // Values come in ascending order and j stops at i, so a is never less than b and no pair appears
  // twice. The sum is rounded to float here, before any miss is taken from it.
  for (std::size_t i = 0; i < values.size(); ++i)
    for (std::size_t j = 0; j <= i; ++j) pairs.push_back({values[i], values[j], values[i] + values[j]});
  return pairs;
}

// |t - s| exactly, as the unevaluated sum hi + lo of two doubles (TwoSum):
// far from the sums, as at 1e30, the misses differ only in what double drops.
std::pair<double, double> ExactMiss(double t, double s) {
  // The greater operand goes first and the smaller is negated, so hi is never negative. With t = 1
  // and s = 5 this gives x = 5 and y = -1.
  const double x = t > s ? t : s, y = t > s ? -s : -t;
  const double hi = x + y;
  // An overflowed sum would make the steps below subtract infinity from infinity. The NaN would
  // compare false with everything and break the sort's ordering.
  if (!std::isfinite(hi)) return {hi, 0.0};
  const double yPart = hi - x;
  const double xPart = hi - yPart;
  // For t = 1e30f, hi is the same for the sums 20 and 12, but lo is -20 and -12. Compared as
  // pairs, the sum 20 ranks first, as its miss is truly smaller.
  return {hi, (x - xPart) + (y - yPart)};
}

std::vector<RankedPair> BruteForceBest(std::vector<Pair> pairs, float target, std::size_t n) {
  const double t = target;
  // Tuples compare from left to right: miss, then lower sum. Negating a and b turns the ascending
  // sort into greater values first.
  const auto key = [t](const Pair& p) { return std::make_tuple(ExactMiss(t, p.sum), p.sum, -p.a, -p.b); };
  // The middle iterator of partial_sort must not pass the end, so a request for more pairs than
  // exist is cut here.
  n = std::min(n, pairs.size());
  std::partial_sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(n), pairs.end(),
                    [&](const Pair& x, const Pair& y) { return key(x) < key(y); });
  std::vector<RankedPair> best;
  for (std::size_t k = 0; k < n; ++k)
    best.push_back({pairs[k].a, pairs[k].b, pairs[k].sum,
                    static_cast<float>(std::fabs(t - static_cast<double>(pairs[k].sum)))});
  return best;
}

// Targets of every kind: random across the sums' range, every kind of exact
// sum and its neighbours, midpoints between neighbouring sums (exact ties)
// and the far ends.
std::vector<float> TargetsFor(const std::vector<float>& values, std::size_t count, unsigned seed) {
  std::vector<float> sums;
  for (const Pair& p : AllPairs(values)) sums.push_back(p.sum);
  std::sort(sums.begin(), sums.end());
  // Without repeats, neighbouring entries differ, so a midpoint taken below lies between two
  // distinct sums.
  sums.erase(std::unique(sums.begin(), sums.end()), sums.end());

  std::mt19937 random(seed);
  // Drawing the logarithm evenly gives small sums as many targets as large ones. It needs
  // positive, finite sums, and so a non-empty list of values.
  std::uniform_real_distribution<double> logSpread(std::log(sums.front() / 2), std::log(sums.back() * 2));
  std::uniform_int_distribution<std::size_t> pick(0, sums.size() - 1);
  std::vector<float> targets = {-5.0f, 0.0f, sums.front(), sums.back(), 1e30f, -1e30f};
  while (targets.size() < count) {
    const float s = sums[pick(random)];
    // Each pass adds exactly one target, so the size both ends the loop and rotates through the
    // five kinds. After the six fixed targets the first kind is case 1.
    switch (targets.size() % 5) {
      case 0: targets.push_back(static_cast<float>(std::exp(logSpread(random)))); break;
      case 1: targets.push_back(s); break;
      case 2: targets.push_back(std::nextafter(s, 0.0f)); break;
      case 3: targets.push_back(s + 0.5f); break;
      default: {
        const std::size_t k = pick(random);
        if (k + 1 < sums.size()) {
          // The midpoint is formed in double, where adding two floats of similar size loses
          // nothing. It is an exact tie if the narrowing to float keeps it.
          const double mid = (static_cast<double>(sums[k]) + sums[k + 1]) / 2;
          targets.push_back(static_cast<float>(mid));
        } else {
          targets.push_back(-1.0f);
        }
      }
    }
  }
  return targets;
}

void ExpectBruteForceOrder(const std::vector<float>& values, std::size_t targetCount, std::size_t n) {
  const std::vector<Pair> pairs = AllPairs(values);
  // This index lives through all targets, so later answers mix regions sorted earlier with new
  // ones. The other has everything sorted beforehand, and both must give the same ranking.
  StockPairIndex lazy(values);
  StockPairIndex built(values);
  built.BuildAll();
  std::vector<RankedPair> got;
  for (const float target : TargetsFor(values, targetCount, static_cast<unsigned>(values.size()))) {
    const std::vector<RankedPair> expected = BruteForceBest(pairs, target, n);
    // The same vector is passed again and again, so Best has to replace what the previous answer
    // left in it.
    lazy.Best(target, static_cast<int>(n), got);
    ASSERT_EQ(got, expected) << "target " << target;
    built.Best(target, static_cast<int>(n), got);
    ASSERT_EQ(got, expected) << "target " << target << ", every region built";
  }
}

TEST(StockPairIndexOrder, MatchesAllPairsSortedForE24) { ExpectBruteForceOrder(*SeriesValues("E24"), 400, 50); }

TEST(StockPairIndexOrder, MatchesAllPairsSortedForAFractionalFile) {
  // The text is unordered and has 0.1 twice, yet the values must reach the index strictly
  // ascending. 16777216 is 2^24, where adding a small fraction vanishes in float rounding.
  const Stock stock = ParseStockText(
      "# a drawer of odd values\n"
      "0.1\n0.15\n0.22\n0.33\n0.47\n0.68\n1\n1.5\n2.2\n3.3\n4.7\n6.8\n"
      "0.1\n1.23456\n7.77\n100.01\n333.333\n1e3\n4.7e3\n0.0011\n12.5\n12.25\n"
      "24.5\n0.3\n0.7\n2.5e-3\n1e6\n999999.9\n0.333333\n16777216\n",
      "odd.txt");
  ExpectBruteForceOrder(stock.values, 400, 50);
}

// Many regions and many of their edges: a large series and a dense random file.
TEST(StockPairIndexOrder, MatchesAllPairsSortedAcrossRegions) {
  ExpectBruteForceOrder(*SeriesValues("E192"), 60, 20);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> spread(0.5f, 5000.0f);
  std::vector<float> values;
  // Rounding to eighths keeps values and sums exact in float and makes many pairs share a sum,
  // which exercises the tie rules. Values start at 0.5, so none becomes zero.
  for (int k = 0; k < 1200; ++k) values.push_back(std::round(spread(random) * 8.0f) / 8.0f);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  ExpectBruteForceOrder(values, 60, 20);
}

}  // namespace
}  // namespace seriove
