// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "candidateindex.h"
#include "decimal.h"
#include "rankorder.h"

namespace seriove {

// Where the two legs sit. T is the top leg (R1), B the bottom leg to
// ground (R2).
enum class DividerMode : std::uint8_t {
  Divider,   // Vout = V * B / (T + B), V the input voltage
  Feedback,  // a regulator whose feedback pin sees B: Vout = V * (T + B) / B
  Adjust,    // a regulator whose reference spans T: Vout = V * (T + B) / T
};

struct DividerQuery {
  DividerMode mode = DividerMode::Divider;
  Decimal supply;  // the input voltage, or the regulator's reference; positive
  Decimal wanted;  // the output voltage asked for; positive
  Decimal total;   // the wanted T + B in ohms; positive
};

// One answer. vout is the single nearest the exact output voltage, error
// the single nearest its exact miss, percent the single nearest 100 *
// error / wanted of that single error.
struct Divider {
  Candidate top;
  Candidate bottom;
  float vout = 0.0f;
  float error = 0.0f;
  float percent = 0.0f;
};

enum class DividerStatus : std::uint8_t {
  Answered,
  // Divider: 0 < wanted < supply; the regulators: wanted > reference.
  OutOfRange,
  // No pair of legs has a total strictly inside R / sqrt(10) .. R * sqrt(10).
  NoDivider,
};

// Pairs of legs ranked, exactly, for an output voltage: the miss in volts;
// then fewer parts in all; then the total nearer R (the smaller of
// (T + B) / R and R / (T + B), whichever is at least 1); then the greater B;
// then T's tie order and B's (TieBreaksBefore). Legs are the candidates of
// one candidate index: one part each (JoinChoice::Single) or any candidate
// (JoinChoice::Any). Not for two threads at once, as the index is not.
class DividerSearch {
 public:
  // Throws std::invalid_argument as CandidateIndex does.
  DividerSearch(std::span<const float> values, JoinChoice legs);

  // The first n answers into `out` (cleared first). The first call builds
  // the legs, and every later one keeps them.
  DividerStatus Best(const DividerQuery& query, int n, std::vector<Divider>& out);

  // Builds the legs now, as the first answer would: every distinct value
  // of the index, ascending, each with its candidates in tie order.
  void BuildLegs();
  // The legs' values, ascending; empty until they are built.
  [[nodiscard]] std::span<const float> LegValues() const { return xs_; }
  // What the kept legs hold, their candidates in the index included, in bytes.
  [[nodiscard]] std::size_t KeptBytes() const;

 private:
  // Leg k as the index's run.
  [[nodiscard]] CandidateIndex::Run LegRun(std::size_t k) const;
  // Whether leg k's first candidate, the one of fewest parts, has two.
  [[nodiscard]] bool TwoPartsAtLeast(std::size_t k) const { return (firsts_[k] & TwoParts) != 0; }

  CandidateIndex index_;
  bool built_ = false;
  // Every leg's value, and where its candidates begin in its region of the
  // index, with TwoParts set when none has one part. A leg's candidates
  // end where the next leg's begin, or at its region's end.
  static constexpr std::uint32_t TwoParts = std::uint32_t{1} << 31;
  std::vector<float> xs_;
  std::vector<std::uint32_t> firsts_;
  struct RegionLegs {
    std::uint32_t firstLeg = 0;
    std::uint32_t end = 0;
  };
  std::vector<RegionLegs> regions_;
  // A leg B and the next T leg for it, walking away from the ratio that
  // gives the wanted voltage. Kept from answer to answer for their room.
  struct Stream {
    std::uint32_t b = 0;
    std::uint32_t t = 0;
  };
  std::vector<Stream> belowBest_, aboveBest_, below_, above_;
};

}  // namespace seriove
