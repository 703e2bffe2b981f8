// SPDX-License-Identifier: GPL-3.0-or-later
#include "shortesttext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace seriove {

namespace {

// The decimal exponents written plainly: 10^-4 <= |x| < 10^9.
constexpr int LowestPlainExponent = -4;
constexpr int HighestPlainExponent = 8;

}  // namespace

std::string FormatShortest(float value, char separator) {
  if (value == 0.0f) return "0";
  if (std::isnan(value)) return "NAN";
  // Infinities and NaN must leave before the split below, since to_chars writes them without an
  // 'e' to find.
  if (std::isinf(value)) return value > 0.0f ? "INF" : "-INF";

  // to_chars picks the shortest digits; the scientific form hands them over
  // with the exponent apart: "d[.ddd]e<sign><digits>". No locale is involved.
  std::array<char, 32> buffer{};
  // The argument stays a float, so the digits are the shortest for a single; widened to double,
  // 0.1f would give 0.10000000149011612. Dropping the sign puts the first digit at index 0.
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific);
  if (ec != std::errc()) std::abort();  // 32 bytes always hold a single
  const std::string_view scientific(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const std::size_t e = scientific.find('e');
  std::string digits(1, scientific[0]);
  // A lone digit has no point and puts 'e' at index 1. Otherwise index 1 is the point and is
  // skipped: "1.5e-05" gives "15".
  if (e > 1) digits.append(scientific.substr(2, e - 2));
  std::string_view exponentText = scientific.substr(e + 1);
  // from_chars accepts a minus but no plus.
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  std::string text;
  if (value < 0.0f) text += '-';
  if (exponent < LowestPlainExponent || exponent > HighestPlainExponent) {
    text += digits[0];
    if (digits.size() > 1) {
      text += separator;
      text.append(digits, 1);
    }
    text += 'E';
    text += std::to_string(exponent);
  } else if (exponent < 0) {
    text += '0';
    text += separator;
    // The first digit stands at decimal place -exponent: "15" with exponent -4 takes three zeros
    // and gives 0.00015.
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text += digits;
  } else {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    // Zeros fill the places the shortest digits leave open: "12345679" with exponent 8 needs nine
    // places and becomes 123456790.
    if (digits.size() <= whole) {
      text += digits;
      text.append(whole - digits.size(), '0');
    } else {
      text.append(digits, 0, whole);
      text += separator;
      text.append(digits, whole);
    }
  }
  return text;
}

}  // namespace seriove
