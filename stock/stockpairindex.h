// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "stock.h"

namespace seriove {

// One answer: R1 = a, R2 = b (a >= b), their sum as stored (a + b rounded to
// single) and the error |TargetR - S| in double, rounded to single.
struct RankedPair {
  float a = 0.0f;
  float b = 0.0f;
  float sum = 0.0f;
  float error = 0.0f;
  bool operator==(const RankedPair&) const = default;
};

// Every pair {a, b}, a >= b, of a stock's values, ranked for a target by the
// exact miss |TargetR - S|, then the lower S, then the greater a, then the
// greater b.
//
// The pairs are kept sorted by S in regions of the float bit patterns of S.
// A region is sorted the first time an answer needs it, so constructing the
// index costs next to nothing and an answer pays once for the few regions
// around its target; BuildAll sorts every region ahead. Hence Best is not
// const, and one index must not be used from two threads at once.
class StockPairIndex {
 public:
  // Throws std::invalid_argument unless the values are ascending, distinct,
  // positive, finite and no more than 65535.
  explicit StockPairIndex(std::span<const float> values);
  explicit StockPairIndex(const Stock& stock) : StockPairIndex(std::span<const float>(stock.values)) {}

  // The first n pairs in rank order into `out` (cleared first); fewer when
  // the stock has fewer pairs, none for n <= 0 or a target that is not finite.
  void Best(float targetR, int n, std::vector<RankedPair>& out);
  [[nodiscard]] std::vector<RankedPair> Best(float targetR, int n);

  void BuildAll();

  [[nodiscard]] std::size_t PairCount() const { return pairCount_; }
  [[nodiscard]] std::size_t RegionCount() const { return regions_.size(); }
  [[nodiscard]] std::size_t BuiltRegionCount() const;

 private:
  struct Region {
    bool built = false;
    // Ascending; equal sums keep the greater a, then the greater b, first.
    std::vector<float> sums;
    // (index of a << 16) | index of b, beside each sum.
    std::vector<std::uint32_t> pairs;
  };

  [[nodiscard]] std::uint32_t SumBits(std::size_t i, std::size_t j) const;
  [[nodiscard]] std::size_t RegionOf(float targetR) const;
  Region& Built(std::size_t r);
  void BuildRegion(std::size_t r);
  [[nodiscard]] RankedPair Answer(float targetR, const Region& region, std::size_t k) const;

  std::vector<float> values_;
  std::size_t pairCount_ = 0;
  // Region r holds the sums whose bits lie in [base + r << shift, base + (r + 1) << shift).
  std::uint32_t baseBits_ = 0;
  int shift_ = 0;
  std::vector<Region> regions_;
  // Sort buffers, kept between regions.
  std::vector<std::uint64_t> items_;
  std::vector<std::uint64_t> scratch_;
  std::vector<std::uint32_t> rowBounds_;
};

}  // namespace seriove
