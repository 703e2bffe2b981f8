// SPDX-License-Identifier: GPL-3.0-or-later
#include "rankorder.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace seriove {

float NearestSingleQuotient(double dividend, double divisor) {
  const double quotient = dividend / divisor;  // the double nearest the exact one
  // Rounding twice goes wrong only when the double lands exactly halfway
  // between two singles: a halfway point is a double, so any other double
  // lies on the same side of it as the exact quotient. Among normal singles
  // the halfway points are the doubles whose 29 bits below the single's
  // precision are 1 followed by zeros.
  constexpr std::uint64_t belowSingle = (std::uint64_t{1} << 29) - 1;
  constexpr std::uint64_t halfway = std::uint64_t{1} << 28;
  const bool normal = std::fabs(quotient) >= static_cast<double>(std::numeric_limits<float>::min());
  if (normal && (std::bit_cast<std::uint64_t>(quotient) & belowSingle) != halfway)
    return static_cast<float>(quotient);
  const float nearest = static_cast<float>(quotient);
  const float other = quotient > static_cast<double>(nearest) ? std::nextafter(nearest, INFINITY)
                                                              : std::nextafter(nearest, -INFINITY);
  const double half = (static_cast<double>(nearest) + static_cast<double>(other)) / 2;
  if (quotient != half) return nearest;
  // Exactly halfway in double: the sign of half * divisor - dividend, which
  // one fused operation gets right, tells the side of the exact quotient.
  const double excess = std::fma(half, divisor, -dividend);
  if (excess == 0.0) {
    const bool nearestEven = (std::bit_cast<std::uint32_t>(nearest) & 1u) == 0;
    return nearestEven ? nearest : other;
  }
  // With a positive divisor, excess > 0 puts the exact quotient below half.
  const bool exactBelow = (excess > 0.0) == (divisor > 0.0);
  return exactBelow == (other < nearest) ? other : nearest;
}

float ParallelValue(float a, float b) {
  if (a < b) return ParallelValue(b, a);
  // Far below a, b / (1 + b / a) lies within 2^-26 of b, nearer to b than
  // to the single below it; and a + b would not be exact in double.
  if (static_cast<double>(b) <= static_cast<double>(a) * 0x1p-27) return b;
  // Both exact in double: the product has at most 48 significant bits, the
  // sum at most 52 once b is within 2^27 of a.
  return NearestSingleQuotient(static_cast<double>(a) * static_cast<double>(b),
                               static_cast<double>(a) + static_cast<double>(b));
}

float JoinedValue(Join join, float a, float b) {
  switch (join) {
    case Join::Single: return a;
    case Join::Series: return a + b;
    case Join::Parallel: return ParallelValue(a, b);
  }
  return a;
}

int CompareMisses(float t, float x, float y) {
  if (x == y) return 0;
  const bool xBelow = x <= t;
  const bool yBelow = y <= t;
  // On one side of t the nearer value is the one closer to t.
  if (xBelow && yBelow) return x > y ? -1 : 1;
  if (!xBelow && !yBelow) return x < y ? -1 : 1;
  // On both sides: t - low against high - t, that is 2t against low + high,
  // whose exact sum is hi + lo (Knuth's two-sum; singles cannot overflow it).
  const double low = xBelow ? x : y;
  const double high = xBelow ? y : x;
  int belowFirst = 0;  // negative when the value below t misses by less
  if (std::isinf(high)) {
    belowFirst = -1;
  } else {
    const double twice = 2.0 * static_cast<double>(t);
    const double hi = low + high;
    const double highBack = hi - low;
    const double lo = (low - (hi - highBack)) + (high - highBack);
    if (twice != hi) belowFirst = twice < hi ? -1 : 1;
    else if (lo != 0.0) belowFirst = lo > 0.0 ? -1 : 1;
  }
  return xBelow ? belowFirst : -belowFirst;
}

bool TieBreaksBefore(const Candidate& p, const Candidate& q) {
  if (Parts(p.join) != Parts(q.join)) return Parts(p.join) < Parts(q.join);
  if (p.x != q.x) return p.x < q.x;
  if (p.join != q.join) return p.join < q.join;
  if (p.a != q.a) return p.a > q.a;
  return p.b > q.b;
}

bool RanksBefore(float t, const Candidate& p, const Candidate& q) {
  const int miss = CompareMisses(t, p.x, q.x);
  return miss != 0 ? miss < 0 : TieBreaksBefore(p, q);
}

float MissError(float t, float x) {
  return static_cast<float>(std::fabs(static_cast<double>(t) - static_cast<double>(x)));
}

Candidate MakeCandidate(float t, Join join, float a, float b) {
  const float x = JoinedValue(join, a, b);
  return {a, join == Join::Single ? 0.0f : b, x, join, MissError(t, x)};
}

}  // namespace seriove
