// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pairresult.h"

namespace seriove {

inline constexpr int StockSize = 193;
inline constexpr int PairCount = StockSize * StockSize;

inline constexpr std::array<float, 24> BaseValues = {
    1, 2, 4, 8, 12, 14, 15, 16, 18, 20, 22, 26, 28, 32, 38, 46, 48, 52, 56, 58, 68, 72, 82, 98};

// The stock of resistors, every pairwise series sum, and an index that lets
// FindPair answer with one binary search instead of a pass over all sums.
// Everything lives in fixed-size arrays inside the object: building and
// searching never allocate, and the owner decides where the object lives.
class PairModel {
 public:
  // Fills the stock, then the sums, then the index. Call once before use.
  void BuildTables();

  // Exactly what the in-order scan of every stored sum returns (see
  // PlainScanFindPair), including which pair wins among equal misses.
  [[nodiscard]] PairResult FindPair(float TargetR) const;

  // Slots are 1-based, as the stock list is numbered.
  [[nodiscard]] float Value(int slot) const { return ValueTable[slot - 1]; }
  [[nodiscard]] float Sum(int i, int j) const {
    return SumTable[(i - 1) * StockSize + (j - 1)];
  }

  // Every value of the stock once, ascending: what the pairs are made of.
  [[nodiscard]] std::vector<float> DistinctValues() const;

  // The sorted distinct stored sums, for measuring the bare lookup floor.
  [[nodiscard]] const float* DistinctSumsBegin() const { return SortedSums.data(); }
  [[nodiscard]] const float* DistinctSumsEnd() const { return SortedSums.data() + DistinctCount; }

 private:
  // A symmetric table has at most this many different sums.
  static constexpr int MaxDistinct = StockSize * (StockSize + 1) / 2;

  // Zero-based scan positions (i * 193 + j) of the first and last ordered
  // pair that hold one distinct sum.
  struct ScanSpan {
    std::uint16_t First;
    std::uint16_t Last;
  };

  void BuildIndex();

  std::array<float, PairCount> SumTable{};
  std::array<float, StockSize> ValueTable{};
  std::array<float, MaxDistinct> SortedSums{};
  std::array<ScanSpan, MaxDistinct> Spans{};
  int DistinctCount = 0;
};

// The search as the stock was first specified: every ordered pair in storage
// order against a running integer bound. Slow; kept as the reference that
// FindPair is proven against.
[[nodiscard]] PairResult PlainScanFindPair(const PairModel& model, float TargetR);

// Nearest integer to a finite value below 2^62, halves to the even integer,
// whatever the current rounding mode.
[[nodiscard]] double RoundHalfEven(double value);

// The error the search reports for a pair whose stored sum is `sum`: the
// miss |target - sum| rounded half to even to a whole number, as the
// search's bound is kept, then to single.
[[nodiscard]] float WholeMissError(float target, float sum);

}  // namespace seriove
