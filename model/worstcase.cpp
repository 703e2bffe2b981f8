// SPDX-License-Identifier: GPL-3.0-or-later
#include "worstcase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "exactrational.h"

namespace seriove {

namespace {

constexpr float Infinity = std::numeric_limits<float>::infinity();

struct Interval {
  mpq_class low;
  mpq_class high;
};

// value * (1 -+ percent / 100).
Interval Spread(const mpq_class& value, const Decimal& percent) {
  const mpq_class share = exact::FromDecimal(percent) / 100;
  return {value * (1 - share), value * (1 + share)};
}

Interval PartRange(const TolerantPart& part) { return Spread(exact::FromSingle(part.value), part.tolerance); }

// Each network grows with each part: its least value joins the parts'
// least ones, its greatest their greatest.
Interval NetworkRange(const TolerantNetwork& network) {
  const Interval a = PartRange(network.a);
  if (network.join == Join::Single) return a;
  const Interval b = PartRange(network.b);
  if (network.join == Join::Series) return {a.low + b.low, a.high + b.high};
  return {a.low * b.low / (a.low + b.low), a.high * b.high / (a.high + b.high)};
}

float Down(const mpq_class& value) {
  const float nearest = exact::NearestSingle(value);
  if (nearest == Infinity) return std::numeric_limits<float>::max();
  if (nearest == -Infinity) return -Infinity;
  return exact::FromSingle(nearest) > value ? std::nextafter(nearest, -Infinity) : nearest;
}

float Up(const mpq_class& value) {
  const float nearest = exact::NearestSingle(value);
  if (nearest == -Infinity) return std::numeric_limits<float>::lowest();
  if (nearest == Infinity) return Infinity;
  return exact::FromSingle(nearest) < value ? std::nextafter(nearest, Infinity) : nearest;
}

// The largest distance from `wanted` to the range: at one of its ends.
mpq_class ExactWorst(const Interval& range, const mpq_class& wanted) {
  mpq_class below = abs(mpq_class(wanted - range.low));
  mpq_class above = abs(mpq_class(range.high - wanted));
  return below > above ? below : above;
}

WorstCase Rounded(const Interval& range, const mpq_class& wanted, const mpq_class& worst) {
  WorstCase out{Down(range.low), Up(range.high), Up(worst), Infinity};
  if (wanted != 0) out.worstPercent = Up(worst * 100 / abs(wanted));
  return out;
}

WorstCase Rounded(const Interval& range, const mpq_class& wanted) { return Rounded(range, wanted, ExactWorst(range, wanted)); }

// What every candidate after one whose x misses t by `miss` must miss by
// at worst, for a least tolerance of `least` (a share, not a percent). Its
// x misses by `miss` or more and is the single nearest its exact value v,
// within 2^-24 x of it or 2^-150 below the normal range. Below t, x <= t -
// miss, and its least value is at most v (1 - least); above t, x >= t +
// miss, and its greatest value at least v (1 + least).
mpq_class LeastWorstFrom(const mpq_class& t, const mpq_class& miss, const mpq_class& least) {
  const mpq_class ulpShare(1, mpz_class(1) << 24);
  const mpq_class tiny(1, mpz_class(1) << 150);
  const mpq_class above = ((t + miss) * (1 - ulpShare) - tiny) * (1 + least) - t;
  const mpq_class highestBelow = t - miss;
  if (highestBelow <= 0) return above;  // no positive value lies below
  const mpq_class below = t - (highestBelow * (1 + ulpShare) + tiny) * (1 - least);
  return below < above ? below : above;
}

// A floor under the exact worst case of a candidate, in doubles: a few
// operations on normal doubles (every part, share and product of two here
// lies far inside their range), each within 2^-53 of its exact result, and
// the share within 2^-53 of its own, so the computed worst lies within
// 2^-49 (|t| + high) of the exact one; the floor leaves 2^-44 of that.
double WorstFloor(double t, const Candidate& c, const ToleranceTable& tolerances) {
  const double a = c.a, fa = tolerances.ApproximateShare(c.a);
  double low = a * (1 - fa), high = a * (1 + fa);
  if (c.join != Join::Single) {
    const double b = c.b, fb = tolerances.ApproximateShare(c.b);
    const double bLow = b * (1 - fb), bHigh = b * (1 + fb);
    if (c.join == Join::Series) {
      low += bLow;
      high += bHigh;
    } else {
      low = low * bLow / (low + bLow);
      high = high * bHigh / (high + bHigh);
    }
  }
  const double worst = std::max(std::fabs(t - low), std::fabs(high - t));
  return worst - 0x1p-44 * (std::fabs(t) + high);
}

// A double at or above a rational of at most the largest double.
double CeilingOf(const mpq_class& value) { return value.get_d() * (1 + 0x1p-50); }

// LeastWorstFrom in doubles, for a share `least` within 2^-53 of its own:
// a dozen operations on normal doubles, so within 2^-48 (|t| + 2 (|t| +
// miss)) of the exact one; the margin leaves 2^-44 of that. Whether any
// value lies below is not asked of t - miss, which cancels: taking the
// side below as well, at a distance of at most t, only lowers the floor.
struct Approximate {
  double value = 0;
  double margin = 0;
};
Approximate ApproximateLeastWorst(double t, double miss, double least) {
  const double above = (t + miss) * (1 - 0x1p-24) * (1 + least) - t;
  const double highestBelow = std::max(t - miss, 0.0);
  const double below = t - highestBelow * (1 + 0x1p-24) * (1 - least);
  return {std::min(above, below), 0x1p-44 * (std::fabs(t) + 2 * (std::fabs(t) + miss))};
}

}  // namespace

WorstCase NetworkWorstCase(float target, const TolerantNetwork& network) {
  return Rounded(NetworkRange(network), exact::FromSingle(target));
}

WorstCase DividerWorstCase(const DividerQuery& query, const Decimal& voltageTolerance, const TolerantNetwork& top,
                           const TolerantNetwork& bottom) {
  const Interval v = Spread(exact::FromDecimal(query.supply), voltageTolerance);
  const Interval t = NetworkRange(top);
  const Interval b = NetworkRange(bottom);
  Interval vout;
  switch (query.mode) {
    case DividerMode::Divider:  // V * B / (T + B): up with V and B, down with T
      vout = {v.low * b.low / (t.high + b.low), v.high * b.high / (t.low + b.high)};
      break;
    case DividerMode::Feedback:  // V * (1 + T / B): up with V and T, down with B
      vout = {v.low * (1 + t.low / b.high), v.high * (1 + t.high / b.low)};
      break;
    case DividerMode::Adjust:  // V * (1 + B / T): up with V and B, down with T
      vout = {v.low * (1 + b.low / t.high), v.high * (1 + b.high / t.low)};
      break;
  }
  return Rounded(vout, exact::FromDecimal(query.wanted));
}

ToleranceTable::ToleranceTable(std::span<const float> values, std::vector<Decimal> tolerances)
    : values_(values.begin(), values.end()), tolerances_(std::move(tolerances)) {
  if (values_.size() != tolerances_.size()) throw std::invalid_argument("a tolerance for each value");
  if (tolerances_.empty()) return;
  least_ = tolerances_.front();
  mpq_class least = exact::FromDecimal(least_);
  for (const Decimal& t : tolerances_) {
    mpq_class share = exact::FromDecimal(t);
    shares_.push_back(mpq_class(share / 100).get_d());
    if (share < least) {
      least = std::move(share);
      least_ = t;
    }
  }
}

std::size_t ToleranceTable::IndexOf(float value) const {
  return static_cast<std::size_t>(std::lower_bound(values_.begin(), values_.end(), value) - values_.begin());
}

void BestByWorstCase(CandidateIndex& index, const ToleranceTable& tolerances, const PartCounts& counts, float targetR,
                     int n, std::vector<WorstRanked>& out) {
  out.clear();
  if (n <= 0 || !std::isfinite(targetR)) return;
  const auto wanted = static_cast<std::size_t>(n);
  const mpq_class t = exact::FromSingle(targetR);
  const mpq_class least = exact::FromDecimal(tolerances.Least()) / 100;
  const double leastShare = least.get_d();
  struct Kept {
    mpq_class worst;
    std::size_t order = 0;  // in the index's rank order: the tie order
    Candidate candidate;
    Interval range;
  };
  const auto before = [](const Kept& p, const Kept& q) {
    const int c = cmp(p.worst, q.worst);
    return c != 0 ? c < 0 : p.order < q.order;
  };
  std::vector<Kept> kept;
  std::vector<Candidate> asked;
  std::size_t seen = 0;
  std::size_t asking = wanted;
  // Once n are kept, a candidate whose worst case lies surely above the n-th
  // best one's is passed over without exact arithmetic.
  double ceiling = std::numeric_limits<double>::infinity();
  for (;;) {
    index.Best(targetR, static_cast<int>(std::min<std::size_t>(asking, std::numeric_limits<int>::max())), asked);
    for (; seen < asked.size(); ++seen) {
      const Candidate& c = asked[seen];
      if (!counts.Allows(c)) continue;
      if (WorstFloor(targetR, c, tolerances) > ceiling) continue;
      const TolerantNetwork network{
          c.join, {c.a, tolerances.Of(c.a)}, {c.b, c.join == Join::Single ? Decimal{} : tolerances.Of(c.b)}};
      Interval range = NetworkRange(network);
      kept.push_back({ExactWorst(range, t), seen, c, std::move(range)});
    }
    if (kept.size() > wanted) {
      std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(wanted - 1), kept.end(), before);
      kept.resize(wanted);
    }
    if (kept.size() == wanted) ceiling = CeilingOf(std::max_element(kept.begin(), kept.end(), before)->worst);
    if (asked.size() < asking) break;  // every candidate taken
    // A later candidate of a worst case equal to the n-th would come after
    // it in the tie order: reaching it is enough.
    if (kept.size() == wanted && std::isfinite(asked.back().x)) {
      // Doubles settle it unless the floor and the n-th worst case are close.
      const mpq_class& nthWorst = std::max_element(kept.begin(), kept.end(), before)->worst;
      const double lastMissApprox = std::fabs(static_cast<double>(targetR) - static_cast<double>(asked.back().x));
      const Approximate floor = ApproximateLeastWorst(targetR, lastMissApprox, leastShare);
      if (floor.value - floor.margin >= ceiling) break;
      if (!(floor.value + floor.margin < nthWorst.get_d() * (1 - 0x1p-50))) {
        const mpq_class lastMiss = abs(mpq_class(t - exact::FromSingle(asked.back().x)));
        if (LeastWorstFrom(t, lastMiss, least) >= nthWorst) break;
      }
    }
    if (asking >= std::numeric_limits<int>::max()) break;
    asking *= 2;
  }
  std::sort(kept.begin(), kept.end(), before);
  out.reserve(kept.size());
  for (const Kept& k : kept) out.push_back({k.candidate, Rounded(k.range, t, k.worst)});
}

}  // namespace seriove
