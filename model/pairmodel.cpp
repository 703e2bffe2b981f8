// SPDX-License-Identifier: GPL-3.0-or-later
#include "pairmodel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace seriove {

namespace {

// The search keeps its running bound as a 64-bit integer starting here.
constexpr std::int64_t InitialBound = 2147483647;

// Positive floats order as their bit patterns do, so the sums can be sorted
// as integers. Four stable byte passes over the 32 key bits.
template <std::size_t N>
void RadixSortByHighWord(std::array<std::uint64_t, N>& keys, int count) {
  std::array<std::uint64_t, N> scratch;
  std::uint64_t* from = keys.data();
  std::uint64_t* to = scratch.data();
  for (int shift = 32; shift < 64; shift += 8) {
    std::array<int, 257> offsets{};
    for (int k = 0; k < count; ++k) ++offsets[((from[k] >> shift) & 0xFF) + 1];
    for (int b = 0; b < 256; ++b) offsets[b + 1] += offsets[b];
    for (int k = 0; k < count; ++k) to[offsets[(from[k] >> shift) & 0xFF]++] = from[k];
    std::swap(from, to);
  }
  // An even number of passes leaves the result back in keys.
  static_assert((64 - 32) / 8 % 2 == 0);
}

// A finite single as m * 2^e exactly: m a whole number with |m| < 2^24.
struct SplitSingle {
  std::int64_t m = 0;
  int e = 0;
};

[[nodiscard]] SplitSingle Split(float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const auto field = static_cast<int>((bits >> 23) & 0xFF);
  std::int64_t m = bits & 0x7FFFFF;
  int e = -149;
  if (field != 0) {
    m |= 0x800000;
    e = field - 150;
  }
  return {(bits >> 31) != 0 ? -m : m, e};
}

// n / 2^shift to the nearest whole number, halves to even (shift >= 1).
[[nodiscard]] std::uint64_t RoundShifted(std::uint64_t n, int shift) {
  if (shift >= 64) return shift == 64 && n > (std::uint64_t{1} << 63) ? 1 : 0;
  const std::uint64_t q = n >> shift;
  const std::uint64_t rest = n & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return q + (rest > half || (rest == half && (q & 1) != 0) ? 1 : 0);
}

// The whole number nearest |a - b|, halves to even, when |a - b| < 2^62;
// nothing beyond, or for an infinity or NaN.
[[nodiscard]] std::optional<std::uint64_t> ExactWholeMiss(float a, float b) {
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 62;
  if (!std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
  SplitSingle x = Split(a), y = Split(b);
  if (x.e < y.e) std::swap(x, y);
  if (x.e - y.e <= 38) {
    // Both on the grid of the finer one: each term below 2^62, so the
    // difference is exact in 64 bits.
    const std::int64_t delta = x.m * (std::int64_t{1} << (x.e - y.e)) - y.m;
    const std::uint64_t n = delta < 0 ? 0 - static_cast<std::uint64_t>(delta) : static_cast<std::uint64_t>(delta);
    if (y.e < 0) return RoundShifted(n, -y.e);
    if (y.e >= 62 || n >= (kLimit >> y.e)) return std::nullopt;
    return n << y.e;
  }
  // y is below 2^-14 of x: |a - b| = |x| - y * sign(x).
  const std::int64_t toward = x.m < 0 ? y.m : -y.m;  // the change y makes to |x|, times 2^y.e
  const std::uint64_t magnitude = static_cast<std::uint64_t>(x.m < 0 ? -x.m : x.m);
  if (x.e >= 1) {
    // |x| is an even whole number, so rounding |x| + d is |x| plus d rounded.
    if (x.e > 39) return std::nullopt;  // |x| >= 2^63, and |d| < 2^(x.e - 14)
    const std::int64_t whole = static_cast<std::int64_t>(magnitude << x.e);
    const std::uint64_t d = toward < 0 ? 0 - static_cast<std::uint64_t>(toward) : static_cast<std::uint64_t>(toward);
    const std::uint64_t dWhole = y.e >= 0 ? d << y.e : RoundShifted(d, -y.e);
    const std::int64_t miss = toward < 0 ? whole - static_cast<std::int64_t>(dWhole) : whole + static_cast<std::int64_t>(dWhole);
    if (static_cast<std::uint64_t>(miss) >= kLimit) return std::nullopt;
    return static_cast<std::uint64_t>(miss);
  }
  // |x| < 2^24 and y below half its last place: y only decides a tie.
  const int shift = -x.e;
  if (shift == 0) return magnitude;
  const std::uint64_t q = magnitude >> shift;
  const std::uint64_t rest = magnitude & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest != half) return q + (rest > half ? 1 : 0);
  if (toward != 0) return q + (toward > 0 ? 1 : 0);
  return q + (q & 1);
}

}  // namespace

double RoundHalfEven(double value) {
  const double whole = std::floor(value);
  const double fraction = value - whole;  // exact for |value| < 2^52
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) return whole + 1.0;
  return whole;
}

float WholeMissError(float target, float sum) {
  // In whole numbers, so that no machine's long double can move the result:
  // the exact miss, rounded half to even to a whole number, then once to
  // single. Where the x87 rounded the miss to 64 bits first, the results
  // agree whenever the sum is a whole number, as every sum of the built-in
  // stock is: the miss then needs more than 64 bits only for targets below
  // 2^-17, and lies within 2^-17 of a whole number, never near a half.
  const auto whole = ExactWholeMiss(target, sum);
  if (whole) return static_cast<float>(static_cast<std::int64_t>(*whole));
  // Far beyond: the target is a whole number, so the miss is one, and one
  // single subtraction rounds it correctly.
  return target > sum ? target - sum : sum - target;
}

