// SPDX-License-Identifier: GPL-3.0-or-later
#include "dividersearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "exactrational.h"

namespace seriove {

namespace {

using exact::ApproximateOrder;
using exact::FromSingle;

// Every output voltage is V * f(u) for a quantity u of the legs that the
// miss is linear in: |Vout - wanted| = V * |u - u*|.
//   divider:  u = B / (T + B), u* = wanted / V
//   feedback: u = T / B,       u* = wanted / V - 1
//   adjust:   u = B / T,       u* = wanted / V - 1
// Each u is monotonic in the ratio rho = T / B: rising with it for the
// feedback pin, falling for the other two. So on each side of rho*, the
// ratio that gives the wanted voltage exactly, the nearer ratio misses
// less, and ratios compare exactly as products of two singles in double.
//
// Comparisons that need the voltages or the total are made in the
// extended format first, from constants computed exactly once per query;
// when the two sides are too close to tell, GMP decides.
class Query {
 public:
  Query(const DividerQuery& query)
      : mode_(query.mode),
        supply_(exact::FromDecimal(query.supply)),
        wanted_(exact::FromDecimal(query.wanted)),
        total_(exact::FromDecimal(query.total)) {
    // Out of range, u* may be 0 (the output equal to a regulator's
    // reference) and 1 / u* has no value: nothing else is needed then.
    if (!InRange()) return;
    totalSquared_ = total_ * total_;
    if (mode_ == DividerMode::Divider) {
      uStar_ = wanted_ / supply_;
      rhoStar_ = (supply_ - wanted_) / wanted_;
    } else {
      uStar_ = wanted_ / supply_ - 1;
      rhoStar_ = mode_ == DividerMode::Feedback ? uStar_ : mpq_class(1 / uStar_);
    }
    rho_ = exact::Approximate(rhoStar_);
    twoUStar_ = exact::Approximate(2 * uStar_);
    total0_ = exact::Approximate(total_);
    totalSquared0_ = exact::Approximate(totalSquared_);
    tenTotalSquared0_ = exact::Approximate(10 * totalSquared_);
  }

  [[nodiscard]] bool InRange() const {
    if (supply_ <= 0 || wanted_ <= 0 || total_ <= 0) return false;
    return mode_ == DividerMode::Divider ? wanted_ < supply_ : wanted_ > supply_;
  }

  // Legs of this value and above cannot be part of a divider whose total
  // lies below R * sqrt(10).
  [[nodiscard]] float LegLimit() const {
    if (!total0_) return total_ > 1 ? std::numeric_limits<float>::infinity() : 0.0f;
    const long double above = *total0_ * 3.16227767L;  // just above sqrt(10)
    if (above >= static_cast<long double>(std::numeric_limits<float>::max()))
      return std::numeric_limits<float>::infinity();
    return std::nextafter(static_cast<float>(above), std::numeric_limits<float>::infinity());
  }

  // rho = t / b above rho*: t > rho* * b.
  [[nodiscard]] bool RatioAbove(float t, float b) const {
    if (rho_) {
      const long double ratio = static_cast<long double>(t) / static_cast<long double>(b);
      if (const auto order = ApproximateOrder(ratio, *rho_)) return *order > 0;
    }
    return FromSingle(t) > rhoStar_ * FromSingle(b);
  }

  // 10 (t + b)^2 > R^2: the total is above R / sqrt(10).
  [[nodiscard]] bool AboveLowest(float t, float b) const {
    if (totalSquared0_) {
      const long double sum = static_cast<long double>(t) + static_cast<long double>(b);
      if (const auto order = ApproximateOrder(10 * sum * sum, *totalSquared0_)) return *order > 0;
    }
    const mpq_class sum = FromSingle(t) + FromSingle(b);
    return 10 * sum * sum > totalSquared_;
  }

  // (t + b)^2 < 10 R^2: the total is below R * sqrt(10).
  [[nodiscard]] bool BelowHighest(float t, float b) const {
    if (tenTotalSquared0_) {
      const long double sum = static_cast<long double>(t) + static_cast<long double>(b);
      if (const auto order = ApproximateOrder(sum * sum, *tenTotalSquared0_)) return *order < 0;
    }
    const mpq_class sum = FromSingle(t) + FromSingle(b);
    return sum * sum < 10 * totalSquared_;
  }

