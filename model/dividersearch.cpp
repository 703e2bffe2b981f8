// SPDX-License-Identifier: GPL-3.0-or-later
#include "dividersearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "exactrational.h"
#include "firstnotbelow.h"

namespace seriove {

namespace {

using exact::ApproximateOrder;
using exact::FromSingle;

constexpr double Infinity = std::numeric_limits<double>::infinity();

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
// The tests a leg meets on the way are made in double against bounds that
// bracket the exact ones between neighbouring doubles, computed once per
// query. Rounding to nearest is monotonic, whether once in double or twice
// through a wider register, and leaves a double as it is: so a rounded sum
// or quotient beyond a bracket's end proves the exact one beyond it too, on
// every machine. Only one that lands on an end, within a unit in the last
// place of the bound, is settled by GMP.
class Query {
 public:
  explicit Query(const DividerQuery& query)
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
    twoUStar_ = exact::Approximate(2 * uStar_);
    totalBracket_ = exact::Bracket(total_);

    // Sums of two positive singles lie in [2^-148, 2^129): a decade around
    // a total beyond 2^±400 holds none of them.
    const mpq_class far = mpq_class(mpz_class(1) << 400);
    reachable_ = total_ < far && total_ * far > 1;
    if (!reachable_) return;
    lowest_ = RootBracket(totalSquared_ / 10);
    highest_ = RootBracket(10 * totalSquared_);

    // t > rho* b is decided by comparing t * keys.t with b * keys.low and
    // b * keys.high, products the sweep makes without a division.
    const mpz_class& num = rhoStar_.get_num();
    const mpz_class& den = rhoStar_.get_den();
    if (mpz_sizeinbase(num.get_mpz_t(), 2) <= 29 && mpz_sizeinbase(den.get_mpz_t(), 2) <= 29) {
      // A single's 24 bits times one of these stay exact in a double's 53:
      // the comparison is exact.
      keys_.exact = true;
      keys_.t = mpz_get_d(den.get_mpz_t());
      keys_.low = keys_.high = mpz_get_d(num.get_mpz_t());
    } else if (const auto bracket = exact::Bracket(rhoStar_)) {
      // Widened by 2^-50 each way, more than the two roundings of each end
      // and of its product with b can take back: t above fl(b * high)
      // proves t > rho* b, t below fl(b * low) proves t < rho* b.
      keys_.low = bracket->down * (1 - 0x1p-50);
      keys_.high = bracket->up * (1 + 0x1p-50);
    } else {
      // Beyond 2^±1000: no ratio of two singles comes near.
      keys_.exact = true;
      keys_.low = keys_.high = rhoStar_ > 1 ? Infinity : 0.0;
    }

    // Where a B can only have legs above rho*, or only below it: see
    // BelowEmpty and AboveEmpty. Each is a relative 2^-30 inside the exact
    // one, far more than the few roundings here can move it.
    if (const auto onePlusRho = exact::Approximate(1 + rhoStar_)) {
      belowEmptyUpTo_ = lowest_.down / *onePlusRho * (1 - 0x1p-30);
      aboveEmptyFrom_ = highest_.up / *onePlusRho * (1 + 0x1p-30);
    } else {
      // 1 + rho* beyond 2^1000: every B has every T below rho* B.
      belowEmptyUpTo_ = 0;
      aboveEmptyFrom_ = 0;
    }
  }

  [[nodiscard]] bool InRange() const {
    if (supply_ <= 0 || wanted_ <= 0 || total_ <= 0) return false;
    return mode_ == DividerMode::Divider ? wanted_ < supply_ : wanted_ > supply_;
  }

  // Whether any two legs may have a total inside the decade.
  [[nodiscard]] bool Reachable() const { return reachable_; }

