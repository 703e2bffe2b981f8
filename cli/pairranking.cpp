// SPDX-License-Identifier: GPL-3.0-or-later
#include "pairranking.h"

#include <algorithm>
#include <cmath>

namespace seriove::cli {

namespace {

// Whether target - below <= above - target, exactly: 2 target <= above +
// below. The sum in double is rounded when the two sums lie far apart in
// size, so its rounding error is recovered (Knuth's two-sum) for the tie.
bool BelowIsNoFarther(float target, float below, float above) {
  const double twice = 2.0 * static_cast<double>(target);
  const double sum = static_cast<double>(above) + static_cast<double>(below);
  const double aboveBack = sum - static_cast<double>(below);
  const double belowBack = sum - aboveBack;
  const double lost = (static_cast<double>(above) - aboveBack) + (static_cast<double>(below) - belowBack);
  return twice < sum || (twice == sum && lost >= 0.0);
}

}  // namespace

float RankedError(float target, float sum) {
  // A single minus a single is exact in extended for every target the
  // stock can come near, and so is the rounding below: whole part and
  // fraction apart, in integers, whatever the rounding mode.
  const long double miss = std::fabs(static_cast<long double>(target) - static_cast<long double>(sum));
  if (miss < 0x1p62L) {
    const auto whole = static_cast<std::int64_t>(miss);
    const long double fraction = miss - static_cast<long double>(whole);
    const bool up = fraction > 0.5L || (fraction == 0.5L && whole % 2 != 0);
    return static_cast<float>(whole + (up ? 1 : 0));
  }
  // Far beyond: the target is a whole number, so the miss is one, and one
  // single subtraction rounds it correctly.
  return target > sum ? target - sum : sum - target;
}

PairRanking::PairRanking(std::span<const float> stock) {
  std::vector<float> values(stock.begin(), stock.end());
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  pairs_.reserve(values.size() * (values.size() + 1) / 2);
  for (std::size_t i = 0; i < values.size(); ++i)
    for (std::size_t j = i; j < values.size(); ++j) pairs_.push_back({values[i] + values[j], values[j], values[i]});
  std::sort(pairs_.begin(), pairs_.end(), [](const Pair& x, const Pair& y) {
    if (x.sum != y.sum) return x.sum < y.sum;
    if (x.larger != y.larger) return x.larger > y.larger;
    return x.smaller > y.smaller;
  });
  for (std::size_t k = 0; k < pairs_.size(); ++k) {
    if (k == 0 || pairs_[k].sum != pairs_[k - 1].sum) {
      groupSums_.push_back(pairs_[k].sum);
      groupStarts_.push_back(static_cast<std::uint32_t>(k));
    }
  }
  groupStarts_.push_back(static_cast<std::uint32_t>(pairs_.size()));
}

void PairRanking::TopPairs(float target, const PairResult& best, std::size_t count,
                           std::vector<PairResult>& ranked) const {
  ranked.clear();
  ranked.reserve(count);
  ranked.push_back(best);
  if (std::isnan(target)) return;
  const float bestLarger = std::max(best.R1, best.R2);
  const float bestSmaller = std::min(best.R1, best.R2);
  const auto groups = static_cast<std::ptrdiff_t>(groupSums_.size());
  // Groups below the target lose ground going down, those at or above it
  // going up, so the nearer of the two next ones is always the next group.
  std::ptrdiff_t above = std::lower_bound(groupSums_.begin(), groupSums_.end(), target) - groupSums_.begin();
  std::ptrdiff_t below = above - 1;
  while (ranked.size() < count && (below >= 0 || above < groups)) {
    std::ptrdiff_t group = 0;
    if (above >= groups || (below >= 0 && BelowIsNoFarther(target, groupSums_[below], groupSums_[above])))
      group = below--;
    else
      group = above++;
    const float error = RankedError(target, groupSums_[group]);
    for (std::uint32_t k = groupStarts_[group]; k < groupStarts_[group + 1] && ranked.size() < count; ++k) {
      const Pair& pair = pairs_[k];
      if (pair.larger == bestLarger && pair.smaller == bestSmaller) continue;
      ranked.push_back({pair.larger, pair.smaller, error});
    }
  }
}

}  // namespace seriove::cli
