// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace seriove {

// How a candidate's parts are joined. The order of the enumerators is the
// tie order among candidates of equal miss and value: series before parallel.
enum class Join : std::uint8_t { Single, Series, Parallel };

// Which candidates compete for an answer.
enum class JoinChoice : std::uint8_t {
  Series,    // every pair in series
  Parallel,  // every pair in parallel
  Any,       // every single part and every pair, in series and in parallel
  Single,    // every single part alone: a divider's leg of one part
};

[[nodiscard]] constexpr bool Offers(JoinChoice choice, Join join) {
  switch (choice) {
    case JoinChoice::Series: return join == Join::Series;
    case JoinChoice::Parallel: return join == Join::Parallel;
    case JoinChoice::Any: return true;
    case JoinChoice::Single: return join == Join::Single;
  }
  return false;
}

[[nodiscard]] constexpr int Parts(Join join) { return join == Join::Single ? 1 : 2; }

// One answer: R1 = a and R2 = b (a >= b; b is 0 for a single part), x the
// value of the combination as a single, error |T - x| in double narrowed to
// single.
struct Candidate {
  float a = 0.0f;
  float b = 0.0f;
  float x = 0.0f;
  Join join = Join::Series;
  float error = 0.0f;
  bool operator==(const Candidate&) const = default;
};

// The single nearest dividend / divisor exactly, ties to even, for doubles
// that hold their values exactly and a quotient within the single range.
[[nodiscard]] float NearestSingleQuotient(double dividend, double divisor);

// The single nearest a * b / (a + b) exactly, ties to even, for positive
// finite singles.
[[nodiscard]] float ParallelValue(float a, float b);

// x of a candidate: a itself, the single nearest a + b (infinity when it
// overflows), or the parallel value.
[[nodiscard]] float JoinedValue(Join join, float a, float b);

// Compares |t - x| with |t - y| exactly, for a finite t and x, y that are
// positive or infinite: negative when x misses by less, 0 on an exact tie.
[[nodiscard]] int CompareMisses(float t, float x, float y);

// The order among candidates whose misses are equal: fewer parts, then the
// lower x, then series before parallel, then the greater a, the greater b.
[[nodiscard]] bool TieBreaksBefore(const Candidate& p, const Candidate& q);

// The rank order of every answer: the exact miss |t - x| first, then the
// tie order above.
[[nodiscard]] bool RanksBefore(float t, const Candidate& p, const Candidate& q);

// The error written for x: |double(t) - double(x)| narrowed to single.
[[nodiscard]] float MissError(float t, float x);

[[nodiscard]] Candidate MakeCandidate(float t, Join join, float a, float b);

}  // namespace seriove
