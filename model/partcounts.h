// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "candidateindex.h"
#include "dividersearch.h"
#include "rankorder.h"

namespace seriove {

// How many parts of each value there are, where that is limited: no
// answer uses a value more often than its count. a + a and a || a use a
// twice; a divider's two legs use their parts together.
class PartCounts {
 public:
  // `counts` beside `values` (ascending, distinct); nothing is unlimited.
  // Throws std::invalid_argument when the sizes differ.
  PartCounts(std::span<const float> values, std::span<const std::optional<std::uint32_t>> counts);

  // Whether any count can ever refuse an answer (an answer takes at most
  // four parts, so counts of four and more never do).
  [[nodiscard]] bool Limits() const { return !limited_.empty(); }

  [[nodiscard]] bool Allows(const Candidate& c) const;
  [[nodiscard]] bool Allows(const Divider& d) const;

 private:
  [[nodiscard]] std::uint32_t CountOf(float value) const;

  // (value, count) for counts below four, ascending by value.
  std::vector<std::pair<float, std::uint32_t>> limited_;
};

// The first n candidates in rank order that the counts allow, into `out`
// (cleared first): the index's own order with the refused ones passed over.
void BestWithin(CandidateIndex& index, const PartCounts& counts, float targetR, int n, std::vector<Candidate>& out);

// The first n dividers in rank order that the counts allow. NoDivider when
// the counts refuse every divider the search finds.
DividerStatus BestWithin(DividerSearch& search, const PartCounts& counts, const DividerQuery& query, int n,
                         std::vector<Divider>& out);

}  // namespace seriove
