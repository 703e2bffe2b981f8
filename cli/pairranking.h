// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pairresult.h"

namespace seriove::cli {

// Every pair of values {a, b} of a stock (each once, however many slots hold
// them; a with itself too, two resistors of one value), ordered by stored
// sum, so that the pairs nearest a target are found by walking outward from
// it instead of by sorting all of them for every value. Knows nothing of the
// stock it was made from: any list of values will do.
class PairRanking {
 public:
  explicit PairRanking(std::span<const float> stock);

  // `best` (the search's own answer, as it gave it), then the other pairs
  // until there are `count`: by their exact miss |target - stored sum|, then
  // the lower stored sum, then the greater larger value, then the greater
  // smaller value. Each with R1 the larger value, R2 the smaller and the
  // miss rounded half to even to a whole number, then to single. The pair
  // of best's values is not repeated.
  void TopPairs(float target, const PairResult& best, std::size_t count, std::vector<PairResult>& ranked) const;

  [[nodiscard]] std::size_t PairCount() const { return pairs_.size(); }

 private:
  struct Pair {
    float sum;  // a + b rounded to single, as the sums table stores it
    float larger;
    float smaller;
  };

  std::vector<Pair> pairs_;
  // One entry per distinct stored sum, ascending, and where its pairs
  // begin in pairs_ (one more entry: the end).
  std::vector<float> groupSums_;
  std::vector<std::uint32_t> groupStarts_;
};

// The error shown for a pair at that stored sum.
[[nodiscard]] float RankedError(float target, float sum);

}  // namespace seriove::cli
