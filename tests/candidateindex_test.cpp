// SPDX-License-Identifier: GPL-3.0-or-later
// The rank order and the candidate index, against every candidate of a
// stock sorted by brute force with exact arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "candidateindex.h"
#include "eseries.h"
#include "candidatereference.h"
#include "rankorder.h"
#include "stock.h"

namespace seriove {

// Found by the test framework's printer when a comparison fails.
void PrintTo(const Candidate& c, std::ostream* out) {
  // The join's integer value picks the text, so these three must stay in the order Single, Series,
  // Parallel. Reordering Join would mislabel candidates in failure messages, and a fourth kind
  // would read past the end.
  const char* joins[] = {" alone", " + ", " || "};
  *out << c.a << joins[static_cast<int>(c.join)];
  if (c.join != Join::Single) *out << c.b;
  *out << " = " << c.x << " (" << c.error << ")";
}

namespace {

using testing::AllCandidates;
using testing::BruteForceBest;
using testing::ExactParallel;

constexpr JoinChoice AllChoices[] = {JoinChoice::Series, JoinChoice::Parallel, JoinChoice::Any};

TEST(ParallelValue, IsTheCorrectlyRoundedQuotient) {
  // The fixed pairs strain the steps of a * b / (a + b): 3.4e38 with itself overflows a single
  // product, and 16777216 + 1 needs 25 bits, one more than a single has. For 1e-45 with itself the
  // quotient is half the smallest step, a tie that goes to the even neighbour, 0.
  std::vector<std::pair<float, float>> pairs = {
      {15, 10}, {12, 12}, {30, 7.5f}, {51, 6.8f}, {2200, 1000}, {3, 3}, {1, 1}, {7, 3},
      {3.4e38f, 3.4e38f}, {3.4e38f, 1}, {1e-45f, 1e-45f}, {1e-45f, 3e-45f}, {1.17549435e-38f, 1e-45f},
      {1e30f, 1e-30f}, {16777216, 1}, {16777215, 16777213}, {1, std::nextafter(1.0f, 2.0f)},
      {134217728, 1}, {134217729, 1}, {67108864, 1}, {3e-39f, 7e-39f}};
  const std::vector<float> e24 = *SeriesValues("E24");
  for (std::size_t i = 0; i < e24.size(); ++i)
    for (std::size_t j = 0; j <= i; ++j) pairs.emplace_back(e24[i], e24[j]);
  std::mt19937 random(11);
  // These patterns run from the smallest subnormal to the largest finite single, all positive.
  // Uniform patterns spread the pairs evenly over the exponents, where uniform values would nearly
  // all be huge.
  std::uniform_int_distribution<std::uint32_t> bits(1, 0x7F7FFFFF);
  for (int k = 0; k < 3000; ++k) {
    const float a = std::bit_cast<float>(bits(random));
    // Near one another, where rounding is hardest, and anywhere.
    const float b = k % 2 == 0 ? std::bit_cast<float>(std::bit_cast<std::uint32_t>(a) - (bits(random) % 4096))
                               : std::bit_cast<float>(bits(random));
    // Subtracting up to 4095 from a small pattern can reach 0 or wrap around to a pattern that
    // reads as NaN. The comparison is false for both, so b stays positive and finite.
    if (b > 0.0f) pairs.emplace_back(a, b);
  }
  for (const auto& [a, b] : pairs) {
    const float expected = ExactParallel(a, b);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(ParallelValue(a, b)), std::bit_cast<std::uint32_t>(expected))
        << a << " || " << b << " should be " << expected;
    ASSERT_EQ(ParallelValue(b, a), expected) << b << " || " << a;
  }
  // Exact ties are ties: the order cannot split them.
  EXPECT_EQ(ParallelValue(15, 10), 6.0f);
  EXPECT_EQ(ParallelValue(12, 12), 6.0f);
  EXPECT_EQ(ParallelValue(30, 7.5f), 6.0f);
}

TEST(RankOrder, ComparesMissesExactly) {
  // A sign of -1 says that x is nearer to t, 1 that y is, 0 that both miss equally. With t = 5,
  // 3.5 misses by 1.5 and 6 by 1, so the sign is 1. Two infinite values tie, and an infinite one
  // loses to a finite one.
  const struct {
    float t, x, y;
    int sign;
  } cases[] = {
      {5, 4, 6, 0},          {5, 4, 6.5f, -1},        {5, 3.5f, 6, 1},        {5, 5, 100, -1},
      {1e30f, 1, 2, 1},      {1e30f, 2e30f, 1, 1},    {-3, 1, 2, -1},         {3, 2, INFINITY, -1},
      {3, INFINITY, INFINITY, 0}, {1.0f, 1.0f - 0x1p-24f, 1.0f + 0x1p-23f, -1},
      {1.0f, 0x1p-22f, 2.0f - 0x1p-22f, 0},
      // 1 - 2^-60 is 1 in double: only exact arithmetic sees the difference.
      {1.0f, 0x1p-60f, 2.0f, -1}, {3e38f, 1e-45f, 3.4e38f, 1},
  };
  for (const auto& c : cases) {
    const int got = CompareMisses(c.t, c.x, c.y);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.t << ": " << c.x << " against " << c.y;
    const int back = CompareMisses(c.t, c.y, c.x);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.t << ": " << c.y << " against " << c.x;
  }
}

TEST(CandidateIndex, AnswersTheExamplesOfEachChoice) {
  const std::vector<float> e24 = *SeriesValues("E24");
  EXPECT_EQ(CandidateIndex(e24, JoinChoice::Series).Best(4700.0f, 3),
            (std::vector<Candidate>{{3600, 1100, 4700, Join::Series, 0},
                                    {2700, 2000, 4700, Join::Series, 0},
                                    {4700, 1, 4701, Join::Series, 1}}));
  // With single parts allowed, 4700 alone leads the same two sums: all three miss by 0, and fewer
  // parts come first.
  EXPECT_EQ(CandidateIndex(e24, JoinChoice::Any).Best(4700.0f, 3),
            (std::vector<Candidate>{{4700, 0, 4700, Join::Single, 0},
                                    {3600, 1100, 4700, Join::Series, 0},
                                    {2700, 2000, 4700, Join::Series, 0}}));
  EXPECT_EQ(CandidateIndex(e24, JoinChoice::Parallel).Best(6.0f, 4),
            (std::vector<Candidate>{{51, 6.8f, 6, Join::Parallel, 0},
                                    {30, 7.5f, 6, Join::Parallel, 0},
                                    {15, 10, 6, Join::Parallel, 0},
                                    {12, 12, 6, Join::Parallel, 0}}));
}

// Equal misses: fewer parts, then the lower x, then series before parallel,
// then the greater a, then the greater b.
TEST(CandidateIndex, BreaksTiesInTheTieOrder) {
  // In the first case the target is 5 and four sums miss by 1: 3 + 1 and 2 + 2 give 4, 4 + 2 and 3
  // + 3 give 6. The lower x puts the 4s first, and among equal x the greater a leads.
  const struct {
    std::vector<float> values;
    JoinChoice choice;
    float target;
    std::vector<Candidate> expected;
  } cases[] = {
      {{1, 2, 3, 4}, JoinChoice::Series, 5.0f,
       {{4, 1, 5, Join::Series, 0}, {3, 2, 5, Join::Series, 0}, {3, 1, 4, Join::Series, 1},
        {2, 2, 4, Join::Series, 1}, {4, 2, 6, Join::Series, 1}, {3, 3, 6, Join::Series, 1},
        {2, 1, 3, Join::Series, 2}}},
      {{1, 2, 10}, JoinChoice::Series, 7.5f,
       {{2, 2, 4, Join::Series, 3.5f}, {10, 1, 11, Join::Series, 3.5f}, {2, 1, 3, Join::Series, 4.5f},
        {10, 2, 12, Join::Series, 4.5f}}},
      // 2^24 + 1 and 2^24 + 0.5 are both stored as 2^24: the greater b first.
      {{0.5f, 1, 16777216}, JoinChoice::Series, 16777216.0f,
       {{16777216, 1, 16777216, Join::Series, 0}, {16777216, 0.5f, 16777216, Join::Series, 0},
        {1, 1, 2, Join::Series, 16777214}}},
      // The lowest x wins below every candidate, the highest above.
      {{1, 2, 10}, JoinChoice::Series, -3.0f, {{1, 1, 2, Join::Series, 5}, {2, 1, 3, Join::Series, 6}}},
      {{1, 2, 10}, JoinChoice::Series, 1e30f, {{10, 10, 20, Join::Series, 1e30f}, {10, 2, 12, Join::Series, 1e30f}}},
      // One part beats two at an equal miss, even from above; then the
      // lower x, then series before parallel.
      {{2, 4, 6}, JoinChoice::Any, 3.0f,
       {{6, 6, 3, Join::Parallel, 0}, {6, 4, 2.4f, Join::Parallel, 0}, {2, 0, 2, Join::Single, 0},
        {4, 0, 4, Join::Single, 0}, {4, 4, 2, Join::Parallel, 0}, {2, 2, 4, Join::Series, 0},
        {6, 2, 1.5f, Join::Parallel, 0}, {4, 2, 4.0f / 3.0f, Join::Parallel, 0}}},
      {{2, 4}, JoinChoice::Any, 4.0f,
       {{4, 0, 4, Join::Single, 0}, {2, 2, 4, Join::Series, 0}, {2, 0, 2, Join::Single, 0},
        {4, 4, 2, Join::Parallel, 0}, {4, 2, 6, Join::Series, 0}}},
  };
  for (const auto& c : cases) {
    CandidateIndex index(c.values, c.choice);
    std::vector<Candidate> got = index.Best(c.target, static_cast<int>(c.expected.size()));
    std::vector<Candidate> expected = c.expected;
    // Errors written in the tables are overwritten here, so a 0 there need not be the true miss.
    // It is taken in double and then rounded to a single: 4 || 2 gives 8 / 6, which misses 3 by
    // about 1.667.
    for (Candidate& e : expected) e.error = static_cast<float>(std::fabs(double{c.target} - double{e.x}));
    EXPECT_EQ(got, expected) << "target " << c.target;
  }
}

// The index lays out each run of equal x by itself (collection order and a
// stable sort); TieBreaksBefore states the same order. Each is checked
// against the other, so that neither can drift alone.
TEST(CandidateIndex, LaysEveryRunOutInTheTieOrder) {
  const struct {
    std::vector<float> values;
    JoinChoice choice;
  } cases[] = {
      {{1, 1.5f, 2, 3, 4, 6, 8, 12}, JoinChoice::Any},
      {{0.5f, 1, 16777216}, JoinChoice::Any},
      {{0.5f, 1, 16777216}, JoinChoice::Series},
      {*SeriesValues("E24"), JoinChoice::Any},
      {*SeriesValues("E12"), JoinChoice::Parallel},
  };
  for (const auto& c : cases) {
    CandidateIndex index(c.values, c.choice);
    std::vector<CandidateIndex::Run> runs;
    index.Runs(std::numeric_limits<float>::infinity(), runs);
    std::size_t seen = 0;
    std::size_t ties = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      if (r > 0) {
        // Strictly rising x also proves that equal x share one run; two runs of the same x would
        // split a tie and escape the check within runs.
        EXPECT_LT(runs[r - 1].x, runs[r].x);
      }
      seen += runs[r].count;
      for (std::uint32_t k = 0; k < runs[r].count; ++k) {
        const Candidate here = index.RunCandidate(runs[r], k);
        EXPECT_EQ(here.x, runs[r].x);
        if (k == 0) continue;
        ++ties;
        EXPECT_TRUE(TieBreaksBefore(index.RunCandidate(runs[r], k - 1), here))
            << "x " << runs[r].x << ", place " << k << " of " << runs[r].count;
      }
    }
    EXPECT_EQ(seen, index.CandidateCount());
    // Without a tie the order check above would never have run, so each stock must produce at
    // least one.
    EXPECT_GT(ties, 0u);
  }
}

