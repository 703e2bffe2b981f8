// SPDX-License-Identifier: GPL-3.0-or-later
#include "candidateindex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "firstnotbelow.h"

namespace seriove {

namespace {

// About this many candidates to a region. 4096 made a first answer far
// dearer (its buffers large enough for the allocator to hand fresh pages to
// every build); 1024 made the whole index dearer for little gain.
constexpr std::size_t RegionCandidates = 2048;

// The radix sort's digit: a 2048-entry count table fits the cache beside the data.
constexpr int DigitBits = 11;

constexpr int IndexBits = 15;
constexpr std::uint32_t IndexMask = (1u << IndexBits) - 1;

constexpr std::array<Join, 3> AllJoins = {Join::Single, Join::Series, Join::Parallel};

// The same, for an answer expected near `first`: steps of 1, 2, 4, ...
// bracket it before the binary search, so a bound that moves little from
// one row to the next costs a few probes.
template <class Below>
std::size_t GallopNotBelow(std::size_t first, std::size_t last, Below below) {
  if (first >= last || !below(first)) return first;
  std::size_t known = first;  // below(known) holds
  for (std::size_t step = 1;; step *= 2) {
    const std::size_t probe = known + step;
    if (probe >= last) return FirstNotBelow(known + 1, last, below);
    if (!below(probe)) return FirstNotBelow(known + 1, probe, below);
    known = probe;
  }
}

}  // namespace

CandidateIndex::CandidateIndex(std::span<const float> values, JoinChoice choice)
    : values_(values.begin(), values.end()), choice_(choice) {
  if (values_.empty() || values_.size() > MaxValues)
    throw std::invalid_argument("a candidate index needs 1 to 32767 values");
  for (std::size_t k = 0; k < values_.size(); ++k) {
    if (!(values_[k] > 0.0f) || !std::isfinite(values_[k]) || (k > 0 && !(values_[k - 1] < values_[k])))
      throw std::invalid_argument("the values of a candidate index must be ascending, distinct, positive and finite");
  }
  const std::size_t m = values_.size();
  std::uint32_t lowest = ~std::uint32_t{0};
  std::uint32_t highest = 0;
  for (const Join join : AllJoins) {
    if (!Offers(choice_, join)) continue;
    candidateCount_ += join == Join::Single ? m : m * (m + 1) / 2;
    // x rises with a and with b, so the extremes are at the ends.
    lowest = std::min(lowest, XBits(join, 0, 0));
    highest = std::max(highest, XBits(join, m - 1, m - 1));
  }
  baseBits_ = lowest;
  const std::uint32_t span = highest - baseBits_;
  const std::size_t wanted = std::max<std::size_t>(1, candidateCount_ / RegionCandidates);
  while ((span >> shift_) + std::size_t{1} > wanted) ++shift_;
  regions_.resize((span >> shift_) + std::size_t{1});
}

float CandidateIndex::X(Join join, std::size_t i, std::size_t j) const {
  return JoinedValue(join, values_[i], values_[j]);
}

// Positive singles order as their bit patterns do, the infinity of an
// overflowing sum included.
std::uint32_t CandidateIndex::XBits(Join join, std::size_t i, std::size_t j) const {
  return std::bit_cast<std::uint32_t>(X(join, i, j));
}

std::size_t CandidateIndex::RegionOf(float targetR) const {
  if (!(targetR > std::bit_cast<float>(baseBits_))) return 0;
  const std::uint32_t offset = std::bit_cast<std::uint32_t>(targetR) - baseBits_;
  return std::min<std::size_t>(offset >> shift_, regions_.size() - 1);
}

CandidateIndex::Region& CandidateIndex::Built(std::size_t r) {
  if (!regions_[r].built) BuildRegion(r);
  return regions_[r];
}

void CandidateIndex::CollectSingles(std::uint64_t lo, std::uint64_t hi) {
  const std::size_t m = values_.size();
  const auto bits = [this](std::size_t i) { return XBits(Join::Single, i, i); };
  const std::size_t first = FirstNotBelow(0, m, [&](std::size_t i) { return bits(i) < lo; });
  const std::size_t end = FirstNotBelow(first, m, [&](std::size_t i) { return bits(i) < hi; });
  const std::uint64_t join = std::uint64_t{static_cast<std::uint8_t>(Join::Single)} << 30;
  for (std::size_t i = end; i-- > first;)
    items_.push_back(((bits(i) - lo) << 32) | join | (std::uint64_t{i} << IndexBits) | i);
}

void CandidateIndex::CollectPairs(Join join, std::uint64_t lo, std::uint64_t hi) {
  // A row is one a with every b <= a; x rises along a row and from row to
  // row. So the rows that reach the region lie between two binary searches,
  // and a row's bounds move one way only from the row above it down.
  const std::size_t m = values_.size();
  const auto bits = [this, join](std::size_t i, std::size_t j) { return XBits(join, i, j); };
  const std::size_t firstRow = FirstNotBelow(0, m, [&](std::size_t i) { return bits(i, i) < lo; });
  const std::size_t endRow = FirstNotBelow(firstRow, m, [&](std::size_t i) { return bits(i, 0) < hi; });
  const std::uint64_t tag = std::uint64_t{static_cast<std::uint8_t>(join)} << 30;
  std::size_t jLo = 0;
  std::size_t jHi = 0;
  // Greater a first, then greater b: the tie order among equal x.
  for (std::size_t i = endRow; i-- > firstRow;) {
    jLo = GallopNotBelow(std::min(jLo, i), i + 1, [&](std::size_t j) { return bits(i, j) < lo; });
    jHi = GallopNotBelow(std::max(jLo, std::min(jHi, i)), i + 1, [&](std::size_t j) { return bits(i, j) < hi; });
    for (std::size_t j = jHi; j-- > jLo;)
      items_.push_back(((bits(i, j) - lo) << 32) | tag | (std::uint64_t{i} << IndexBits) | j);
  }
}

void CandidateIndex::BuildRegion(std::size_t r) {
  const std::uint64_t lo = baseBits_ + (std::uint64_t{r} << shift_);
  const std::uint64_t hi = lo + (std::uint64_t{1} << shift_);

  // Laid out in the tie order (one part before two, series before parallel,
  // greater a, greater b), so the stable sort by x below leaves every run of
  // equal x in that order, as TieBreaksBefore has it.
  items_.clear();
  if (Offers(choice_, Join::Single)) CollectSingles(lo, hi);
  if (Offers(choice_, Join::Series)) CollectPairs(Join::Series, lo, hi);
  if (Offers(choice_, Join::Parallel)) CollectPairs(Join::Parallel, lo, hi);

  // Least significant digit first over the key's shift_ bits.
  const std::size_t count = items_.size();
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
  region.xs.resize(count);
  region.ids.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    region.xs[k] = std::bit_cast<float>(static_cast<std::uint32_t>((items_[k] >> 32) + lo));
    region.ids[k] = static_cast<std::uint32_t>(items_[k]);
  }
  region.built = true;
}

