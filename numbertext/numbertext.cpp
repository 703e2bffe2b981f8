// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "errors.h"

namespace seriove {
namespace {

// The nearest extended values to the powers of ten the reader scales by. The
// compiler rounds decimal literals to nearest, so writing them out keeps every
// constant exact to the last bit (a loop of multiplications would not).
constexpr std::array<long double, 32> kPowersUnit = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L,
    1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L,
    1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};

// 10^(32*b), b = 0..15; entry 0 is never used.
constexpr std::array<long double, 16> kPowers32 = {
    1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L, 1e192L, 1e224L,
    1e256L, 1e288L, 1e320L, 1e352L, 1e384L, 1e416L, 1e448L, 1e480L};

// 10^(512*c), c = 0..9; entry 0 is never used.
constexpr std::array<long double, 10> kPowers512 = {
    1e0L,    1e512L,  1e1024L, 1e1536L, 1e2048L,
    1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L};

// The exponent's digits stop once it reaches this, so |exponent| <= 4999.
constexpr int kExponentDigitLimit = 500;
// From here down the scaled value is taken as zero without computing it.
constexpr std::int64_t kZeroScale = -5120;

[[nodiscard]] constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Each operation is a separate statement on long double so that every step is
// rounded once to the extended format, as the reader's results require.
[[nodiscard]] long double Scale(long double m, std::int64_t k) noexcept {
  const bool up = k > 0;
  const std::uint64_t n = up ? static_cast<std::uint64_t>(k) : static_cast<std::uint64_t>(-k);
  const std::size_t a = n % 32;
  const std::size_t b = (n / 32) % 16;
  const std::size_t c = n / 512;
  long double v = m;
  v = up ? v * kPowersUnit[a] : v / kPowersUnit[a];
  if (b != 0) v = up ? v * kPowers32[b] : v / kPowers32[b];
  if (c != 0) v = up ? v * kPowers512[c] : v / kPowers512[c];
  return v;
}

}  // namespace

std::string NotAFloatMessage(std::string_view text) {
  // Plain concatenation: the typed text may hold '%' and must come out as is.
  std::string message;
  message.reserve(text.size() + NotAFloatTail.size() + 1);
  message += '\'';
  message.append(text);
  message.append(NotAFloatTail);
  return message;
}

long double ParseNumberText(std::string_view text, char separator) {
  const std::optional<long double> value = ReadNumberText(text, separator);
  if (!value) throw EConvertError(NotAFloatMessage(text));
  return *value;
}

std::optional<long double> ReadNumberText(std::string_view text, char separator) noexcept {
  // A NUL ends what is read.
  const std::size_t end = std::min(text.find('\0'), text.size());
  std::size_t i = 0;
  const auto at = [&](std::size_t p) { return p < end ? text[p] : '\0'; };

  while (i < end && text[i] == ' ') ++i;

  bool negative = false;
  if (at(i) == '+' || at(i) == '-') {
    negative = at(i) == '-';
    ++i;
  }

  // M collects every mantissa digit. While it stays below 2^64 every x87
  // step on it is exact, so whole-number arithmetic gives the same value
  // faster; from there on each step is rounded to extended. Once M overflows
  // the text is refused whatever follows, so stop there: arithmetic on an
  // infinity is slow on the x87 and a long text of digits would otherwise
  // take seconds.
  constexpr std::uint64_t kExactLimit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;
  std::uint64_t exactM = 0;
  bool extended = false;
  long double m = 0.0L;
  bool tookMantissa = false;
  std::int64_t fractionDigits = 0;
  // False when the mantissa has left the extended range.
  const auto takeDigit = [&] {
    const auto digit = static_cast<unsigned>(text[i] - '0');
    if (!extended && exactM <= kExactLimit) {
      exactM = exactM * 10 + digit;
    } else {
      if (!extended) {
        m = static_cast<long double>(exactM);
        extended = true;
      }
      m = m * 10.0L;
      m = m + static_cast<long double>(digit);
      if (std::isinf(m)) return false;
    }
    tookMantissa = true;
    ++i;
    return true;
  };
  while (i < end && IsDigit(text[i]))
    if (!takeDigit()) return std::nullopt;
  if (i < end && text[i] == separator) {
    tookMantissa = true;
    ++i;
    const std::size_t fractionStart = i;
    while (i < end && IsDigit(text[i]))
      if (!takeDigit()) return std::nullopt;
    fractionDigits = static_cast<std::int64_t>(i - fractionStart);
  }
  if (!tookMantissa) return std::nullopt;
  if (!extended) m = static_cast<long double>(exactM);

  int exponent = 0;
  if (at(i) == 'E' || at(i) == 'e') {
    ++i;
    bool exponentNegative = false;
    if (at(i) == '+' || at(i) == '-') {
      exponentNegative = at(i) == '-';
      ++i;
    }
    while (i < end && IsDigit(text[i]) && exponent < kExponentDigitLimit) {
      exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (exponentNegative) exponent = -exponent;
  }

  while (i < end && text[i] == ' ') ++i;
  if (i != end) return std::nullopt;

  // The scaling only multiplies by powers of ten of at least 1, or divides, so
  // an overflow at any of its steps leaves an infinity at the end.
  const std::int64_t k = exponent - fractionDigits;
  long double value = 0.0L;
  if (k > kZeroScale) {
    value = k == 0 ? m : Scale(m, k);
    if (std::isinf(value)) return std::nullopt;
  }
  return negative ? -value : value;
}

bool FitsSingle(long double value) noexcept {
  // 2^128 - 2^103: halfway between the largest single and 2^128, the first
  // magnitude that rounds beyond the single range.
  constexpr long double kOverflowBound = 0x1.ffffffp127L;
  return std::fabs(value) < kOverflowBound;
}

float NarrowToSingle(long double value) {
  if (!FitsSingle(value)) throw EOverflow();
  // On x86-64 this is one x87 store to single: rounded once, to nearest even,
  // with denormals and the sign of zero kept.
  return static_cast<float>(value);
}

}  // namespace seriove