TEST(CandidateIndex, GivesEveryCandidateAtMostAndNothingForNoRequest) {
  // Three values form 3 * 4 / 2 = 6 pairs when a value may meet itself. Any takes them once in
  // series and once in parallel and adds the 3 single parts: 6 + 6 + 3 = 15.
  const std::vector<float> values = {1, 2, 3};
  const struct {
    JoinChoice choice;
    std::size_t count;
  } cases[] = {{JoinChoice::Series, 6}, {JoinChoice::Parallel, 6}, {JoinChoice::Any, 15}};
  for (const auto& c : cases) {
    CandidateIndex index(values, c.choice);
    EXPECT_EQ(index.CandidateCount(), c.count);
    EXPECT_EQ(index.Best(4.0f, 100).size(), c.count);
    EXPECT_TRUE(index.Best(4.0f, 0).empty());
    EXPECT_TRUE(index.Best(4.0f, -1).empty());
    EXPECT_TRUE(index.Best(NAN, 1).empty());
    EXPECT_TRUE(index.Best(INFINITY, 1).empty());
  }
}

TEST(CandidateIndex, RefusesValuesThatAreNotAStock) {
  const std::vector<std::vector<float>> cases = {
      {}, {2, 1}, {1, 1}, {0, 1}, {-1, 1}, {1, INFINITY}, {1, NAN}, std::vector<float>(32768, 1.0f)};
  for (const auto& values : cases) EXPECT_THROW(CandidateIndex(values, JoinChoice::Any), std::invalid_argument);
}

