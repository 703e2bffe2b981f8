// SPDX-License-Identifier: GPL-3.0-or-later
#include "stockpairindex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace seriove {

namespace {

// About this many pairs to a region. Measured on E192 (bench_stock): 4096
// made a first answer ten times dearer, its buffers large enough for the
// allocator to hand fresh pages to every build; 1024 made the whole index
// dearer for little gain on the first answer.
constexpr std::size_t RegionPairs = 2048;

// The radix sort's digit: a 2048-entry count table fits the cache beside the data.
constexpr int DigitBits = 11;

// The first k in [0, n) for which below(k) is false; below must hold for a
// prefix of [0, n) and fail for the rest.
template <class Below>
std::size_t FirstNotBelow(std::size_t n, Below below) {
  std::size_t first = 0;
  while (n > 0) {
    const std::size_t half = n / 2;
    if (below(first + half)) {
      first += half + 1;
      n -= half + 1;
    } else {
      n = half;
    }
  }
  return first;
}

// Whether a target's miss to the sum below it is not greater than its miss
// to the sum above, so that the lower sum ranks first. The misses are
// compared in double, which decides as the exact misses do: a difference of
// two singles is exact in double unless one is below 2^-29 of the other, and
// the miss above is then far the greater, or the miss below (T minus a tiny
// sum) rounds at most to T itself. The miss above is a multiple of T's last
// place, so it equals that rounded miss only when it is T, which the exact
// miss below is less than: the lower sum ranks first either way.
bool BelowComesFirst(float target, float below, float above) {
  const double missBelow = static_cast<double>(target) - static_cast<double>(below);
  const double missAbove = static_cast<double>(above) - static_cast<double>(target);
  return missBelow <= missAbove;
}

}  // namespace

StockPairIndex::StockPairIndex(std::span<const float> values) : values_(values.begin(), values.end()) {
  if (values_.empty() || values_.size() > 65535)
    throw std::invalid_argument("a pair index needs 1 to 65535 values");
  for (std::size_t k = 0; k < values_.size(); ++k) {
    if (!(values_[k] > 0.0f) || !std::isfinite(values_[k]) || (k > 0 && !(values_[k - 1] < values_[k])))
      throw std::invalid_argument("the values of a pair index must be ascending, distinct, positive and finite");
  }
  const std::size_t m = values_.size();
  pairCount_ = m * (m + 1) / 2;
  // Positive singles order as their bit patterns do, the infinity of an
  // overflowing sum included.
  baseBits_ = SumBits(0, 0);
  const std::uint32_t span = SumBits(m - 1, m - 1) - baseBits_;
  const std::size_t wanted = std::max<std::size_t>(1, pairCount_ / RegionPairs);
  while ((span >> shift_) + std::size_t{1} > wanted) ++shift_;
  regions_.resize((span >> shift_) + std::size_t{1});
}

std::uint32_t StockPairIndex::SumBits(std::size_t i, std::size_t j) const {
  return std::bit_cast<std::uint32_t>(values_[i] + values_[j]);
}

std::size_t StockPairIndex::RegionOf(float targetR) const {
  if (!(targetR > std::bit_cast<float>(baseBits_))) return 0;
  const std::uint32_t offset = std::bit_cast<std::uint32_t>(targetR) - baseBits_;
  return std::min<std::size_t>(offset >> shift_, regions_.size() - 1);
}

StockPairIndex::Region& StockPairIndex::Built(std::size_t r) {
  if (!regions_[r].built) BuildRegion(r);
  return regions_[r];
}