  // Negative when the pair below rho* misses by less than the pair above
  // it, 0 on an exact tie. The misses compare as 2u* against u1 + u2.
  [[nodiscard]] int CompareAcross(float tBelow, float bBelow, float tAbove, float bAbove) const {
    int order = 0;  // the sign of 2u* - (u1 + u2)
    std::optional<int> quick;
    if (twoUStar_) quick = ApproximateOrder(*twoUStar_, U(tBelow, bBelow) + U(tAbove, bAbove));
    if (quick) order = *quick;
    else order = sgn(2 * uStar_ - ExactU(tBelow, bBelow) - ExactU(tAbove, bAbove));
    // Below rho*, u lies below u* for the feedback pin and above it otherwise.
    return mode_ == DividerMode::Feedback ? order : -order;
  }

  // The sign of N(s1) - N(s2), N(s) = max(s / R, R / s), s = t + b.
  [[nodiscard]] int CompareNearness(float t1, float b1, float t2, float b2) const {
    const int sums = CompareSums(t1, b1, t2, b2);
    if (sums == 0) return 0;
    const int side1 = SumAgainstTotal(t1, b1);
    const int side2 = SumAgainstTotal(t2, b2);
    if (side1 >= 0 && side2 >= 0) return sums;
    if (side1 <= 0 && side2 <= 0) return -sums;
    // One above R, one below: s_above / R against R / s_below.
    const int product = ProductAgainstSquare(t1, b1, t2, b2);
    return side1 > 0 ? product : -product;
  }

  // The exact output voltage of legs t and b.
  [[nodiscard]] mpq_class Output(float t, float b) const {
    const mpq_class top = FromSingle(t), bottom = FromSingle(b);
    switch (mode_) {
      case DividerMode::Divider: return supply_ * bottom / (top + bottom);
      case DividerMode::Feedback: return supply_ * (top + bottom) / bottom;
      case DividerMode::Adjust: break;
    }
    return supply_ * (top + bottom) / top;
  }

  [[nodiscard]] const mpq_class& Wanted() const { return wanted_; }

 private:
  [[nodiscard]] long double U(float t, float b) const {
    const long double top = t, bottom = b;
    switch (mode_) {
      case DividerMode::Divider: return bottom / (top + bottom);
      case DividerMode::Feedback: return top / bottom;
      case DividerMode::Adjust: break;
    }
    return bottom / top;
  }

  [[nodiscard]] mpq_class ExactU(float t, float b) const {
    const mpq_class top = FromSingle(t), bottom = FromSingle(b);
    switch (mode_) {
      case DividerMode::Divider: return bottom / (top + bottom);
      case DividerMode::Feedback: return top / bottom;
      case DividerMode::Adjust: break;
    }
    return bottom / top;
  }

  // Two singles' sum in the extended format, exact when the rounding
  // error that Knuth's two-sum finds is zero.
  static bool ExactSum(float t, float b, long double& sum) {
    const long double x = t, y = b;
    sum = x + y;
    const long double yPart = sum - x;
    const long double xPart = sum - yPart;
    return (x - xPart) + (y - yPart) == 0.0L;
  }

  [[nodiscard]] static int CompareSums(float t1, float b1, float t2, float b2) {
    long double s1 = 0, s2 = 0;
    if (ExactSum(t1, b1, s1) && ExactSum(t2, b2, s2)) return (s1 > s2) - (s1 < s2);
    return sgn(FromSingle(t1) + FromSingle(b1) - FromSingle(t2) - FromSingle(b2));
  }

  [[nodiscard]] int SumAgainstTotal(float t, float b) const {
    if (total0_) {
      const long double sum = static_cast<long double>(t) + static_cast<long double>(b);
      if (const auto order = ApproximateOrder(sum, *total0_)) return *order;
    }
    return sgn(FromSingle(t) + FromSingle(b) - total_);
  }