TEST(CandidateIndex, KeepsSumsThatOverflowLast) {
  // In single precision 3e38 + 1 is 3e38, while 3e38 + 3e38 passes the largest single, about
  // 3.4e38, and becomes infinite. That sum stays a candidate with an infinite error and ranks
  // behind 1 + 1, whose miss is finite.
  CandidateIndex index(std::vector<float>{1, 3e38f}, JoinChoice::Series);
  EXPECT_EQ(index.Best(3e38f, 3), (std::vector<Candidate>{{3e38f, 1, 3e38f, Join::Series, 0},
                                                          {1, 1, 2, Join::Series, 3e38f},
                                                          {3e38f, 3e38f, INFINITY, Join::Series, INFINITY}}));
}

TEST(CandidateIndex, SortsOnlyTheRegionsAnAnswerNeeds) {
  for (const JoinChoice choice : AllChoices) {
    CandidateIndex index(*SeriesValues("E192"), choice);
    // Construction must build no region. The index also needs far more than two regions, or the
    // limit of two after one answer would say nothing about laziness.
    EXPECT_EQ(index.BuiltRegionCount(), 0u);
    ASSERT_GT(index.RegionCount(), 100u);
    EXPECT_EQ(index.Best(4700.0f, 1).front().error, 0.0f);
    EXPECT_LE(index.BuiltRegionCount(), 2u);
    index.BuildAll();
    EXPECT_EQ(index.BuiltRegionCount(), index.RegionCount());
  }
}

