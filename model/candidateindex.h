// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "rankorder.h"

namespace seriove {

// Every candidate of a stock that a JoinChoice offers (each distinct value
// alone, each pair {a, b}, a >= b, a = b included, in series and in
// parallel), ranked for a target by RanksBefore.
//
// The candidates are kept sorted by x, ties in TieBreaksBefore order, in
// regions of the float bit patterns of x (positive singles order as their
// bits do). A region is sorted the first time an answer needs it, so
// constructing the index costs next to nothing and an answer pays once for
// the few regions around its target; BuildAll sorts every region ahead.
// Hence Best is not const, and one index must not be used from two threads
// at once.
class CandidateIndex {
 public:
  // At most this many values: a candidate names its parts in 15 bits each.
  static constexpr std::size_t MaxValues = 32767;

  // Throws std::invalid_argument unless the values are ascending, distinct,
  // positive, finite and no more than MaxValues.
  CandidateIndex(std::span<const float> values, JoinChoice choice);

  // The first n candidates in rank order into `out` (cleared first); fewer
  // when there are fewer, none for n <= 0 or a target that is not finite.
  void Best(float targetR, int n, std::vector<Candidate>& out);
  [[nodiscard]] std::vector<Candidate> Best(float targetR, int n);

  void BuildAll();

  // The candidates of one value x: where they lie in the index, in tie order.
  struct Run {
    float x = 0.0f;
    std::uint32_t region = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };
  // Every distinct x below `limit`, ascending, each with its candidates:
  // what a divider's legs are made of. An infinite x is never one.
  void Runs(float limit, std::vector<Run>& out);
  // The runs of region r < RegionCount() alone, the same way: a caller that
  // keeps every run can build them a region at a time.
  void RegionRuns(std::size_t r, std::vector<Run>& out);
  // The k-th candidate of a run, k < run.count, with no error.
  [[nodiscard]] Candidate RunCandidate(const Run& run, std::uint32_t k) const;

  [[nodiscard]] JoinChoice Choice() const { return choice_; }
  [[nodiscard]] std::size_t CandidateCount() const { return candidateCount_; }
  [[nodiscard]] std::size_t RegionCount() const { return regions_.size(); }
  [[nodiscard]] std::size_t BuiltRegionCount() const;

 private:
  struct Region {
    bool built = false;
    std::vector<float> xs;
    // Join << 30 | index of a << 15 | index of b, beside each x.
    std::vector<std::uint32_t> ids;
  };

  [[nodiscard]] float X(Join join, std::size_t i, std::size_t j) const;
  [[nodiscard]] std::uint32_t XBits(Join join, std::size_t i, std::size_t j) const;
  [[nodiscard]] std::size_t RegionOf(float targetR) const;
  Region& Built(std::size_t r);
  void BuildRegion(std::size_t r);
  // Appends region r's runs below `limit`; false once one reaches it.
  bool AppendRuns(std::size_t r, float limit, std::vector<Run>& out);
  void CollectSingles(std::uint64_t lo, std::uint64_t hi);
  void CollectPairs(Join join, std::uint64_t lo, std::uint64_t hi);
  [[nodiscard]] Candidate At(float targetR, const Region& region, std::size_t k) const;

  std::vector<float> values_;
  JoinChoice choice_;
  std::size_t candidateCount_ = 0;
  // Region r holds the x whose bits lie in [base + r << shift, base + (r + 1) << shift).
  std::uint32_t baseBits_ = 0;
  int shift_ = 0;
  std::vector<Region> regions_;
  // Sort buffers, kept between regions.
  std::vector<std::uint64_t> items_;
  std::vector<std::uint64_t> scratch_;
};

}  // namespace seriove
