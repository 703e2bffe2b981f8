// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The brute-force reference for dividers: every pair of legs, every
// voltage and total as an exact rational, sorted by the whole order at
// once. Shares nothing with the search but the candidates' x, which
// AllCandidates computes on its own.

#include <gmpxx.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

#include "candidatereference.h"
#include "dividersearch.h"

namespace seriove::testing {

// Works out the expected dividers by listing every ordered pair of legs and sorting them with
// exact rationals. Inputs become rationals without loss, and BruteForceDividers filters the pairs
// by total, computes voltage and miss, and sorts by the full order. Rounding happens only at the
// end, when NearestSingleByBisection turns the chosen entries' results into singles.
inline mpq_class Exact(float x) { return mpq_class(static_cast<double>(x)); }

// digits x 10^exponent, made here on its own.
inline mpq_class RationalOf(const Decimal& d) {
  // Empty digits stand for zero, and GMP would reject an empty string.
  if (d.digits.empty()) return 0;
  mpz_class power = 1;
  for (std::int64_t k = 0; k < (d.exponent < 0 ? -d.exponent : d.exponent); ++k) power *= 10;
  mpq_class value = d.exponent >= 0 ? mpq_class(mpz_class(d.digits, 10) * power) : mpq_class(mpz_class(d.digits, 10), power);
  value.canonicalize();
  return d.negative ? mpq_class(-value) : value;
}

// The single nearest q >= 0, ties to even: a bisection over the bit
// patterns of the positive singles.
inline float NearestSingleByBisection(const mpq_class& q) {
  // Bit patterns of positive singles ascend with their values, so plain integers can be bisected.
  // The loop ends with low at the largest finite single not above q.
  std::uint32_t low = 0, high = 0x7F800000;  // the infinity stands for beyond
  while (low < high) {
    // Rounds up, since with high = low + 1 a mid equal to low would never advance.
    const std::uint32_t mid = low + (high - low + 1) / 2;
    if (mid == 0x7F800000 || Exact(std::bit_cast<float>(mid)) > q) high = mid - 1;
    else low = mid;
  }
  if (low == 0x7F7FFFFF) {
    // Past the largest single, halfway to 2^128 is where infinity begins.
    const mpq_class limit = Exact(std::bit_cast<float>(low)) + mpq_class(mpz_class(1) << 103);
    return q >= limit ? std::numeric_limits<float>::infinity() : std::bit_cast<float>(low);
  }
  const mpq_class half = (Exact(std::bit_cast<float>(low)) + Exact(std::bit_cast<float>(low + 1))) / 2;
  // 2^24 + 1 lies halfway between 2^24 and 2^24 + 2; the lower pattern is even, so 2^24 is
  // returned.
  if (q < half || (q == half && (low & 1u) == 0)) return std::bit_cast<float>(low);
  return std::bit_cast<float>(low + 1);
}

inline std::vector<Candidate> LegCandidates(const std::vector<float>& values, JoinChoice legs) {
  if (legs == JoinChoice::Any) return AllCandidates(values, JoinChoice::Any);
  std::vector<Candidate> singles;
  for (const float v : values) singles.push_back({v, 0.0f, v, Join::Single, 0.0f});
  return singles;
}

struct ReferenceDivider {
  Candidate top, bottom;
  float vout = 0, error = 0, percent = 0;
};

inline std::vector<ReferenceDivider> BruteForceDividers(const std::vector<float>& values, JoinChoice legs,
                                                        DividerMode mode, const mpq_class& supply,
                                                        const mpq_class& wanted, const mpq_class& total,
                                                        std::size_t n) {
  // Entries point into this vector, so it must stay unchanged until the results are copied out.
  const std::vector<Candidate> all = LegCandidates(values, legs);
  struct Entry {
    mpq_class miss, nearness, vout;
    const Candidate* top;
    const Candidate* bottom;
  };
  std::vector<Entry> entries;
  for (const Candidate& t : all) {
    for (const Candidate& b : all) {
      // An infinite x has no rational, and a zero leg could divide by zero.
      if (std::isinf(t.x) || std::isinf(b.x) || t.x == 0.0f || b.x == 0.0f) continue;
      const mpq_class T = Exact(t.x), B = Exact(b.x), s = T + B;
      // Keeps totals strictly within a factor of sqrt(10) of the wanted one, about 3162 to 31623
      // for 10000; squaring avoids the irrational root.
      if (!(10 * s * s > total * total && s * s < 10 * total * total)) continue;
      mpq_class vout = mode == DividerMode::Divider   ? mpq_class(supply * B / s)
                       : mode == DividerMode::Feedback ? mpq_class(supply * s / B)
                                                       : mpq_class(supply * s / T);
      const mpq_class nearness = s >= total ? mpq_class(s / total) : mpq_class(total / s);
      entries.push_back({abs(vout - wanted), nearness, vout, &t, &b});
    }
  }
  // Among legs of x = 2, a single 2 comes first, then 1 + 1, then 4 || 4.
  const auto tie = [](const Candidate& c) {
    return std::make_tuple(c.join == Join::Single ? 1 : 2, c.x, c.join == Join::Parallel ? 1 : 0, -c.a, -c.b);
  };
  const auto parts = [](const Entry& e) { return (e.top->join == Join::Single ? 1 : 2) + (e.bottom->join == Join::Single ? 1 : 2); };
  std::sort(entries.begin(), entries.end(), [&](const Entry& p, const Entry& q) {
    if (p.miss != q.miss) return p.miss < q.miss;
    if (parts(p) != parts(q)) return parts(p) < parts(q);
    if (p.nearness != q.nearness) return p.nearness < q.nearness;
    if (p.bottom->x != q.bottom->x) return p.bottom->x > q.bottom->x;
    if (tie(*p.top) != tie(*q.top)) return tie(*p.top) < tie(*q.top);
    return tie(*p.bottom) < tie(*q.bottom);
  });
  std::vector<ReferenceDivider> out;
  for (std::size_t k = 0; k < std::min(n, entries.size()); ++k) {
    const Entry& e = entries[k];
    ReferenceDivider d{*e.top, *e.bottom, NearestSingleByBisection(e.vout), NearestSingleByBisection(e.miss), 0};
    // The percent comes from the already rounded error. An infinite error is passed on, as it
    // cannot become a rational.
    d.percent = std::isinf(d.error) ? d.error : NearestSingleByBisection(100 * Exact(d.error) / wanted);
    out.push_back(d);
  }
  return out;
}

}  // namespace seriove::testing