// Targets of every kind: random across the candidates' range, every kind
// of exact x and its neighbours, midpoints between neighbouring x (exact
// ties) and the far ends.
std::vector<float> TargetsFor(const std::vector<Candidate>& all, std::size_t count, unsigned seed) {
  std::vector<float> xs;
  for (const Candidate& c : all)
    if (std::isfinite(c.x)) xs.push_back(c.x);
  std::sort(xs.begin(), xs.end());
  // Sorted and without duplicates, xs[k] and xs[k + 1] are true neighbours, which the midpoints
  // below depend on.
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

  std::mt19937 random(seed);
  std::uniform_real_distribution<double> logSpread(std::log(double{xs.front()} / 2), std::log(double{xs.back()} * 2));
  std::uniform_int_distribution<std::size_t> pick(0, xs.size() - 1);
  std::vector<float> targets = {-5.0f, 0.0f, xs.front(), xs.back(), 1e30f, -1e30f};
  while (targets.size() < count) {
    const float x = xs[pick(random)];
    // Each pass adds exactly one target, so the size modulo 5 steps through the five kinds in
    // turn. Six fixed targets are already there, hence the first pass takes case 1.
    switch (targets.size() % 5) {
      case 0: targets.push_back(static_cast<float>(std::exp(logSpread(random)))); break;
      case 1: targets.push_back(x); break;
      case 2: targets.push_back(std::nextafter(x, 0.0f)); break;
      case 3: targets.push_back(std::nextafter(x, INFINITY)); break;
      default: {
        const std::size_t k = pick(random);
        // The sum is taken in double, where two singles near the top of the range cannot overflow.
        // Neighbours 4 and 5 give 4.5, which both miss by 0.5. The highest x has no neighbour
        // above it, so -1 is used instead.
        if (k + 1 < xs.size()) targets.push_back(static_cast<float>((static_cast<double>(xs[k]) + xs[k + 1]) / 2));
        else targets.push_back(-1.0f);
      }
    }
    // Only a finite target is ever asked for.
    if (!std::isfinite(targets.back())) targets.back() = std::numeric_limits<float>::max();
  }
  return targets;
}

