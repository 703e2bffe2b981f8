// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <bit>
#include <random>
#include <vector>

#include "builtmodel.h"
#include "pairmodel.h"

namespace seriove {
namespace {

// Checks the model of stock values and their pair sums, and the search for the pair nearest to a
// target. The first tests fix the contents of the two tables, whose slots count from 1 to
// StockSize. FindPair is then held against a list of known answers, and last against
// PlainScanFindPair on large sets of structured and random targets, dealt into shards. The tests
// read the model that BuiltModel returns and change nothing in it.
const PairModel& Model() { return seriove::BuiltModel(); }

// Slot order is not ascending order: slot 24 holds 98 and slot 25 holds 10. Values also repeat,
// such as 20 in slots 10 and 26, so a value alone does not name its slot.
TEST(ValueTable, HoldsTheStockInSlotOrder) {
  const struct { int slot; float value; } cases[] = {
      {1, 1},    {12, 26},  {13, 28},   {22, 72},          {23, 82},         {24, 98},
      {25, 10},  {37, 280}, {47, 820},  {48, 980},         {49, 100},        {192, 980000000},
      {193, 100000000},     {10, 20},   {26, 20},          {154, 20000000},  {170, 20000000}};
  for (const auto& c : cases) EXPECT_EQ(Model().Value(c.slot), c.value) << "slot " << c.slot;
}

TEST(SumTable, IsSymmetricWithKnownBounds) {
  float smallest = INFINITY, largest = 0;
  for (int i = 1; i <= StockSize; ++i) {
    for (int j = 1; j <= StockSize; ++j) {
      // Fatal on purpose: a broken table would otherwise report a failure for nearly every pair.
      ASSERT_EQ(Model().Sum(i, j), Model().Sum(j, i)) << i << "," << j;
      smallest = std::min(smallest, Model().Sum(i, j));
      largest = std::max(largest, Model().Sum(i, j));
    }
  }
  EXPECT_EQ(smallest, 2.0f);
  EXPECT_EQ(Model().Sum(1, 1), 2.0f);
  EXPECT_EQ(largest, 1960000000.0f);
  EXPECT_EQ(Model().Sum(192, 192), 1960000000.0f);
}

// Searches from the last slot down, so a repeated value gives its later slot: for 20, slot 26 is
// met before slot 10. The result 0 means not found, as slots start at 1; callers must check it
// before indexing.
int SlotOf(float value) {
  for (int s = StockSize; s >= 1; --s)
    if (Model().Value(s) == value) return s;
  return 0;
}

// From 2^24 = 16777216 on, singles lie 2 or more apart. 18000000 + 1 falls halfway between two of
// them and goes to the even one, 18000000. Near 980000000 the step is 64: adding 32 is a tie and
// changes nothing, while adding 38 rounds up to 980000064.
TEST(SumTable, RoundsEachSumOnceHalfToEven) {
  const struct { float a, b, stored; } cases[] = {
      {16000000, 1, 16000001},   {18000000, 2, 18000002},   {18000000, 1, 18000000},
      {20000000, 1, 20000000},   {100000000, 4, 100000000}, {980000000, 32, 980000000},
      {980000000, 38, 980000064}};
  for (const auto& c : cases) {
    const int i = SlotOf(c.a), j = SlotOf(c.b);
    ASSERT_NE(i, 0);
    ASSERT_NE(j, 0);
    EXPECT_EQ(Model().Sum(i, j), c.stored) << c.a << " + " << c.b;
  }
  // Counts the sums that rounding changed. A double holds each exact sum, so it serves as the
  // reference. Ordered pairs are counted, so i,j and j,i both add one.
  int changed = 0;
  for (int i = 1; i <= StockSize; ++i)
    for (int j = 1; j <= StockSize; ++j)
      if (static_cast<double>(Model().Sum(i, j)) !=
          static_cast<double>(Model().Value(i)) + static_cast<double>(Model().Value(j)))
        ++changed;
  EXPECT_EQ(changed, 3526);
}

struct SearchCase {
  float target;
  // R1, R2 and Error, where Error is the distance from the target to the pair's stored sum,
  // rounded half to even: for 243.5 the pair 220 + 22 misses by 1.5, giving 2, and for 4.5 the
  // pair 1 + 4 misses by 0.5, giving 0.
  PairResult expected;
};

// Targets with their known answers: exact hits, misses on both sides, ties
// won by the first or the last pair, stored sums that were rounded, the ends
// of the stock's reach and the nearest pair beyond it.
const SearchCase KnownAnswers[] = {
    {0.0f, {1, 1, 2}},
    {1.0f, {1, 1, 1}},
    {2.0f, {1, 1, 0}},
    {3.0f, {2, 1, 0}},
    {7.0f, {4, 4, 1}},
    {30.0f, {20, 10, 0}},
    {4.5f, {1, 4, 0}},
    {4.69999980926513671875f, {1, 4, 0}},
    {6.599999904632568359375f, {4, 2, 1}},
    {0.5f, {1, 1, 2}},
    {243.5f, {220, 22, 2}},
    {-0.5f, {1, 1, 2}},
    {-1.5f, {1, 1, 4}},
    {-5.0f, {1, 1, 7}},
    {std::numeric_limits<float>::denorm_min(), {1, 1, 2}},
    {-std::numeric_limits<float>::denorm_min(), {1, 1, 2}},
    {4700.0f, {4600, 100, 0}},
    {1000000.0f, {800000, 200000, 0}},
    {20000000.0f, {20000000, 1, 0}},
    {100000000.0f, {100000000, 4, 0}},
    {980000000.0f, {980000000, 20, 0}},
    {2147483648.0f, {980000000, 980000000, 187483648}},
    {4107483392.0f, {980000000, 980000000, 2147483392}},
    {-2147483520.0f, {1, 1, 2147483520}},
    {-25143366.0f, {1, 1, 25143368}},
    // Beyond the stock's reach: the nearest pair and its real miss.
    {4107483648.0f, {980000000, 980000000, 2147483648.0f}},
    {1e10f, {980000000, 980000000, 8040000000.0f}},
    {-2147483648.0f, {1, 1, 2147483648.0f}},
    {std::numeric_limits<float>::max(), {980000000, 980000000, std::numeric_limits<float>::max()}},
    {-std::numeric_limits<float>::max(), {1, 1, std::numeric_limits<float>::max()}},
};

TEST(FindPair, GivesTheKnownAnswers) {
  for (const auto& c : KnownAnswers) {
    const PairResult got = Model().FindPair(c.target);
    // The order within a pair counts as well: 3 must answer 2, 1 but 4.5 must answer 1, 4.
    EXPECT_EQ(got, c.expected) << "target " << c.target << ": got " << got.R1 << ", " << got.R2
                               << ", " << got.Error;
  }
}

TEST(PlainScanFindPair, GivesTheKnownAnswersWithinReach) {
  for (const auto& c : KnownAnswers) {
    // The scan gives no pair for a larger miss. A miss of 2147483520 is still compared, one of
    // 2147483648 is skipped.
    if (std::fabs(static_cast<double>(c.expected.Error)) > 2147483647.0) continue;
    EXPECT_EQ(PlainScanFindPair(Model(), c.target), c.expected) << "target " << c.target;
  }
}

TEST(PlainScanFindPair, AcceptsNothingBeyondReach) {
  // An empty PairResult is the scan's way of saying that it accepted no pair. 4107483648 is the
  // first single too far up: it misses the largest sum, 1960000000, by 2147483648.
  for (float target : {4107483648.0f, 1e10f, -2147483648.0f})
    EXPECT_EQ(PlainScanFindPair(Model(), target), PairResult{}) << target;
}

// 0.49999999999999994 is the double just below one half; adding 0.5 and cutting off would wrongly
// give 1. The last case rounds to a value that no longer fits a 32-bit int.
TEST(RoundHalfEven, RoundsHalvesToEven) {
  const struct { double in, out; } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4},
                                              {0.49999999999999994, 0}, {2.5000000000000004, 3},
                                              {7.0, 7}, {2147483647.5, 2147483648.0}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

// Integers and halves near zero, every stored sum and its neighbours, the
// edges of the stock's reach, and the tiniest targets.
std::vector<float> StructuredTargets() {
  std::vector<float> targets;
  for (int k = -10000; k <= 10000; ++k) targets.push_back(static_cast<float>(k) / 2.0f);
  // Among large sums the small offsets vanish in rounding, since singles near 1960000000 lie 128
  // apart. The two nextafter calls still reach the real neighbours there.
  const auto around = [&](float v) {
    for (float d : {-1.5f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 1.5f}) targets.push_back(v + d);
    targets.push_back(std::nextafter(v, -INFINITY));
    targets.push_back(std::nextafter(v, INFINITY));
  };
  for (const float* s = Model().DistinctSumsBegin(); s != Model().DistinctSumsEnd(); ++s) around(*s);
  for (float v : {16777216.0f, 2147483648.0f, 1960000000.0f, 4107483392.0f, -2147483520.0f,
                  -2147483648.0f}) {
    around(v);
    for (int step = 1; step <= 64; ++step) {
      // Moves the loop's own copy of v 64 singles upwards; pushing -v as well mirrors the walk on
      // the other side of zero.
      v = std::nextafter(v, INFINITY);
      targets.push_back(v);
      targets.push_back(-v);
    }
  }
  for (float v : {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                  1e-30f, 0.0f, -0.0f}) {
    targets.push_back(v);
    targets.push_back(-v);
  }
  return targets;
}

// Finite singles over the whole range, and dense ones with fractions where
// the sums are. A fixed seed: a failure must reproduce.
std::vector<float> RandomTargets() {
  std::vector<float> targets;
  std::mt19937 random(20261215);
  std::uniform_int_distribution<std::uint32_t> bits;
  while (targets.size() < 200000) {
    // Drawing bit patterns rather than values spreads the targets evenly over the exponents, tiny
    // to huge. Patterns that are infinite or not a number are dropped, and the loop goes on until
    // the count is full.
    const float v = std::bit_cast<float>(bits(random));
    if (std::isfinite(v)) targets.push_back(v);
  }
  std::uniform_real_distribution<float> near(-10.0f, 2.0e9f);
  for (int k = 0; k < 50000; ++k) targets.push_back(near(random));
  return targets;
}

// The indexed search must answer exactly as the in-order scan does for every
// target the scan answers; beyond the scan's reach it gives the nearest pair.
// The scan is slow, so the targets are dealt into shards that CTest runs in
// parallel.
constexpr int Shards = 4;

void ExpectSameAsPlainScan(const std::vector<float>& targets, int shard) {
  // Shard 1 takes targets 1, 5, 9 and so on, so the shards together check each target exactly
  // once.
  for (std::size_t k = static_cast<std::size_t>(shard); k < targets.size(); k += Shards) {
    const float target = targets[k];
    const PairResult reference = PlainScanFindPair(Model(), target);
    const PairResult got = Model().FindPair(target);
    // These are the last singles whose miss stays within 2147483647: 4107483392 - 1960000000 =
    // 2147483392, and 2 + 2147483520 = 2147483522 is still the nearest below. Outside them the
    // scan's result is empty, so FindPair is checked for the largest or smallest value taken twice
    // instead.
    if (!(target >= -2147483520.0f && target <= 4107483392.0f)) {
      ASSERT_EQ(reference, PairResult{}) << target;
      ASSERT_EQ(got.R1, got.R2) << target;
      ASSERT_EQ(got.R1, target > 0 ? 980000000.0f : 1.0f) << target;
      continue;
    }
    ASSERT_EQ(got, reference) << "target " << std::hexfloat << target << " got " << got.R1 << ", "
                              << got.R2 << ", " << got.Error << " want " << reference.R1 << ", "
                              << reference.R2 << ", " << reference.Error;
  }
}

class FindPairShard : public testing::TestWithParam<int> {};

TEST_P(FindPairShard, MatchesThePlainScanOnStructuredTargets) {
  // Built once per process. Every shard must build the same list in the same order, or the shares
  // would no longer add up to the whole.
  static const std::vector<float> targets = StructuredTargets();
  ExpectSameAsPlainScan(targets, GetParam());
}

TEST_P(FindPairShard, MatchesThePlainScanOnRandomTargets) {
  static const std::vector<float> targets = RandomTargets();
  ExpectSameAsPlainScan(targets, GetParam());
}

// Range leaves out its end, so this gives shards 0 to 3, one for each share.
INSTANTIATE_TEST_SUITE_P(Shard, FindPairShard, testing::Range(0, Shards));

}  // namespace
}  // namespace seriove
