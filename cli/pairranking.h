// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "pairresult.h"
#include "stockpairindex.h"

namespace seriove::cli {

// The next best pairs of the built-in stock, for --top: the search's own
// answer first, as it has always been, then the order every other stock
// uses, from the same pair index, with the built-in stock's whole-number
// errors. Any list of values will do; repeats and order do not matter.
class PairRanking {
 public:
  explicit PairRanking(std::span<const float> stock);

  // `best` (the search's own answer, as it gave it), then the other pairs
  // until there are `count`: by their exact miss |target - stored sum|, then
  // the lower stored sum, then the greater larger value, then the greater
  // smaller value. Each with R1 the larger value, R2 the smaller and the
  // miss rounded half to even to a whole number, then to single. The pair
  // of best's values is not repeated. Not const: the index sorts the sums
  // near a target the first time one asks for them.
  void TopPairs(float target, const PairResult& best, std::size_t count, std::vector<PairResult>& ranked);

  [[nodiscard]] std::size_t PairCount() const { return index_.PairCount(); }

 private:
  StockPairIndex index_;
  std::vector<RankedPair> walked_;
};

// The error shown for a pair at that stored sum.
[[nodiscard]] float RankedError(float target, float sum);

}  // namespace seriove::cli
