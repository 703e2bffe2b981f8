// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <vector>

#include "candidateindex.h"
#include "decimal.h"
#include "dividersearch.h"
#include "partcounts.h"
#include "rankorder.h"

namespace seriove {

// One part as an answer uses it: its stored value, which it may miss by its
// tolerance either way. The tolerance is in percent, 0 <= tolerance < 100,
// exactly; the empty Decimal (zero) is a part taken at its value.
struct TolerantPart {
  float value = 0.0f;
  Decimal tolerance;
};

// A part alone (b unused), or two in series or in parallel.
struct TolerantNetwork {
  Join join = Join::Single;
  TolerantPart a;
  TolerantPart b;
};

// Every value a result can take with each part anywhere within its
// tolerance (and the voltage within its own), from the exact rationals of
// the stored values, rounded outward once: low the single at or below the
// least, high the single at or above the greatest. worst is the single at
// or above the exact largest distance from the wanted value to any of them,
// worstPercent the single at or above 100 * that exact distance / |wanted|
// (infinity for a wanted value of 0, and wherever it passes the singles).
struct WorstCase {
  float low = 0.0f;
  float high = 0.0f;
  float worst = 0.0f;
  float worstPercent = 0.0f;

  friend bool operator==(const WorstCase&, const WorstCase&) = default;
};

// The network's resistance against the target in ohms. Every network here
// grows with each of its parts, so its extremes are those of its parts.
[[nodiscard]] WorstCase NetworkWorstCase(float target, const TolerantNetwork& network);

// Vout of a divider of these legs, top T and bottom B, with the supply (or
// the reference) of the query within voltageTolerance percent, against the
// wanted voltage of the query. query.total plays no part. Each mode's Vout
// is monotonic in each leg and in the voltage, so its extremes lie at the
// corners of the legs' and the voltage's ranges.
[[nodiscard]] WorstCase DividerWorstCase(const DividerQuery& query, const Decimal& voltageTolerance,
                                         const TolerantNetwork& top, const TolerantNetwork& bottom);

// A candidate with its worst case.
struct WorstRanked {
  Candidate candidate;
  WorstCase range;
};

// Each value's tolerance in percent, as NetworkWorstCase takes it, and the
// least of them, for ranking by worst case.
class ToleranceTable {
 public:
  // `tolerances` beside `values` (ascending, distinct). Throws
  // std::invalid_argument when the sizes differ.
  ToleranceTable(std::span<const float> values, std::vector<Decimal> tolerances);

  // The tolerance of one of the values, and its share (percent / 100) as
  // the double nearest it.
  [[nodiscard]] const Decimal& Of(float value) const { return tolerances_[IndexOf(value)]; }
  [[nodiscard]] double ApproximateShare(float value) const { return shares_[IndexOf(value)]; }
  [[nodiscard]] const Decimal& Least() const { return least_; }

 private:
  [[nodiscard]] std::size_t IndexOf(float value) const;

  std::vector<float> values_;
  std::vector<Decimal> tolerances_;
  std::vector<double> shares_;
  Decimal least_;
};

// The first n candidates of the index that the counts allow, ranked by their
// exact worst case (not the rounded one) and then by the index's own order,
// into `out` (cleared first); none for n <= 0 or a target that is not
// finite. The table holds the index's values. Exact on every rank:
// candidates are taken in the index's order, and taking stops once no later
// one can have a worst case below the n-th best found (see docs/model.md,
// Worst case).
void BestByWorstCase(CandidateIndex& index, const ToleranceTable& tolerances, const PartCounts& counts, float targetR,
                     int n, std::vector<WorstRanked>& out);

}  // namespace seriove