  // For B up to this, (1 + rho*) B < R / sqrt(10): every T at or below
  // rho* B makes too small a total.
  [[nodiscard]] double BelowEmptyUpTo() const { return belowEmptyUpTo_; }
  // For B from this, (1 + rho*) B > R * sqrt(10): every T above rho* B
  // makes too great a total.
  [[nodiscard]] double AboveEmptyFrom() const { return aboveEmptyFrom_; }

  struct RatioKeys {
    double t = 1, low = 0, high = 0;
    bool exact = false;  // then nothing lies between the two tests
  };
  [[nodiscard]] const RatioKeys& Keys() const { return keys_; }

  // rho = t / b above rho*: t > rho* * b.
  [[nodiscard]] bool RatioAbove(float t, float b) const {
    const double tKey = static_cast<double>(t) * keys_.t;
    if (tKey > static_cast<double>(b) * keys_.high) return true;
    if (keys_.exact || tKey < static_cast<double>(b) * keys_.low) return false;
    return ExactRatioAbove(t, b);
  }

  // The total is above R / sqrt(10): 10 (t + b)^2 > R^2.
  [[nodiscard]] bool AboveLowest(float t, float b) const {
    const double sum = static_cast<double>(t) + static_cast<double>(b);
    if (sum > lowest_.up) return true;
    if (sum < lowest_.down) return false;
    return ExactAboveLowest(t, b);
  }

  // The total is below R * sqrt(10): (t + b)^2 < 10 R^2.
  [[nodiscard]] bool BelowHighest(float t, float b) const {
    const double sum = static_cast<double>(t) + static_cast<double>(b);
    if (sum < highest_.down) return true;
    if (sum > highest_.up) return false;
    return ExactBelowHighest(t, b);
  }