// One index meets the targets with whatever regions earlier answers made it build, the other has
// them all from the start. Both must give the reference's first n, so an answer cannot depend on
// the targets that came before it.
void ExpectBruteForceOrder(const std::vector<float>& values, std::size_t targetCount, std::size_t n) {
  for (const JoinChoice choice : AllChoices) {
    const std::vector<Candidate> all = AllCandidates(values, choice);
    CandidateIndex lazy(values, choice);
    CandidateIndex built(values, choice);
    built.BuildAll();
    // One vector receives all the answers, so Best has to replace its contents; leftovers of an
    // earlier target would break the comparison.
    std::vector<Candidate> got;
    for (const float target : TargetsFor(all, targetCount, static_cast<unsigned>(values.size()))) {
      const std::vector<Candidate> expected = BruteForceBest(all, target, n);
      lazy.Best(target, static_cast<int>(n), got);
      ASSERT_EQ(got, expected) << "target " << target << ", choice " << static_cast<int>(choice);
      built.Best(target, static_cast<int>(n), got);
      ASSERT_EQ(got, expected) << "target " << target << ", every region built";
    }
  }
}

TEST(CandidateIndexOrder, MatchesAllCandidatesSortedForE24) { ExpectBruteForceOrder(*SeriesValues("E24"), 300, 40); }

TEST(CandidateIndexOrder, MatchesAllCandidatesSortedForAFractionalFile) {
  // The text holds 0.1 twice and its numbers are out of order, both of which CandidateIndex
  // refuses. The parser therefore has to hand over ascending values without duplicates before any
  // ranking is compared.
  const Stock stock = ParseStockText(
      "# a drawer of odd values\n"
      "0.1\n0.15\n0.22\n0.33\n0.47\n0.68\n1\n1.5\n2.2\n3.3\n4.7\n6.8\n"
      "0.1\n1.23456\n7.77\n100.01\n333.333\n1e3\n4.7e3\n0.0011\n12.5\n12.25\n"
      "24.5\n0.3\n0.7\n2.5e-3\n1e6\n999999.9\n0.333333\n16777216\n",
      "odd.txt");
  ExpectBruteForceOrder(stock.values, 300, 40);
}

// Values at the ends of the single range: tiny, huge and both at once.
TEST(CandidateIndexOrder, MatchesAllCandidatesSortedAtTheEndsOfTheRange) {
  // Here 3.4e38 + 1.7e38 overflows to infinity, 1e-45 || 1e-45 rounds to 0, and 1e30 + 1 is stored
  // as 1e30, so one stock mixes infinite, zero and tied x.
  ExpectBruteForceOrder({1e-45f, 3e-45f, 1e-40f, 1.17549435e-38f, 1e-30f, 1, 3, 1e30f, 1.7e38f, 3.4e38f}, 200, 30);
}

// Many regions and many of their edges: a large series and a dense random file.
TEST(CandidateIndexOrder, MatchesAllCandidatesSortedAcrossRegions) {
  ExpectBruteForceOrder(*SeriesValues("E96"), 25, 20);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> spread(0.5f, 5000.0f);
  std::vector<float> values;
  // Eighths of this size add without rounding, so many different pairs share one x and must be
  // ordered by the tie rules. Draws start at 0.5, so none rounds to 0, which the index would
  // refuse.
  for (int k = 0; k < 500; ++k) values.push_back(std::round(spread(random) * 8.0f) / 8.0f);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  ExpectBruteForceOrder(values, 25, 20);
}

}  // namespace
}  // namespace seriove