  [[nodiscard]] int ProductAgainstSquare(float t1, float b1, float t2, float b2) const {
    if (totalSquared0_) {
      const long double s1 = static_cast<long double>(t1) + static_cast<long double>(b1);
      const long double s2 = static_cast<long double>(t2) + static_cast<long double>(b2);
      if (const auto order = ApproximateOrder(s1 * s2, *totalSquared0_)) return *order;
    }
    return sgn((FromSingle(t1) + FromSingle(b1)) * (FromSingle(t2) + FromSingle(b2)) - totalSquared_);
  }

  DividerMode mode_;
  mpq_class supply_, wanted_, total_, totalSquared_, uStar_, rhoStar_;
  std::optional<long double> rho_, twoUStar_, total0_, totalSquared0_, tenTotalSquared0_;
};

// A leg B and the T legs still to come for it, walking away from rho*.

struct Pair {
  std::uint32_t t = 0;
  std::uint32_t b = 0;
};

}  // namespace

DividerSearch::DividerSearch(std::span<const float> values, JoinChoice legs) : index_(values, legs) {}

DividerStatus DividerSearch::Best(const DividerQuery& divider, int n, std::vector<Divider>& out) {
  out.clear();
  const Query query(divider);
  if (!query.InRange()) return DividerStatus::OutOfRange;

  const float limit = query.LegLimit();
  if (limit != runsLimit_ || runs_.empty()) {
    index_.Runs(limit, runs_);
    // Two of the smallest subnormals in parallel make a value of 0: no leg.
    runs_.erase(runs_.begin(), std::find_if(runs_.begin(), runs_.end(),
                                            [](const CandidateIndex::Run& run) { return run.x > 0.0f; }));
    runsLimit_ = limit;
    xs_.resize(runs_.size());
    std::transform(runs_.begin(), runs_.end(), xs_.begin(), [](const CandidateIndex::Run& run) { return run.x; });
  }
  const std::vector<float>& xs = xs_;
  const std::size_t count = xs.size();

  // For each B, ascending, the T legs that keep the total inside the
  // decade, [low, high), and the first whose ratio lies above rho*: all
  // three only move one way as B grows, so one sweep finds them all.
  std::vector<Stream>& below = below_;
  std::vector<Stream>& above = above_;
  below.clear();
  above.clear();
  std::size_t low = count, high = count, cross = 0;
  for (std::size_t j = 0; j < count; ++j) {
    const float b = xs[j];
    while (high > 0 && !query.BelowHighest(xs[high - 1], b)) --high;
    if (high == 0) break;
    while (low > 0 && query.AboveLowest(xs[low - 1], b)) --low;
    while (cross < count && !query.RatioAbove(xs[cross], b)) ++cross;
    if (low >= high) continue;
    const std::size_t belowEnd = std::min(cross, high);
    if (belowEnd > low)
      below.push_back({static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(belowEnd - 1),
                       static_cast<std::uint32_t>(low)});
    const std::size_t aboveStart = std::max(cross, low);
    if (aboveStart < high)
      above.push_back({static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(aboveStart),
                       static_cast<std::uint32_t>(high)});
  }
  if (below.empty() && above.empty()) return DividerStatus::NoDivider;
  if (n <= 0) return DividerStatus::Answered;

  // Ratios as exact products: rho(p) < rho(q) when t_p * b_q < t_q * b_p.
  const auto products = [&xs](const Stream& p, const Stream& q) {
    return std::pair(static_cast<double>(xs[p.t]) * xs[q.b], static_cast<double>(xs[q.t]) * xs[p.b]);
  };
  // Below rho* the greatest ratio comes first, above it the least.
  const auto belowAfter = [&](const Stream& p, const Stream& q) {
    const auto [pq, qp] = products(p, q);
    return pq < qp;
  };
  const auto aboveAfter = [&](const Stream& p, const Stream& q) {
    const auto [pq, qp] = products(p, q);
    return pq > qp;
  };
  std::make_heap(below.begin(), below.end(), belowAfter);
  std::make_heap(above.begin(), above.end(), aboveAfter);

  // Takes every head with the ratio of the heap's first into `group`.
  std::vector<Pair> group;
  const auto takeEqual = [&](std::vector<Stream>& heap, auto after, bool down) {
    const Stream first = heap.front();
    while (!heap.empty()) {
      const auto [pq, qp] = products(heap.front(), first);
      if (pq != qp) break;
      std::pop_heap(heap.begin(), heap.end(), after);
      Stream& s = heap.back();
      group.push_back({s.t, s.b});
      const bool more = down ? s.t > s.bound : s.t + 1 < s.bound;
      if (!more) {
        heap.pop_back();
        continue;
      }
      if (down) --s.t;
      else ++s.t;
      std::push_heap(heap.begin(), heap.end(), after);
    }
  };

  const auto wanted = static_cast<std::size_t>(n);
  std::vector<Candidate> tops, bottoms;
  while (out.size() < wanted && (!below.empty() || !above.empty())) {
    int side = 0;  // negative: the heap below rho* holds the least miss
    if (above.empty()) side = -1;
    else if (below.empty()) side = 1;
    else side = query.CompareAcross(xs[below.front().t], xs[below.front().b], xs[above.front().t], xs[above.front().b]);
    group.clear();
    if (side <= 0) takeEqual(below, belowAfter, true);
    if (side >= 0) takeEqual(above, aboveAfter, false);

    // Equal misses: the total nearer R, then the greater B, then (for
    // T's tie order among pairs that tie so far) the lower T.
    std::sort(group.begin(), group.end(), [&](const Pair& p, const Pair& q) {
      const int nearness = query.CompareNearness(xs[p.t], xs[p.b], xs[q.t], xs[q.b]);
      if (nearness != 0) return nearness < 0;
      if (p.b != q.b) return p.b > q.b;
      return p.t < q.t;
    });
    std::vector<Divider> made(group.size());  // each pair's numbers, once
    std::vector<bool> madeYet(group.size(), false);
    // Fewer parts in all before everything but the miss.
    for (int parts = 2; parts <= 4 && out.size() < wanted; ++parts) {
      std::size_t first = 0;
      while (first < group.size() && out.size() < wanted) {
        std::size_t end = first + 1;
        while (end < group.size() && group[end].b == group[first].b &&
               query.CompareNearness(xs[group[end].t], xs[group[end].b], xs[group[first].t], xs[group[first].b]) == 0)
          ++end;
        for (int topParts = 1; topParts <= 2 && out.size() < wanted; ++topParts) {
          const int bottomParts = parts - topParts;
          if (bottomParts < 1 || bottomParts > 2) continue;
          for (std::size_t k = first; k < end && out.size() < wanted; ++k) {
            const CandidateIndex::Run& topRun = runs_[group[k].t];
            const CandidateIndex::Run& bottomRun = runs_[group[k].b];
            tops.clear();
            bottoms.clear();
            for (std::uint32_t i = 0; i < topRun.count; ++i) {
              const Candidate c = index_.RunCandidate(topRun, i);
              if (Parts(c.join) == topParts) tops.push_back(c);
            }
            for (std::uint32_t i = 0; i < bottomRun.count; ++i) {
              const Candidate c = index_.RunCandidate(bottomRun, i);
              if (Parts(c.join) == bottomParts) bottoms.push_back(c);
            }
            if (tops.empty() || bottoms.empty()) continue;
            // The index lays its runs out in this order already; sorting
            // the few candidates of a run keeps TieBreaksBefore the one
            // definition of it.
            std::sort(tops.begin(), tops.end(), TieBreaksBefore);
            std::sort(bottoms.begin(), bottoms.end(), TieBreaksBefore);
            if (!madeYet[k]) {
              const mpq_class output = query.Output(topRun.x, bottomRun.x);
              Divider& d = made[k];
              d.vout = exact::NearestSingle(output);
              d.error = exact::NearestSingle(abs(output - query.Wanted()));
              // An error past the single range is infinite, and so is its share.
              d.percent = std::isinf(d.error) ? d.error
                                              : exact::NearestSingle(100 * FromSingle(d.error) / query.Wanted());
              madeYet[k] = true;
            }
            for (const Candidate& top : tops) {
              for (const Candidate& bottom : bottoms) {
                if (out.size() == wanted) break;
                Divider d = made[k];
                d.top = top;
                d.bottom = bottom;
                out.push_back(d);
              }
            }
          }
        }
        first = end;
      }
    }
  }
  return DividerStatus::Answered;
}

}  // namespace seriove