  // Negative when the pair below rho* misses by less than the pair above
  // it, 0 on an exact tie. The misses compare as 2u* against u1 + u2.
  [[nodiscard]] int CompareAcross(float tBelow, float bBelow, float tAbove, float bAbove) const {
    int order = 0;  // the sign of 2u* - (u1 + u2)
    std::optional<int> quick;
    // Each u is two roundings at most from its value, their sum three:
    // within 2^-50, as ApproximateOrder needs.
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
    const int product = sgn((FromSingle(t1) + FromSingle(b1)) * (FromSingle(t2) + FromSingle(b2)) - totalSquared_);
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
  // What the doubles above cannot tell, apart from the sweep's hot loop.
  [[gnu::noinline]] bool ExactRatioAbove(float t, float b) const { return FromSingle(t) > rhoStar_ * FromSingle(b); }
  [[gnu::noinline]] bool ExactAboveLowest(float t, float b) const {
    const mpq_class sum = FromSingle(t) + FromSingle(b);
    return 10 * sum * sum > totalSquared_;
  }
  [[gnu::noinline]] bool ExactBelowHighest(float t, float b) const {
    const mpq_class sum = FromSingle(t) + FromSingle(b);
    return sum * sum < 10 * totalSquared_;
  }

  // The neighbouring doubles around the root of a rational that is no
  // rational's square, between 2^-802 and 2^802.
  static exact::DoubleBracket RootBracket(const mpq_class& square) {
    double root = std::sqrt(*exact::Approximate(square));
    while (mpq_class(root) * mpq_class(root) > square) root = std::nextafter(root, 0.0);
    double next = std::nextafter(root, Infinity);
    while (mpq_class(next) * mpq_class(next) < square) {
      root = next;
      next = std::nextafter(root, Infinity);
    }
    return {root, next};
  }

  [[nodiscard]] double U(float t, float b) const {
    const double top = t, bottom = b;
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

  [[nodiscard]] static int CompareSums(float t1, float b1, float t2, float b2) {
    const double s1 = static_cast<double>(t1) + static_cast<double>(b1);
    const double s2 = static_cast<double>(t2) + static_cast<double>(b2);
    if (s1 != s2) return s1 > s2 ? 1 : -1;
    return sgn(FromSingle(t1) + FromSingle(b1) - FromSingle(t2) - FromSingle(b2));
  }

  [[nodiscard]] int SumAgainstTotal(float t, float b) const {
    if (totalBracket_) {
      const double sum = static_cast<double>(t) + static_cast<double>(b);
      if (sum > totalBracket_->up) return 1;
      if (sum < totalBracket_->down) return -1;
    }
    return sgn(FromSingle(t) + FromSingle(b) - total_);
  }

  DividerMode mode_;
  mpq_class supply_, wanted_, total_, totalSquared_, uStar_, rhoStar_;
  std::optional<double> twoUStar_;
  std::optional<exact::DoubleBracket> totalBracket_;
  bool reachable_ = false;
  exact::DoubleBracket lowest_, highest_;
  RatioKeys keys_;
  double belowEmptyUpTo_ = 0, aboveEmptyFrom_ = Infinity;
};

struct Pair {
  std::uint32_t t = 0;
  std::uint32_t b = 0;
};

}  // namespace

DividerSearch::DividerSearch(std::span<const float> values, JoinChoice legs) : index_(values, legs) {}

void DividerSearch::BuildLegs() {
  if (built_) return;
  // Built aside and kept only when whole, so that running out of memory
  // halfway leaves nothing half made; a region at a time, so that only the
  // kept arrays grow.
  std::vector<float> xs;
  std::vector<std::uint32_t> firsts;
  std::vector<RegionLegs> regions(index_.RegionCount());
  std::vector<CandidateIndex::Run> runs;
  for (std::size_t r = 0; r < regions.size(); ++r) {
    regions[r].firstLeg = static_cast<std::uint32_t>(xs.size());
    index_.RegionRuns(r, runs);
    for (const CandidateIndex::Run& run : runs) {
      // Two of the smallest subnormals in parallel make a value of 0: no leg.
      if (!(run.x > 0.0f)) continue;
      xs.push_back(run.x);
      const bool twoParts = Parts(index_.RunCandidate(run, 0).join) == 2;
      firsts.push_back(run.first | (twoParts ? TwoParts : 0));
      regions[r].end = run.first + run.count;
    }
  }
  xs.shrink_to_fit();
  firsts.shrink_to_fit();
  xs_ = std::move(xs);
  firsts_ = std::move(firsts);
  regions_ = std::move(regions);
  built_ = true;
}

CandidateIndex::Run DividerSearch::LegRun(std::size_t k) const {
  const auto after = std::upper_bound(regions_.begin(), regions_.end(), k,
                                      [](std::size_t leg, const RegionLegs& region) { return leg < region.firstLeg; });
  const auto r = static_cast<std::size_t>(after - regions_.begin()) - 1;
  const std::uint32_t first = firsts_[k] & ~TwoParts;
  const bool lastInRegion = after != regions_.end() ? k + 1 == after->firstLeg : k + 1 == xs_.size();
  const std::uint32_t end = lastInRegion ? regions_[r].end : firsts_[k + 1] & ~TwoParts;
  return {xs_[k], static_cast<std::uint32_t>(r), first, end - first};
}

std::size_t DividerSearch::KeptBytes() const {
  return xs_.capacity() * sizeof(float) + firsts_.capacity() * sizeof(std::uint32_t) +
         regions_.capacity() * sizeof(RegionLegs) + index_.CandidateCount() * (sizeof(float) + sizeof(std::uint32_t));
}

namespace {

// The best heads of one side's streams seen so far: the `room` best in a
// heap, the worst of them first, and every head that was not worse than
// that worst when it came. A stream whose head is beaten by `room` others
// has each of them rank a candidate before every candidate of its own, as
// a stream's pairs only grow worse: so the first `room` answers on this
// side lie on the streams of the `room` best heads, and only those are
// walked further.
template <class Stream, class Better>
class Heads {
 public:
  Heads(std::size_t room, Better better, std::vector<Stream>& best, std::vector<Stream>& kept)
      : room_(room), better_(better), best_(best), kept_(kept) {
    best_.clear();
    kept_.clear();
  }

