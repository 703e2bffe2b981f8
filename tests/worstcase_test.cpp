// SPDX-License-Identifier: GPL-3.0-or-later
// The worst case of one part, two in series or in parallel and each
// divider's Vout, against every corner taken one by one in exact rationals:
// the brute force knows nothing of which corner is the least or the
// greatest, only the networks' and the modes' formulas.

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "candidateindex.h"
#include "candidatereference.h"
#include "dividerreference.h"
#include "partcounts.h"
#include "worstcase.h"

namespace seriove {
namespace {

using testing::Exact;
using testing::RationalOf;

constexpr float Infinity = std::numeric_limits<float>::infinity();

Decimal Percent(const char* digits, std::int64_t exponent) { return Decimal{false, digits, exponent}; }

// x is the single at or below (down) or at or above the exact value, and
// the next single that way passes it.
::testing::AssertionResult RoundedDown(float x, const mpq_class& value) {
  if (Exact(x) > value) return ::testing::AssertionFailure() << x << " lies above " << value;
  const float next = std::nextafter(x, Infinity);
  if (std::isfinite(next) && Exact(next) <= value) return ::testing::AssertionFailure() << next << " is still below";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RoundedUp(float x, const mpq_class& value) {
  if (std::isinf(x)) {
    if (value <= Exact(std::numeric_limits<float>::max())) return ::testing::AssertionFailure() << "infinity for " << value;
    return ::testing::AssertionSuccess();
  }
  if (Exact(x) < value) return ::testing::AssertionFailure() << x << " lies below " << value;
  if (x > 0.0f && Exact(std::nextafter(x, 0.0f)) >= value)
    return ::testing::AssertionFailure() << std::nextafter(x, 0.0f) << " is still above";
  return ::testing::AssertionSuccess();
}


TEST(WorstCase, KnownRangesOfPartsNetworksAndDividers) {
  const Decimal one = Percent("1", 0), five = Percent("5", 0), none{};
  // 100 ohms at 1 %: 99 to 101, a miss of 1 ohm, 1 %.
  EXPECT_EQ(NetworkWorstCase(100.0f, {Join::Single, {100.0f, one}, {}}), (WorstCase{99.0f, 101.0f, 1.0f, 1.0f}));
  // Away from the target the far end counts: 150 against 99 misses by 51.
  EXPECT_EQ(NetworkWorstCase(150.0f, {Join::Single, {100.0f, one}, {}}), (WorstCase{99.0f, 101.0f, 51.0f, 34.0f}));
  // 4k7 + 4k7 at 5 %: 8930 to 9870.
  EXPECT_EQ(NetworkWorstCase(9400.0f, {Join::Series, {4700.0f, five}, {4700.0f, five}}),
            (WorstCase{8930.0f, 9870.0f, 470.0f, 5.0f}));
  // 200 || 200, one exact and one at 5 %: 190 * 200 / 390 to 210 * 200 / 410,
  // the low end the farther, 100/39 ohms from 100.
  const WorstCase parallel = NetworkWorstCase(100.0f, {Join::Parallel, {200.0f, none}, {200.0f, five}});
  EXPECT_TRUE(RoundedDown(parallel.low, mpq_class(3800, 39)));
  EXPECT_TRUE(RoundedUp(parallel.high, mpq_class(4200, 41)));
  EXPECT_TRUE(RoundedUp(parallel.worst, mpq_class(100, 39)));
  EXPECT_TRUE(RoundedUp(parallel.worstPercent, mpq_class(100, 39)));
  // With no tolerance the range is the exact value itself, rounded outward.
  const WorstCase third = NetworkWorstCase(1.0f, {Join::Parallel, {1.0f, none}, {2.0f, none}});
  EXPECT_TRUE(RoundedDown(third.low, mpq_class(2, 3)));
  EXPECT_EQ(third.high, std::nextafter(third.low, Infinity));
  EXPECT_TRUE(RoundedUp(third.worst, mpq_class(1, 3)));
  // 12 V within 1 % over 10k and 3k3 at 1 %: 11.88 * 3267 / (10100 + 3267)
  // to 12.12 * 3333 / (9900 + 3333).
  const DividerQuery divider{DividerMode::Divider, Percent("12", 0), Percent("33", -1), Percent("1", 4)};
  const WorstCase d = DividerWorstCase(divider, one, {Join::Single, {10000.0f, one}, {}}, {Join::Single, {3300.0f, one}, {}});
  EXPECT_TRUE(RoundedDown(d.low, mpq_class(1188 * 3267, 100 * 13367)));
  EXPECT_TRUE(RoundedUp(d.high, mpq_class(1212 * 3333, 100 * 13233)));
  EXPECT_NEAR(d.low, 2.903565, 1e-6);
  EXPECT_NEAR(d.high, 3.052668, 1e-6);
  // A regulator of 0.8 V at 2 % with 5 % legs of 39k over 10k: Vout from
  // 0.784 * (1 + 37050 / 10500) to 0.816 * (1 + 40950 / 9500).
  const DividerQuery feedback{DividerMode::Feedback, Percent("8", -1), Percent("39", -1), Percent("1", 4)};
  const WorstCase f = DividerWorstCase(feedback, Percent("2", 0), {Join::Single, {39000.0f, five}, {}},
                                       {Join::Single, {10000.0f, five}, {}});
  EXPECT_TRUE(RoundedDown(f.low, mpq_class(784, 1000) * mpq_class(47550, 10500)));
  EXPECT_TRUE(RoundedUp(f.high, mpq_class(816, 1000) * mpq_class(50450, 9500)));
}

// The extremes over every corner: each part at either end of its
// tolerance, the voltage at either end of its own.
struct Extremes {
  mpq_class low, high;
};

void Widen(Extremes& e, const mpq_class& value, bool first) {
  if (first || value < e.low) e.low = value;
  if (first || value > e.high) e.high = value;
}

mpq_class Share(const Decimal& percent, int side) { return 1 + side * RationalOf(percent) / 100; }

mpq_class NetworkAt(const TolerantNetwork& n, int sideA, int sideB) {
  const mpq_class a = Exact(n.a.value) * Share(n.a.tolerance, sideA);
  if (n.join == Join::Single) return a;
  const mpq_class b = Exact(n.b.value) * Share(n.b.tolerance, sideB);
  if (n.join == Join::Series) return a + b;
  return a * b / (a + b);
}

Extremes NetworkCorners(const TolerantNetwork& n) {
  Extremes e;
  bool first = true;
  for (const int sa : {-1, 1}) {
    for (const int sb : {-1, 1}) {
      Widen(e, NetworkAt(n, sa, sb), first);
      first = false;
    }
  }
  return e;
}

mpq_class VoutOf(DividerMode mode, const mpq_class& v, const mpq_class& t, const mpq_class& b) {
  switch (mode) {
    case DividerMode::Divider: return v * b / (t + b);
    case DividerMode::Feedback: return v * (t + b) / b;
    case DividerMode::Adjust: return v * (t + b) / t;
  }
  return 0;
}

Extremes DividerCorners(const DividerQuery& q, const Decimal& vt, const TolerantNetwork& top,
                        const TolerantNetwork& bottom) {
  Extremes e;
  bool first = true;
  for (const int sv : {-1, 1})
    for (const int t1 : {-1, 1})
      for (const int t2 : {-1, 1})
        for (const int b1 : {-1, 1})
          for (const int b2 : {-1, 1}) {
            const mpq_class v = RationalOf(q.supply) * Share(vt, sv);
            Widen(e, VoutOf(q.mode, v, NetworkAt(top, t1, t2), NetworkAt(bottom, b1, b2)), first);
            first = false;
          }
  return e;
}

void ExpectOutward(const WorstCase& got, const Extremes& e, const mpq_class& wanted, const std::string& what) {
  EXPECT_TRUE(RoundedDown(got.low, e.low)) << what;
  EXPECT_TRUE(RoundedUp(got.high, e.high)) << what;
  const mpq_class worst = std::max(mpq_class(abs(wanted - e.low)), mpq_class(abs(e.high - wanted)));
  EXPECT_TRUE(RoundedUp(got.worst, worst)) << what;
  if (wanted == 0) {
    EXPECT_EQ(got.worstPercent, Infinity) << what;
  } else {
    EXPECT_TRUE(RoundedUp(got.worstPercent, worst * 100 / abs(wanted))) << what;
  }
}

// Small stocks of awkward singles (thirds, tenths, the smallest ones, sums
// that pass the largest) with awkward tolerances.
const std::vector<float> Values = {1e-45f, 0.1f, 1.0f / 3.0f, 1.0f, 4.7f, 100.0f, 4700.0f, 1.2345678e7f, 3e38f};
const std::vector<Decimal> Tolerances = {Decimal{}, Percent("1", 0), Percent("5", -1), Percent("33333", -3),
                                         Percent("9999", -2), Percent("1", -20)};

std::vector<TolerantPart> Parts() {
  std::vector<TolerantPart> parts;
  for (std::size_t k = 0; k < Values.size(); ++k)
    for (std::size_t j = 0; j < Tolerances.size(); j += 1 + k % 2) parts.push_back({Values[k], Tolerances[j]});
  return parts;
}

TEST(WorstCase, NetworksMatchTheirCornersRoundedOutward) {
  const std::vector<TolerantPart> parts = Parts();
  const float targets[] = {0.0f, -5.0f, 0.1f, 4.8f, 9400.0f, 3.4e38f};
  // Each pair against one target, the next one from pair to pair.
  std::size_t next = 0;
  for (const TolerantPart& a : parts) {
    for (const float target : targets) {
      const TolerantNetwork single{Join::Single, a, {}};
      ExpectOutward(NetworkWorstCase(target, single), NetworkCorners(single), Exact(target), "single");
    }
    for (const TolerantPart& b : parts) {
      for (const Join join : {Join::Series, Join::Parallel}) {
        const TolerantNetwork n{join, a, b};
        const float target = targets[next++ % std::size(targets)];
        ExpectOutward(NetworkWorstCase(target, n), NetworkCorners(n), Exact(target),
                      std::to_string(a.value) + (join == Join::Series ? " + " : " || ") + std::to_string(b.value));
      }
    }
  }
}

TEST(WorstCase, DividersMatchTheirCornersInEveryMode) {
  const struct { DividerMode mode; Decimal supply, wanted; } questions[] = {
      {DividerMode::Divider, Percent("12", 0), Percent("33", -1)},
      {DividerMode::Feedback, Percent("8", -1), Percent("5", 0)},
      {DividerMode::Adjust, Percent("125", -2), Percent("25", -1)},
  };
  const std::vector<float> legs = {0.1f, 1.0f / 3.0f, 4.7f, 1000.0f, 3.3e4f};
  const Decimal voltageTolerances[] = {Decimal{}, Percent("2", 0), Percent("1", -3)};
  std::vector<TolerantNetwork> networks;
  for (std::size_t k = 0; k < legs.size(); ++k) {
    const TolerantPart a{legs[k], Tolerances[k % Tolerances.size()]};
    const TolerantPart b{legs[(k + 2) % legs.size()], Tolerances[(k + 1) % Tolerances.size()]};
    networks.push_back({Join::Single, a, {}});
    networks.push_back({Join::Series, a, b});
    networks.push_back({Join::Parallel, a, b});
  }
  for (const auto& q : questions) {
    for (const Decimal& vt : voltageTolerances) {
      for (const TolerantNetwork& top : networks) {
        for (const TolerantNetwork& bottom : networks) {
          const DividerQuery query{q.mode, q.supply, q.wanted, Percent("1", 4)};
          ExpectOutward(DividerWorstCase(query, vt, top, bottom), DividerCorners(query, vt, top, bottom),
                        RationalOf(q.wanted), std::to_string(static_cast<int>(q.mode)));
        }
      }
    }
  }
}

// Inside the corners: any part anywhere within its tolerance gives a value
// within the range, so the corners are the extremes indeed.
TEST(WorstCase, EveryPointWithinTheTolerancesLiesInTheRange) {
  const std::vector<TolerantPart> parts = Parts();
  const mpq_class steps[] = {mpq_class(-1), mpq_class(-1, 3), mpq_class(0), mpq_class(7, 10), mpq_class(1)};
  for (std::size_t i = 0; i < parts.size(); i += 3) {
    for (std::size_t j = 1; j < parts.size(); j += 4) {
      for (const Join join : {Join::Series, Join::Parallel}) {
        const TolerantNetwork n{join, parts[i], parts[j]};
        const WorstCase range = NetworkWorstCase(1.0f, n);
        for (const mpq_class& sa : steps) {
          for (const mpq_class& sb : steps) {
            const mpq_class a = Exact(n.a.value) * (1 + sa * RationalOf(n.a.tolerance) / 100);
            const mpq_class b = Exact(n.b.value) * (1 + sb * RationalOf(n.b.tolerance) / 100);
            const mpq_class x = join == Join::Series ? mpq_class(a + b) : mpq_class(a * b / (a + b));
            EXPECT_LE(Exact(range.low), x);
            if (std::isfinite(range.high)) {
              EXPECT_GE(Exact(range.high), x);
            }
          }
        }
      }
    }
  }
}

// Ranked by worst case, the brute force's way: every candidate in the
// brute force's nominal order, the refused ones struck out, each worst
// case from its corners, sorted stably by it.
std::vector<Candidate> BruteForceByWorst(const std::vector<float>& values, const std::vector<Decimal>& tolerances,
                                         const std::vector<std::optional<std::uint32_t>>& counts, JoinChoice choice,
                                         float target, std::size_t n) {
  const auto toleranceOf = [&](float v) {
    return tolerances[static_cast<std::size_t>(std::find(values.begin(), values.end(), v) - values.begin())];
  };
  const auto countOf = [&](float v) {
    return counts[static_cast<std::size_t>(std::find(values.begin(), values.end(), v) - values.begin())];
  };
  std::vector<Candidate> all = testing::AllCandidates(values, choice);
  all = testing::BruteForceBest(all, target, all.size());
  std::vector<std::pair<mpq_class, Candidate>> ranked;
  for (const Candidate& c : all) {
    if (c.join != Join::Single && c.a == c.b && countOf(c.a) && *countOf(c.a) < 2) continue;
    const TolerantNetwork network{c.join, {c.a, toleranceOf(c.a)}, {c.b, c.join == Join::Single ? Decimal{} : toleranceOf(c.b)}};
    const Extremes e = NetworkCorners(network);
    const mpq_class t = Exact(target);
    ranked.emplace_back(std::max(mpq_class(abs(t - e.low)), mpq_class(abs(e.high - t))), c);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
  std::vector<Candidate> out;
  for (std::size_t k = 0; k < std::min(n, ranked.size()); ++k) out.push_back(ranked[k].second);
  return out;
}

TEST(WorstCase, RanksByTheExactWorstCaseThenTheNominalOrder) {
  // Close parts beat a closer loose one: 100 at 5 % may miss 100 by 5,
  // 103 at 0.1 % by 3.103 at most.
  {
    const std::vector<float> values = {100.0f, 103.0f};
    const std::vector<Decimal> tolerances = {Percent("5", 0), Percent("1", -1)};
    CandidateIndex index(values, JoinChoice::Any);
    std::vector<WorstRanked> got;
    BestByWorstCase(index, ToleranceTable(values, tolerances),
                    PartCounts(values, std::vector<std::optional<std::uint32_t>>(2)), 100.0f, 2, got);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].candidate.a, 103.0f);
    EXPECT_EQ(got[0].candidate.join, Join::Single);
    EXPECT_EQ(got[1].candidate.a, 100.0f);
    EXPECT_EQ(got[1].range, (WorstCase{95.0f, 105.0f, 5.0f, 5.0f}));
  }
  using Counts = std::vector<std::optional<std::uint32_t>>;
  const struct {
    std::vector<float> values;
    std::vector<Decimal> tolerances;
    Counts counts;
  } drawers[] = {
      {{10.0f, 22.0f, 47.0f, 100.0f, 103.0f, 220.0f, 470.0f},
       {Percent("5", 0), Percent("1", 0), Percent("1", -1), Percent("5", 0), Percent("1", -1), Percent("2", 1), Decimal{}},
       {std::nullopt, 1u, 1u, 2u, std::nullopt, 1u, std::nullopt}},
      // One tolerance for all: the worst order is then near the nominal one.
      {{1.0f, 1.5f, 2.2f, 3.3f, 4.7f, 6.8f},
       std::vector<Decimal>(6, Percent("1", 0)),
       Counts(6)},
      // Equal sums and parallels of equal tolerances tie on their worst
      // case (4 alone, 1 + 3 and 2 + 2, the last refused).
      {{1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 12.0f},
       std::vector<Decimal>(6, Percent("1", 0)),
       {std::nullopt, 1u, std::nullopt, 1u, 1u, std::nullopt}},
      // Against 100, 103 at 1 % may miss by 4.03, the loose 100 by 5, and
      // 96.95 at 1 %, which comes later, by only 4.0195.
      {{96.95f, 100.0f, 103.0f}, {Percent("1", 0), Percent("5", 0), Percent("1", 0)}, Counts(3)},
      // 2^24 + 1 is stored as 2^24 and misses 2^24 + 2 by 2, yet its exact
      // sum by only 1: below the 1.5 that 2^24 + 2 alone may miss by.
      {{1.0f, 16777216.0f, 16777218.0f}, {Decimal{}, Decimal{}, Percent("9", -6)}, Counts(3)},
      // Values whose sums and parallels round, and the smallest and largest.
      {{1e-45f, 0.1f, 1.0f / 3.0f, 16777216.0f, 16777218.0f, 3e38f},
       {Percent("1", -20), Decimal{}, Percent("5", -1), Percent("1", 0), Decimal{}, Percent("1", 0)},
       {1u, std::nullopt, 1u, 1u, 2u, 1u}},
  };
  std::vector<WorstRanked> got;
  for (const auto& d : drawers) {
    const PartCounts counts(d.values, d.counts);
    const ToleranceTable table(d.values, d.tolerances);
    for (const JoinChoice choice : {JoinChoice::Series, JoinChoice::Parallel, JoinChoice::Any}) {
      CandidateIndex index(d.values, choice);
      for (const float target : {0.0f, 0.1f, 1.0f, 4.0f, 4.5f, 33.0f, 100.0f, 147.0f, 1000.0f, 3.3e7f, 16777218.0f, 3.4e38f}) {
        for (const int n : {1, 4, 1000}) {
          BestByWorstCase(index, table, counts, target, n, got);
          const std::vector<Candidate> expected =
              BruteForceByWorst(d.values, d.tolerances, d.counts, choice, target, static_cast<std::size_t>(n));
          ASSERT_EQ(got.size(), expected.size()) << target << " top " << n;
          for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].candidate, expected[k]) << target << " rank " << k + 1;
            const Candidate& c = got[k].candidate;
            const auto tol = [&](float v) {
              return d.tolerances[static_cast<std::size_t>(std::find(d.values.begin(), d.values.end(), v) - d.values.begin())];
            };
            const TolerantNetwork network{c.join, {c.a, tol(c.a)}, {c.b, c.join == Join::Single ? Decimal{} : tol(c.b)}};
            EXPECT_EQ(got[k].range, NetworkWorstCase(target, network));
          }
        }
      }
    }
  }
}