void PairModel::BuildTables() {
  for (std::size_t s = 0; s < BaseValues.size(); ++s) ValueTable[s] = BaseValues[s];
  // Each decade is the one before times ten; every product is exact in single.
  for (int i = static_cast<int>(BaseValues.size()); i < StockSize; ++i)
    ValueTable[i] = ValueTable[i - static_cast<int>(BaseValues.size())] * 10.0f;
  for (int i = 0; i < StockSize; ++i)
    for (int j = 0; j < StockSize; ++j)
      SumTable[i * StockSize + j] = ValueTable[i] + ValueTable[j];
  BuildIndex();
}

std::vector<float> PairModel::DistinctValues() const {
  std::vector<float> values(ValueTable.begin(), ValueTable.end());
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

void PairModel::BuildIndex() {
  // One key per unordered pair {i, j}: the sum's bits, and the scan positions
  // of its two ordered forms (i, j) and (j, i).
  std::array<std::uint64_t, MaxDistinct> keys;
  int count = 0;
  for (int i = 0; i < StockSize; ++i) {
    for (int j = i; j < StockSize; ++j) {
      const auto bits = std::bit_cast<std::uint32_t>(SumTable[i * StockSize + j]);
      const auto first = static_cast<std::uint64_t>(i * StockSize + j);
      const auto last = static_cast<std::uint64_t>(j * StockSize + i);
      keys[count++] = (std::uint64_t{bits} << 32) | (first << 16) | last;
    }
  }
  RadixSortByHighWord(keys, count);

  DistinctCount = 0;
  for (int k = 0; k < count; ++k) {
    const auto bits = static_cast<std::uint32_t>(keys[k] >> 32);
    const auto first = static_cast<std::uint16_t>(keys[k] >> 16);
    const auto last = static_cast<std::uint16_t>(keys[k]);
    if (DistinctCount > 0 && std::bit_cast<std::uint32_t>(SortedSums[DistinctCount - 1]) == bits) {
      ScanSpan& span = Spans[DistinctCount - 1];
      span.First = std::min(span.First, first);
      span.Last = std::max(span.Last, last);
    } else {
      SortedSums[DistinctCount] = std::bit_cast<float>(bits);
      Spans[DistinctCount] = ScanSpan{first, last};
      ++DistinctCount;
    }
  }
}

// Why one lookup is enough. Every stored sum is a whole number, so all misses
// |T - S| share T's fractional part or its complement; with that, the scan's
// accepted misses never grow, and it ends on the smallest miss m of all pairs.
// Only the pairs that miss by exactly m then matter: when m rounded half-even
// is at least m, each of them is accepted in turn and the last in scan order
// wins; otherwise the first one lowers the bound below m and keeps the place.
// The smallest miss lies at one of the two stored sums around T (both, on an
// exact tie), and the index keeps each sum's first and last scan position.
PairResult PairModel::FindPair(float TargetR) const {
  if (std::isnan(TargetR)) return {};  // the scan accepts no pair for it

  // Branch-free lower bound: the first stored sum not below the target.
  const float* base = SortedSums.data();
  for (int len = DistinctCount; len > 1;) {
    const int half = len / 2;
    base = base[half] < TargetR ? base + half : base;
    len -= half;
  }
  const int above = static_cast<int>(base - SortedSums.data()) + (*base < TargetR ? 1 : 0);
  const int below = above - 1;

  const double target = TargetR;
  const double missBelow = below >= 0 ? target - SortedSums[below] : INFINITY;
  const double missAbove = above < DistinctCount ? SortedSums[above] - target : INFINITY;

  ScanSpan span{};
  int nearest = 0;
  if (missBelow < missAbove) {
    nearest = below;
    span = Spans[below];
  } else if (missAbove < missBelow) {
    nearest = above;
    span = Spans[above];
  } else {
    nearest = below;
    span = ScanSpan{std::min(Spans[below].First, Spans[above].First),
                    std::max(Spans[below].Last, Spans[above].Last)};
  }
  const double miss = std::min(missBelow, missAbove);

  int position = 0;
  float error = 0.0f;
  if (miss <= static_cast<double>(InitialBound)) {
    const double bound = RoundHalfEven(miss);
    position = bound >= miss ? span.Last : span.First;
    error = static_cast<float>(bound);
  } else {
    // Beyond the stock's reach the scan would accept nothing and report a
    // perfect 0 + 0. Report the nearest pair instead (1 + 1 or the largest
    // sum, unique either way) with its real miss. Such targets are whole
    // numbers, so one single-precision subtraction rounds the miss correctly.
    const float sum = SortedSums[nearest];
    position = span.First;
    error = TargetR > sum ? TargetR - sum : sum - TargetR;
  }
  return {ValueTable[position / StockSize], ValueTable[position % StockSize], error};
}

PairResult PlainScanFindPair(const PairModel& model, float TargetR) {
  PairResult result;
  std::int64_t bestError = InitialBound;
  double bound = static_cast<double>(bestError);  // bestError as compared, kept in step
  const double target = TargetR;
  for (int i = 1; i <= StockSize; ++i) {
    for (int j = 1; j <= StockSize; ++j) {
      const double e = std::fabs(target - static_cast<double>(model.Sum(i, j)));
      if (bound >= e) {
        bestError = static_cast<std::int64_t>(RoundHalfEven(e));
        bound = static_cast<double>(bestError);
        result = {model.Value(i), model.Value(j), static_cast<float>(bestError)};
      }
    }
  }
  return result;
}

}  // namespace seriove