  // Whether a head this bad, and every worse one, can be passed by.
  [[nodiscard]] bool Beaten(const Stream& s) const { return best_.size() == room_ && better_(best_.front(), s); }

  // Nearly every head offered is beaten: that is settled here, inline.
  void Offer(const Stream& s) {
    if (!Beaten(s)) Take(s);
  }

  [[nodiscard]] bool Empty() const { return best_.empty(); }
  [[nodiscard]] bool Full() const { return best_.size() == room_; }
  // The worst of the best, once there are `room` of them.
  [[nodiscard]] const Stream& Worst() const { return best_.front(); }

  // The streams left to walk.
  std::vector<Stream>& Finish() {
    if (!best_.empty()) Prune();
    return kept_;
  }

 private:
  [[gnu::noinline]] void Take(const Stream& s) {
    if (best_.size() < room_) {
      best_.push_back(s);
      std::push_heap(best_.begin(), best_.end(), better_);
    } else if (better_(s, best_.front())) {
      std::pop_heap(best_.begin(), best_.end(), better_);
      best_.back() = s;
      std::push_heap(best_.begin(), best_.end(), better_);
      if (kept_.size() >= 2 * room_ + 64) Prune();
    }
    kept_.push_back(s);
  }

  void Prune() {
    const Stream worst = best_.front();
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [&](const Stream& s) { return better_(worst, s); }),
                kept_.end());
  }

  std::size_t room_;
  Better better_;
  std::vector<Stream>& best_;
  std::vector<Stream>& kept_;
};

}  // namespace

