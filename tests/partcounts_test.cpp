// SPDX-License-Identifier: GPL-3.0-or-later
// Counts limiting the answers, against the brute force's ranks with the
// answers that use a value too often struck out, each use counted here on
// its own.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "candidateindex.h"
#include "candidatereference.h"
#include "dividerreference.h"
#include "dividersearch.h"
#include "partcounts.h"

namespace seriove {
namespace {

using Counts = std::vector<std::optional<std::uint32_t>>;

// Tallies how often each value occurs across all the parts passed in, then holds every tally
// against its limit. Passing one candidate checks it alone; passing both legs of a divider adds
// their uses together. With a count of 1 for 100, the pair 100 and 100 tallies 2 and is refused.
bool WithinCounts(const std::vector<Candidate>& parts, const std::vector<float>& values, const Counts& counts) {
  std::map<float, std::uint32_t> uses;
  for (const Candidate& c : parts) {
    ++uses[c.a];
    // A single part has no second value to count, so b is read only for a join.
    if (c.join != Join::Single) ++uses[c.b];
  }
  for (std::size_t k = 0; k < values.size(); ++k) {
    // An empty count means no limit. The lookup by exact float enters 0 for a value no part uses,
    // which passes any count.
    if (counts[k] && uses[values[k]] > *counts[k]) return false;
  }
  return true;
}

// Stocks where values run short: one of a kind, two, three, and plenty.
const struct Drawer {
  std::vector<float> values;
  // Matched to the values by position, so both lists need the same length.
  Counts counts;
} Drawers[] = {
    {{100.0f, 200.0f, 470.0f, 1000.0f}, {1u, std::nullopt, 1u, 2u}},
    {{1.0f, 2.0f, 3.0f, 5.0f, 8.0f, 13.0f}, {1u, 1u, 1u, 1u, 1u, 1u}},
    {{10.0f, 22.0f, 47.0f}, {3u, 2u, 4u}},
    {{4700.0f}, {1u}},
};

TEST(PartCounts, NoCandidateUsesAValueMoreOftenThanItsCount) {
  std::vector<Candidate> got;
  for (const Drawer& drawer : Drawers) {
    const PartCounts counts(drawer.values, drawer.counts);
    for (const JoinChoice choice : {JoinChoice::Series, JoinChoice::Parallel, JoinChoice::Any}) {
      std::vector<Candidate> allowed;
      // Candidates are struck out before the ranking, so the expected list is the best n of those
      // allowed, not the best n overall with gaps in it.
      for (const Candidate& c : testing::AllCandidates(drawer.values, choice))
        if (WithinCounts({c}, drawer.values, drawer.counts)) allowed.push_back(c);
      // Built from the values alone and kept for every target and n; the counts come in only with
      // each call.
      CandidateIndex index(drawer.values, choice);
      for (const float target : {0.0f, 1.0f, 200.0f, 400.0f, 940.0f, 9400.0f, 50.0f}) {
        for (const int n : {1, 3, 100}) {
          BestWithin(index, counts, target, n, got);
          EXPECT_EQ(got, testing::BruteForceBest(allowed, target, static_cast<std::size_t>(n)))
              << drawer.values.size() << " values, target " << target << ", top " << n;
        }
      }
    }
  }
}

// Both legs draw on the same stock. With three 10s, 10 and 10 over a single 10 uses three and
// stays, while 10 and 10 over 10 and 10 needs four and goes.
TEST(PartCounts, ADividersLegsCountTheirPartsTogether) {
  const struct { DividerMode mode; const char* supply; const char* wanted; } questions[] = {
      {DividerMode::Divider, "12", "6"}, {DividerMode::Feedback, "1", "2"}, {DividerMode::Adjust, "1.25", "3.3"}};
  std::vector<Divider> got;
  for (const Drawer& drawer : Drawers) {
    const PartCounts counts(drawer.values, drawer.counts);
    for (const JoinChoice legs : {JoinChoice::Single, JoinChoice::Any}) {
      DividerSearch search(drawer.values, legs);
      for (const auto& q : questions) {
        for (const char* total : {"1000", "30", "10000"}) {
          const Decimal supply = *ReadDecimal(q.supply, '.'), wanted = *ReadDecimal(q.wanted, '.');
          const Decimal sum = *ReadDecimal(total, '.');
          std::vector<testing::ReferenceDivider> expected;
          // Filtered in ranked order before the cut to n below, so an allowed divider moves up
          // when a better one is struck out.
          for (const auto& d : testing::BruteForceDividers(drawer.values, legs, q.mode, testing::RationalOf(supply),
                                                            testing::RationalOf(wanted), testing::RationalOf(sum), 100000))
            if (WithinCounts({d.top, d.bottom}, drawer.values, drawer.counts)) expected.push_back(d);
          for (const int n : {1, 4, 1000}) {
            const DividerStatus status = BestWithin(search, counts, {q.mode, supply, wanted, sum}, n, got);
            // Fewer than n may be left; none at all must be reported as NoDivider.
            const std::size_t want = std::min<std::size_t>(static_cast<std::size_t>(n), expected.size());
            EXPECT_EQ(status, want == 0 ? DividerStatus::NoDivider : DividerStatus::Answered);
            // Stops the test on a wrong size, since the loop below indexes both lists up to want.
            ASSERT_EQ(got.size(), want) << q.supply << " " << q.wanted << " " << total;
            for (std::size_t k = 0; k < want; ++k) {
              EXPECT_EQ(got[k].top, expected[k].top);
              EXPECT_EQ(got[k].bottom, expected[k].bottom);
              EXPECT_EQ(got[k].vout, expected[k].vout);
              EXPECT_EQ(got[k].error, expected[k].error);
            }
          }
        }
      }
    }
  }
}

// From 12, 4700 over 4700 gives 12 * 4700 / 9400 = 6, the exact answer, but it takes two parts of
// the one value. The same search must refuse it with a count of 1 and find it with a count of 2.
TEST(PartCounts, OneOfAKindLeavesNoDividerOfItAlone) {
  const std::vector<float> values = {4700.0f};
  DividerSearch search(values, JoinChoice::Single);
  std::vector<Divider> got;
  const Decimal twelve = *ReadDecimal("12", '.'), six = *ReadDecimal("6", '.'), total = *ReadDecimal("9400", '.');
  const DividerQuery query{DividerMode::Divider, twelve, six, total};
  EXPECT_EQ(BestWithin(search, PartCounts(values, Counts{1u}), query, 3, got), DividerStatus::NoDivider);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(BestWithin(search, PartCounts(values, Counts{2u}), query, 3, got), DividerStatus::Answered);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].vout, 6.0f);
  // An out-of-range question stays one whatever the counts.
  const DividerQuery above{DividerMode::Divider, six, twelve, total};
  // A count of 1 alone would give NoDivider, as above, so OutOfRange here shows that the
  // question's range takes precedence.
  EXPECT_EQ(BestWithin(search, PartCounts(values, Counts{1u}), above, 3, got), DividerStatus::OutOfRange);
}

TEST(PartCounts, RefusesCountsThatDoNotMatchTheValues) {
  const std::vector<float> values = {1.0f, 2.0f};
  EXPECT_THROW(PartCounts(values, Counts{1u}), std::invalid_argument);
  // Two legs of at most two parts each use a value four times at most, so a count of 4 can strike
  // nothing out, while 3 can.
  EXPECT_FALSE(PartCounts(values, Counts{std::nullopt, 4u}).Limits());
  EXPECT_TRUE(PartCounts(values, Counts{std::nullopt, 3u}).Limits());
}

}  // namespace
}  // namespace seriove