// Where a later candidate of a smaller tolerance wins only just: a stop
// on a bound that overrates the later ones by a little loses it. Single
// parts, so that no pair comes between.
TEST(WorstCase, TakesCandidatesUntilNoLaterOneCanWin) {
  const struct {
    std::vector<float> values;
    std::vector<Decimal> tolerances;
    float target;
    float best;
  } cases[] = {
      // Above the target only: 2 at 1.9 % may reach 2.038, 2.01 at 1 % only 2.0301.
      {{2.0f, 2.01f}, {Percent("19", -1), Percent("1", 0)}, 1.0f, 2.01f},
      // Below it: 1.9 at 1.5 % may fall to 1.8715, 1.895 at 1 % to 1.87605.
      {{1.895f, 1.9f}, {Percent("1", 0), Percent("15", -1)}, 3.0f, 1.895f},
  };
  std::vector<WorstRanked> got;
  for (const auto& c : cases) {
    CandidateIndex index(c.values, JoinChoice::Single);
    BestByWorstCase(index, ToleranceTable(c.values, c.tolerances),
                    PartCounts(c.values, std::vector<std::optional<std::uint32_t>>(c.values.size())), c.target, 1, got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].candidate.a, c.best) << c.target;
  }
}

}  // namespace
}  // namespace seriove
