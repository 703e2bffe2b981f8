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

// The nearest extended values to the powers of ten the reader scales by,
// each rounded once from the exact power (up to 10^27 they are exact).
constexpr std::array<Extended, 32> kPowersUnit = {{
    {0x8000000000000000, 0},   {0xA000000000000000, 3},   {0xC800000000000000, 6},
    {0xFA00000000000000, 9},   {0x9C40000000000000, 13},  {0xC350000000000000, 16},
    {0xF424000000000000, 19},  {0x9896800000000000, 23},  {0xBEBC200000000000, 26},
    {0xEE6B280000000000, 29},  {0x9502F90000000000, 33},  {0xBA43B74000000000, 36},
    {0xE8D4A51000000000, 39},  {0x9184E72A00000000, 43},  {0xB5E620F480000000, 46},
    {0xE35FA931A0000000, 49},  {0x8E1BC9BF04000000, 53},  {0xB1A2BC2EC5000000, 56},
    {0xDE0B6B3A76400000, 59},  {0x8AC7230489E80000, 63},  {0xAD78EBC5AC620000, 66},
    {0xD8D726B7177A8000, 69},  {0x878678326EAC9000, 73},  {0xA968163F0A57B400, 76},
    {0xD3C21BCECCEDA100, 79},  {0x84595161401484A0, 83},  {0xA56FA5B99019A5C8, 86},
    {0xCECB8F27F4200F3A, 89},  {0x813F3978F8940984, 93},  {0xA18F07D736B90BE5, 96},
    {0xC9F2C9CD04674EDF, 99},  {0xFC6F7C4045812296, 102},
}};

// 10^(32*b), b = 0..15; entry 0 is never used.
constexpr std::array<Extended, 16> kPowers32 = {{
    {0x8000000000000000, 0},    {0x9DC5ADA82B70B59E, 106},  {0xC2781F49FFCFA6D5, 212},
    {0xEFB3AB16C59B14A3, 318},  {0x93BA47C980E98CE0, 425},  {0xB616A12B7FE617AA, 531},
    {0xE070F78D3927556B, 637},  {0x8A5296FFE33CC930, 744},  {0xAA7EEBFB9DF9DE8E, 850},
    {0xD226FC195C6A2F8C, 956},  {0x81842F29F2CCE376, 1063}, {0x9FA42700DB900AD2, 1169},
    {0xC4C5E310AEF8AA17, 1275}, {0xF28A9C07E9B09C59, 1381}, {0x957A4AE1EBF7F3D4, 1488},
    {0xB83ED8DC0795A262, 1594},
}};

// 10^(512*c), c = 0..9; entry 0 is never used.
constexpr std::array<Extended, 10> kPowers512 = {{
    {0x8000000000000000, 0},     {0xE319A0AEA60E91C7, 1700},  {0xC976758681750C17, 3401},
    {0xB2B8353B3993A7E4, 5102},  {0x9E8B3B5DC53D5DE5, 6803},  {0x8CA554C020A1F0A6, 8504},
    {0xF9895D25D88B5A8B, 10204}, {0xDD5DC8A2BF27F3F8, 11905}, {0xC46052028A20979B, 13606},
    {0xAE3511626ED559F0, 15307},
}};

// The exponent's digits stop once it reaches this, so |exponent| <= 4999.
constexpr int kExponentDigitLimit = 500;
// From here down the scaled value is taken as zero without computing it.
constexpr std::int64_t kZeroScale = -5120;

[[nodiscard]] constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// m times 10^k, or m over 10^-k, by up to three powers from the tables, each
// step rounded once; nothing once a step overflows.
[[nodiscard]] std::optional<Extended> Scale(Extended m, std::int64_t k) noexcept {
  const bool up = k > 0;
  const std::uint64_t n = up ? static_cast<std::uint64_t>(k) : static_cast<std::uint64_t>(-k);
  const Extended* const powers[] = {&kPowersUnit[n % 32], &kPowers32[(n / 32) % 16], &kPowers512[n / 512]};
  std::optional<Extended> v = m;
  for (const Extended* power : powers) {
    // 10^0 is exact: multiplying or dividing by it changes nothing.
    if (power->exponent == 0) continue;
    v = up ? Multiply(*v, *power) : Divide(*v, *power);
    if (!v) return v;
  }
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

Extended ParseNumberText(std::string_view text, char separator) {
  const std::optional<Extended> value = ReadNumberText(text, separator);
  if (!value) throw EConvertError(NotAFloatMessage(text));
  return *value;
}

std::optional<Extended> ReadNumberText(std::string_view text, char separator) noexcept {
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

  // M collects every mantissa digit. While it stays below 2^64 every step
  // on it is exact, so a plain whole number holds it; from there on each
  // multiplication by ten and each added digit is rounded to extended. Once
  // M overflows the text is refused whatever follows, so stop there.
  constexpr std::uint64_t kExactLimit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;
  std::uint64_t exactM = 0;
  bool extended = false;
  Extended m;
  bool tookMantissa = false;
  std::int64_t fractionDigits = 0;
  // False when the mantissa has left the extended range.
  const auto takeDigit = [&] {
    const auto digit = static_cast<unsigned>(text[i] - '0');
    if (!extended && exactM <= kExactLimit) {
      exactM = exactM * 10 + digit;
    } else {
      if (!extended) {
        m = ExtendedFromInteger(exactM);
        extended = true;
      }
      const std::optional<Extended> tenfold = Multiply(m, kPowersUnit[1]);
      if (!tenfold) return false;
      m = AddDigit(*tenfold, digit);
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
  if (!extended) m = ExtendedFromInteger(exactM);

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

  // The scaling only multiplies by powers of ten of at least 1, or divides,
  // so an overflow at any of its steps is an overflow of the result.
  const std::int64_t k = exponent - fractionDigits;
  Extended value;
  if (k > kZeroScale && !m.IsZero()) {
    const std::optional<Extended> scaled = k == 0 ? m : Scale(m, k);
    if (!scaled) return std::nullopt;
    value = *scaled;
  }
  value.negative = negative;
  return value;
}

bool FitsSingle(const Extended& value) noexcept {
  // 2^128 - 2^103: halfway between the largest single and 2^128, the first
  // magnitude that rounds beyond the single range.
  constexpr std::uint64_t kOverflowSignificand = 0xFFFFFF8000000000u;
  return value.exponent < 127 || (value.exponent == 127 && value.significand < kOverflowSignificand);
}

float NarrowToSingle(const Extended& value) {
  if (!FitsSingle(value)) throw EOverflow();
  return RoundToSingle(value);
}

bool FitsSingle(double value) noexcept { return std::fabs(value) < 0x1.ffffffp127; }

float NarrowToSingle(double value) {
  if (!FitsSingle(value)) throw EOverflow();
  return static_cast<float>(value);
}

}  // namespace seriove
