// SPDX-License-Identifier: GPL-3.0-or-later
#include "pairranking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace seriove::cli {

namespace {

// The index wants each value once, ascending; the built-in stock holds some
// values in several slots, and a pair of values is one candidate.
std::vector<float> DistinctAscending(std::span<const float> stock) {
  std::vector<float> values(stock.begin(), stock.end());
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// More than --top can ask for; keeps the count an int for the index.
constexpr std::size_t MaxWalk = 1 << 20;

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

PairRanking::PairRanking(std::span<const float> stock) : index_(DistinctAscending(stock)) {}

void PairRanking::TopPairs(float target, const PairResult& best, std::size_t count, std::vector<PairResult>& ranked) {
  ranked.clear();
  ranked.reserve(count);
  ranked.push_back(best);
  if (count < 2) return;
  // The search's pair is somewhere among the first `count` of the order, or
  // not at all (its own rules may pick another): either way `count` of them
  // hold the count - 1 others.
  index_.Best(target, static_cast<int>(std::min<std::size_t>(count, MaxWalk)), walked_);
  const float bestLarger = std::max(best.R1, best.R2);
  const float bestSmaller = std::min(best.R1, best.R2);
  for (const RankedPair& pair : walked_) {
    if (ranked.size() == count) break;
    if (pair.a == bestLarger && pair.b == bestSmaller) continue;
    ranked.push_back({pair.a, pair.b, RankedError(target, pair.sum)});
  }
}

}  // namespace seriove::cli