Candidate CandidateIndex::At(float targetR, const Region& region, std::size_t k) const {
  const std::uint32_t id = region.ids[k];
  const auto join = static_cast<Join>(id >> 30);
  const float a = values_[(id >> IndexBits) & IndexMask];
  const float b = join == Join::Single ? 0.0f : values_[id & IndexMask];
  const float x = region.xs[k];
  return {a, b, x, join, MissError(targetR, x)};
}

void CandidateIndex::Best(float targetR, int n, std::vector<Candidate>& out) {
  out.clear();
  if (n <= 0 || !std::isfinite(targetR)) return;
  const auto wanted = static_cast<std::size_t>(n);

  // Two sequences, each already in rank order, are merged: the candidates at
  // or above the target walking up, and those below it walking down a run
  // of equal x at a time, each run from its start (the runs' own order).
  std::size_t upRegion = RegionOf(targetR);
  const std::vector<float>& home = Built(upRegion).xs;
  std::size_t up = static_cast<std::size_t>(std::lower_bound(home.begin(), home.end(), targetR) - home.begin());
  std::size_t downRegion = upRegion;
  std::size_t down = up;
  std::size_t runAt = 0;
  std::size_t runEnd = 0;

  // The heads of the two sequences, kept until taken.
  std::optional<Candidate> below;
  std::optional<Candidate> above;
  while (out.size() < wanted) {
    if (!below && runAt == runEnd) {
      while (down == 0 && downRegion > 0) down = Built(--downRegion).xs.size();
      if (down > 0) {
        const std::vector<float>& xs = regions_[downRegion].xs;
        runEnd = down;
        runAt = down - 1;
        while (runAt > 0 && xs[runAt - 1] == xs[down - 1]) --runAt;
        down = runAt;
      }
    }
    if (!below && runAt < runEnd) below = At(targetR, regions_[downRegion], runAt++);
    if (!above) {
      while (upRegion < regions_.size() && up == Built(upRegion).xs.size()) {
        ++upRegion;
        up = 0;
      }
      if (upRegion < regions_.size()) above = At(targetR, regions_[upRegion], up++);
    }
    if (!below && !above) break;
    std::optional<Candidate>& next = below && (!above || RanksBefore(targetR, *below, *above)) ? below : above;
    out.push_back(*next);
    next.reset();
  }
}

std::vector<Candidate> CandidateIndex::Best(float targetR, int n) {
  std::vector<Candidate> out;
  Best(targetR, n, out);
  return out;
}

void CandidateIndex::BuildAll() {
  for (std::size_t r = 0; r < regions_.size(); ++r) Built(r);
}

void CandidateIndex::Runs(float limit, std::vector<Run>& out) {
  out.clear();
  if (!(limit > 0.0f)) return;
  const std::size_t last = RegionOf(limit);
  for (std::size_t r = 0; r <= last; ++r)
    if (!AppendRuns(r, limit, out)) return;
}

void CandidateIndex::RegionRuns(std::size_t r, std::vector<Run>& out) {
  out.clear();
  AppendRuns(r, std::numeric_limits<float>::infinity(), out);
}

bool CandidateIndex::AppendRuns(std::size_t r, float limit, std::vector<Run>& out) {
  const std::vector<float>& xs = Built(r).xs;
  for (std::size_t k = 0; k < xs.size();) {
    const float x = xs[k];
    if (!(x < limit) || std::isinf(x)) return false;
    std::size_t end = k + 1;
    while (end < xs.size() && xs[end] == x) ++end;
    out.push_back({x, static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(end - k)});
    k = end;
  }
  return true;
}

Candidate CandidateIndex::RunCandidate(const Run& run, std::uint32_t k) const {
  Candidate c = At(run.x, regions_[run.region], run.first + k);
  c.error = 0.0f;
  return c;
}

std::size_t CandidateIndex::BuiltRegionCount() const {
  return static_cast<std::size_t>(
      std::count_if(regions_.begin(), regions_.end(), [](const Region& region) { return region.built; }));
}

}  // namespace seriove
