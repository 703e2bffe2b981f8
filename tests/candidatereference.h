// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The brute-force reference every ranking is checked against: every
// candidate of a stock, each x computed without the code under test, sorted
// by the rank order with exact arithmetic.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "exactnumber.h"
#include "numbertext.h"
#include "rankorder.h"

namespace seriove::testing {

// A positive single as an integer count of 2^-149, the smallest step.
inline BigUint Scaled(float x) {
  int e = 0;
  const float f = std::frexp(x, &e);  // x = f * 2^e, f in [0.5, 1)
  const auto significand = static_cast<std::uint64_t>(std::ldexp(f, 24));
  const int shift = e - 24 + 149;
  return shift >= 0 ? BigUint(significand).Shl(shift) : BigUint(significand >> -shift);
}

// The single nearest num / den counted in 2^-149 (f <= that exactly when
// f * den <= num, f counted in 2^-149 too), ties to even, for a quotient
// within the single range: a bisection over the bit patterns of the
// positive singles with exact integer comparisons.
inline float ExactNearestSingle(const BigUint& num, const BigUint& den) {
  const auto notAbove = [&](std::uint32_t bits) {
    return bits == 0 || Compare(Scaled(std::bit_cast<float>(bits)) * den, num) <= 0;
  };
  std::uint32_t low = 0, high = 0x7F7FFFFF;
  while (low < high) {
    const std::uint32_t mid = low + (high - low + 1) / 2;
    if (notAbove(mid)) low = mid;
    else high = mid - 1;
  }
  // low is the largest single not above the quotient; the next one is above.
  const BigUint lowScaled = low == 0 ? BigUint() : Scaled(std::bit_cast<float>(low));
  const int side = Compare(num.Shl(1), (lowScaled + Scaled(std::bit_cast<float>(low + 1))) * den);
  if (side < 0 || (side == 0 && (low & 1u) == 0)) return std::bit_cast<float>(low);
  return std::bit_cast<float>(low + 1);
}

// The single nearest a * b / (a + b), ties to even.
inline float ExactParallel(float a, float b) {
  const BigUint A = Scaled(a), B = Scaled(b);
  return ExactNearestSingle(A * B, A + B);
}

// The single nearest 100 * error / |target|, ties to even.
inline float ExactPercent(float target, float error) {
  BigUint hundredErrors = Scaled(error);
  hundredErrors.MulAdd(100, 0);
  return ExactNearestSingle(hundredErrors.Shl(149), Scaled(std::fabs(target)));
}

// The percent column of a row: empty for a target of 0.
inline std::string PercentText(float target, float error) {
  return target == 0.0f ? std::string() : FormatShortest(ExactPercent(target, error), '.');
}

// Every candidate the choice offers, each x computed without the code
// under test: a + b by one single addition, the parallel value exactly.
inline std::vector<Candidate> AllCandidates(const std::vector<float>& values, JoinChoice choice) {
  std::vector<Candidate> all;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (choice == JoinChoice::Any) all.push_back({values[i], 0.0f, values[i], Join::Single, 0.0f});
    for (std::size_t j = 0; j <= i; ++j) {
      if (choice != JoinChoice::Parallel) all.push_back({values[i], values[j], values[i] + values[j], Join::Series, 0.0f});
      if (choice != JoinChoice::Series)
        all.push_back({values[i], values[j], ExactParallel(values[i], values[j]), Join::Parallel, 0.0f});
    }
  }
  return all;
}

// |t - x| exactly, as the unevaluated sum hi + lo of two doubles (TwoSum),
// which orders as the exact misses do.
inline std::pair<double, double> ExactMiss(double t, double x) {
  const double p = t > x ? t : x, q = t > x ? -x : -t;
  const double hi = p + q;
  if (!std::isfinite(hi)) return {hi, 0.0};
  const double qPart = hi - p;
  const double pPart = hi - qPart;
  return {hi, (p - pPart) + (q - qPart)};
}

inline std::vector<Candidate> BruteForceBest(std::vector<Candidate> all, float target, std::size_t n) {
  const double t = target;
  const auto key = [t](const Candidate& c) {
    const int parts = c.join == Join::Single ? 1 : 2;
    const int seriesFirst = c.join == Join::Parallel ? 1 : 0;
    return std::make_tuple(ExactMiss(t, c.x), parts, c.x, seriesFirst, -c.a, -c.b);
  };
  n = std::min(n, all.size());
  std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n), all.end(),
                    [&](const Candidate& p, const Candidate& q) { return key(p) < key(q); });
  all.resize(n);
  for (Candidate& c : all) c.error = static_cast<float>(std::fabs(t - static_cast<double>(c.x)));
  return all;
}

}  // namespace seriove::testing