void StockPairIndex::BuildRegion(std::size_t r) {
  const std::uint64_t lo = baseBits_ + (std::uint64_t{r} << shift_);
  const std::uint64_t hi = lo + (std::uint64_t{1} << shift_);
  const std::size_t m = values_.size();

  // A row (one a, every b <= a) holds sums from a + smallest to 2a, rising
  // with b, and the rows rise with a: both ends of the region are a binary
  // search away, first over the rows, then within each row.
  const std::size_t firstRow = FirstNotBelow(m, [&](std::size_t i) { return SumBits(i, i) < lo; });
  const std::size_t endRow = FirstNotBelow(m, [&](std::size_t i) { return SumBits(i, 0) < hi; });
  rowBounds_.clear();
  std::size_t count = 0;
  for (std::size_t i = firstRow; i < endRow; ++i) {
    const std::size_t jLo = FirstNotBelow(i + 1, [&](std::size_t j) { return SumBits(i, j) < lo; });
    const std::size_t jHi = FirstNotBelow(i + 1, [&](std::size_t j) { return SumBits(i, j) < hi; });
    rowBounds_.push_back(static_cast<std::uint32_t>(jLo));
    rowBounds_.push_back(static_cast<std::uint32_t>(jHi));
    count += jHi - jLo;
  }

  // Greater a first, then greater b: the stable sort by sum below keeps this
  // order among equal sums, which is the rank order.
  items_.resize(count);
  std::size_t at = 0;
  for (std::size_t i = endRow; i-- > firstRow;) {
    const std::size_t jLo = rowBounds_[2 * (i - firstRow)];
    const std::size_t jHi = rowBounds_[2 * (i - firstRow) + 1];
    for (std::size_t j = jHi; j-- > jLo;) {
      const std::uint64_t key = SumBits(i, j) - lo;
      items_[at++] = (key << 32) | (std::uint64_t{i} << 16) | j;
    }
  }

  // Least significant digit first over the key's shift_ bits.
  scratch_.resize(count);
  for (int low = 0; low < shift_; low += DigitBits) {
    const int width = std::min(DigitBits, shift_ - low);
    const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
    const int digitShift = 32 + low;
    std::array<std::uint32_t, (1 << DigitBits) + 1> offsets{};
    for (const std::uint64_t item : items_) ++offsets[((item >> digitShift) & mask) + 1];
    for (std::size_t d = 1; d < offsets.size(); ++d) offsets[d] += offsets[d - 1];
    for (const std::uint64_t item : items_) scratch_[offsets[(item >> digitShift) & mask]++] = item;
    items_.swap(scratch_);
  }

  Region& region = regions_[r];
  region.sums.resize(count);
  region.pairs.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    region.sums[k] = std::bit_cast<float>(static_cast<std::uint32_t>((items_[k] >> 32) + lo));
    region.pairs[k] = static_cast<std::uint32_t>(items_[k]);
  }
  region.built = true;
}

RankedPair StockPairIndex::Answer(float targetR, const Region& region, std::size_t k) const {
  const std::uint32_t pair = region.pairs[k];
  const float sum = region.sums[k];
  const double miss = std::fabs(static_cast<double>(targetR) - static_cast<double>(sum));
  return {values_[pair >> 16], values_[pair & 0xFFFF], sum, static_cast<float>(miss)};
}

void StockPairIndex::Best(float targetR, int n, std::vector<RankedPair>& out) {
  out.clear();
  if (n <= 0 || !std::isfinite(targetR)) return;
  const auto wanted = static_cast<std::size_t>(n);

  // Two cursors walk away from the target: `up` at the first sum not below
  // it, `down` one past the last sum below it. Each step takes the side with
  // the smaller miss, the lower sum on a tie.
  std::size_t upRegion = RegionOf(targetR);
  const std::vector<float>& home = Built(upRegion).sums;
  std::size_t up = static_cast<std::size_t>(std::lower_bound(home.begin(), home.end(), targetR) - home.begin());
  std::size_t downRegion = upRegion;
  std::size_t down = up;

  while (out.size() < wanted) {
    while (down == 0 && downRegion > 0) down = Built(--downRegion).sums.size();
    while (upRegion < regions_.size() && up == Built(upRegion).sums.size()) {
      ++upRegion;
      up = 0;
    }
    const bool haveDown = down > 0;
    const bool haveUp = upRegion < regions_.size();
    if (!haveDown && !haveUp) break;

    bool takeDown = haveDown;
    if (haveDown && haveUp)
      takeDown = BelowComesFirst(targetR, regions_[downRegion].sums[down - 1], regions_[upRegion].sums[up]);
    if (takeDown) {
      // Equal sums rank by a and b in the stored order, so walking down takes
      // a run of equal sums as a whole, from its start.
      const Region& region = regions_[downRegion];
      const float sum = region.sums[down - 1];
      std::size_t start = down - 1;
      while (start > 0 && region.sums[start - 1] == sum) --start;
      for (std::size_t k = start; k < down && out.size() < wanted; ++k) out.push_back(Answer(targetR, region, k));
      down = start;
    } else {
      out.push_back(Answer(targetR, regions_[upRegion], up));
      ++up;
    }
  }
}

std::vector<RankedPair> StockPairIndex::Best(float targetR, int n) {
  std::vector<RankedPair> out;
  Best(targetR, n, out);
  return out;
}

void StockPairIndex::BuildAll() {
  for (std::size_t r = 0; r < regions_.size(); ++r) Built(r);
}

std::size_t StockPairIndex::BuiltRegionCount() const {
  return static_cast<std::size_t>(
      std::count_if(regions_.begin(), regions_.end(), [](const Region& region) { return region.built; }));
}

}  // namespace seriove