DividerStatus DividerSearch::Best(const DividerQuery& divider, int n, std::vector<Divider>& out) {
  out.clear();
  const Query query(divider);
  if (!query.InRange()) return DividerStatus::OutOfRange;
  if (!query.Reachable()) return DividerStatus::NoDivider;
  BuildLegs();
  const std::vector<float>& xs = xs_;
  const std::size_t count = xs.size();
  const std::size_t room = static_cast<std::size_t>(std::max(n, 1));

  // Ratios as exact products: rho(p) < rho(q) when t_p * b_q < t_q * b_p.
  const auto products = [&xs](const Stream& p, const Stream& q) {
    return std::pair(static_cast<double>(xs[p.t]) * xs[q.b], static_cast<double>(xs[q.t]) * xs[p.b]);
  };
  // Of two pairs with equal ratios, the one whose best candidates rank
  // first: fewer parts, then the total nearer R, then the greater B. A
  // run's first candidate has its fewest parts. Keeping heads in this order
  // too keeps the few pairs that can answer when thousands hit the wanted
  // voltage exactly.
  const auto fewest = [this](std::uint32_t leg) { return TwoPartsAtLeast(leg) ? 2 : 1; };
  const auto tieBetter = [&](const Stream& p, const Stream& q) {
    const int partsP = fewest(p.t) + fewest(p.b), partsQ = fewest(q.t) + fewest(q.b);
    if (partsP != partsQ) return partsP < partsQ;
    const int nearness = query.CompareNearness(xs[p.t], xs[p.b], xs[q.t], xs[q.b]);
    if (nearness != 0) return nearness < 0;
    return p.b > q.b;
  };
  // Below rho* the greater ratio is the better, above it the less.
  const auto belowBetter = [&](const Stream& p, const Stream& q) {
    const auto [pq, qp] = products(p, q);
    return pq != qp ? pq > qp : tieBetter(p, q);
  };
  const auto aboveBetter = [&](const Stream& p, const Stream& q) {
    const auto [pq, qp] = products(p, q);
    return pq != qp ? pq < qp : tieBetter(p, q);
  };
  Heads belowHeads(room, belowBetter, belowBest_, below_);
  Heads aboveHeads(room, aboveBetter, aboveBest_, above_);
  const auto stream = [](std::size_t t, std::size_t b) {
    return Stream{static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(t)};
  };

  // Each B's best T on each side of rho* is the nearest on that side of
  // rho* B whose total lies in the decade. Where B is such that the whole
  // of one side is out of the decade, the other side's best T sits at the
  // decade's edge, and walking away from the middle only makes it worse:
  // so the middle is swept first, then each end until its heads are beaten.
  const auto firstAbove = static_cast<std::size_t>(
      std::upper_bound(xs.begin(), xs.end(), query.BelowEmptyUpTo(),
                       [](double bound, float x) { return bound < static_cast<double>(x); }) -
      xs.begin());
  const auto firstOnlyBelow = static_cast<std::size_t>(
      std::lower_bound(xs.begin(), xs.end(), query.AboveEmptyFrom(),
                       [](float x, double bound) { return static_cast<double>(x) < bound; }) -
      xs.begin());

  // The middle: a merge of the T legs with rho* times the B legs, as the
  // first T above rho* B only moves up as B grows. Each step either moves
  // to the next T or settles a B, without a branch on which, as that is a
  // coin toss; a B's heads are only looked at closer when one of them
  // would be among the best so far. A head's total is checked there, since
  // the best T inside the decade is never nearer rho* than the nearest T.
  const auto middleHeads = [&](std::size_t cross, std::size_t j) {
    const float b = xs[j];
    if (cross > 0) {
      std::size_t t = cross - 1;
      if (!query.BelowHighest(xs[t], b)) {
        const std::size_t end = FirstNotBelow(0, t, [&](std::size_t k) { return query.BelowHighest(xs[k], b); });
        t = end > 0 ? end - 1 : count;
      }
      if (t < count && query.AboveLowest(xs[t], b)) belowHeads.Offer(stream(t, j));
    }
    if (cross < count) {
      std::size_t t = cross;
      if (!query.AboveLowest(xs[t], b))
        t = FirstNotBelow(t + 1, count, [&](std::size_t k) { return !query.AboveLowest(xs[k], b); });
      if (t < count && query.BelowHighest(xs[t], b)) aboveHeads.Offer(stream(t, j));
    }
  };
  // The worst of each side's best heads so far, as a ratio t / b; until
  // there are enough, one that every head beats.
  double belowT = 0, belowB = 1, aboveT = Infinity, aboveB = 1;
  const auto worst = [&] {
    if (belowHeads.Full()) {
      belowT = xs[belowHeads.Worst().t];
      belowB = xs[belowHeads.Worst().b];
    }
    if (aboveHeads.Full()) {
      aboveT = xs[aboveHeads.Worst().t];
      aboveB = xs[aboveHeads.Worst().b];
    }
  };
  // Each step waits on the one before it, so the middle is cut into a few
  // merges whose steps the processor overlaps.
  struct Merge {
    std::size_t j = 0, end = 0, cross = 0;
  };
  constexpr std::size_t Merges = 4;
  std::array<Merge, Merges> merges;
  const std::size_t middle = firstOnlyBelow - firstAbove;
  for (std::size_t m = 0; m < Merges; ++m) {
    Merge& merge = merges[m];
    merge.j = firstAbove + middle * m / Merges;
    merge.end = firstAbove + middle * (m + 1) / Merges;
    if (merge.j == merge.end) continue;
    const float b = xs[merge.j];
    merge.cross = FirstNotBelow(0, count, [&](std::size_t k) { return !query.RatioAbove(xs[k], b); });
  }
  const Query::RatioKeys keys = query.Keys();
  const std::size_t inexactKeys = keys.exact ? 0 : 1;
  const auto live = [count](const Merge& merge) { return merge.j < merge.end && merge.cross < count; };
  const auto step = [&](Merge& merge) __attribute__((always_inline)) {
    const std::size_t j = merge.j, cross = merge.cross;
    const double b = xs[j], t = xs[cross], tBelow = xs[cross > 0 ? cross - 1 : 0];
    // RatioAbove, with no branch but on the rare ratio the keys leave open.
    const double tKey = t * keys.t;
    std::size_t settles = static_cast<std::size_t>(tKey > b * keys.high);
    const std::size_t open = static_cast<std::size_t>(tKey >= b * keys.low) & (settles ^ 1) & inexactKeys;
    if (__builtin_expect(open != 0, 0)) settles = query.RatioAbove(xs[cross], xs[j]) ? 1 : 0;
    // Not beaten: a ratio as near rho* as the worst kept, or nearer.
    const std::size_t belowNear =
        static_cast<std::size_t>(cross > 0) & static_cast<std::size_t>(tBelow * belowB >= belowT * b);
    const std::size_t aboveNear = static_cast<std::size_t>(t * aboveB <= aboveT * b);
    merge.j += settles;
    merge.cross += 1 - settles;
    if (__builtin_expect((settles & (belowNear | aboveNear)) != 0, 0)) {
      middleHeads(cross, j);
      worst();
    }
  };
  while (std::all_of(merges.begin(), merges.end(), live))
    for (Merge& merge : merges) step(merge);
  for (Merge& merge : merges) {
    while (live(merge)) step(merge);
    // Every T lies at or below rho* B from here: the greatest is the
    // nearest, and grows worse with B.
    for (; merge.j < merge.end; ++merge.j) {
      const double b = xs[merge.j];
      if (belowHeads.Full() && static_cast<double>(xs[count - 1]) * belowB < belowT * b) break;
      middleHeads(count, merge.j);
      worst();
    }
  }

  // Below the middle, every T of a total in the decade lies above rho* B,
  // the first of them the best; smaller B only need greater T.
  std::size_t low = count;
  for (std::size_t j = firstAbove; j-- > 0;) {
    const float b = xs[j];
    if (low == count) low = FirstNotBelow(0, count, [&](std::size_t t) { return !query.AboveLowest(xs[t], b); });
    while (low < count && !query.AboveLowest(xs[low], b)) ++low;
    if (low == count) break;
    if (!query.BelowHighest(xs[low], b)) continue;
    const Stream head = stream(low, j);
    if (aboveHeads.Beaten(head)) break;
    aboveHeads.Offer(head);
  }

  // Above it, every such T lies below rho* B, the last of them the best;
  // greater B only allow smaller T.
  std::size_t high = 0;
  for (std::size_t j = firstOnlyBelow; j < count; ++j) {
    const float b = xs[j];
    if (j == firstOnlyBelow) high = FirstNotBelow(0, count, [&](std::size_t t) { return query.BelowHighest(xs[t], b); });
    while (high > 0 && !query.BelowHighest(xs[high - 1], b)) --high;
    if (high == 0) break;
    if (!query.AboveLowest(xs[high - 1], b)) continue;
    const Stream head = stream(high - 1, j);
    if (belowHeads.Beaten(head)) break;
    belowHeads.Offer(head);
  }

  if (belowHeads.Empty() && aboveHeads.Empty()) return DividerStatus::NoDivider;
  if (n <= 0) return DividerStatus::Answered;
  std::vector<Stream>& below = belowHeads.Finish();
  std::vector<Stream>& above = aboveHeads.Finish();

  // A heap keeps its greatest first: here the best, so it orders by "worse".
  const auto belowAfter = [&](const Stream& p, const Stream& q) { return belowBetter(q, p); };
  const auto aboveAfter = [&](const Stream& p, const Stream& q) { return aboveBetter(q, p); };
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
      // The next T on the way out, while its total stays in the decade.
      const bool more = down ? s.t > 0 && query.AboveLowest(xs[s.t - 1], xs[s.b])
                             : s.t + 1 < count && query.BelowHighest(xs[s.t + 1], xs[s.b]);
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
            const CandidateIndex::Run topRun = LegRun(group[k].t);
            const CandidateIndex::Run bottomRun = LegRun(group[k].b);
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
