// SPDX-License-Identifier: GPL-3.0-or-later
// The number writers: the window's result text, the shortest text that
// reads back the same, and the exact decimal of the tab-separated rows.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "numbertext.h"

namespace seriove {

namespace {

// "d", or "d<separator>ddd", then "E" and the decimal exponent: the one
// form every writer here uses for numbers too large or too small to write
// out ("1.2E8", "1.5E-5").
void AppendExponentForm(std::string& text, std::string_view digits, int exponent, char separator) {
  text += digits.front();
  if (digits.size() > 1) {
    text += separator;
    text.append(digits.substr(1));
  }
  text += 'E';
  std::array<char, 12> exponentDigits{};
  const auto written = std::to_chars(exponentDigits.data(), exponentDigits.data() + exponentDigits.size(), exponent);
  text.append(exponentDigits.data(), written.ptr);
}

// The decimal exponents FormatShortest writes plainly: 10^-4 <= |x| < 10^9.
constexpr int LowestPlainExponent = -4;
constexpr int HighestPlainExponent = 8;

}  // namespace

std::string FormatNumberText(float value, char separator) {
  if (value == 0.0f) return "0";

  // A single widened to double is exact, and to_chars rounds the 18 digits
  // exactly (ties to even) without looking at any locale.
  std::array<char, 40> buffer{};
  const double magnitude = std::fabs(static_cast<double>(value));
  const auto [last, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                    std::chars_format::scientific, 17);
  if (ec != std::errc()) std::abort();  // 40 bytes always hold it

  // "d.ddddddddddddddddde+XX": 18 digits, then the exponent of d1.
  std::array<char, 18> digits{};
  digits[0] = buffer[0];
  for (std::size_t j = 1; j < digits.size(); ++j) digits[j] = buffer[j + 1];
  int scientificExponent = 0;
  const char* expText = buffer.data() + 20;  // after "d.<17 digits>e"
  if (*expText == '+') ++expText;
  std::from_chars(expText, last, scientificExponent);
  int e = scientificExponent + 1;  // value = 0.d1d2... * 10^e

  constexpr int kMaxDigits = 8;
  const int n = std::min(e, kMaxDigits);
  if (n < 0) return "0";

  std::string kept(digits.data(), static_cast<std::size_t>(n));
  if (digits[static_cast<std::size_t>(n)] >= '5') {
    // Half away from zero on the decimal digits; a carry out of the first
    // digit leaves a single 1 one place higher.
    int j = n - 1;
    while (j >= 0 && kept[static_cast<std::size_t>(j)] == '9') {
      kept[static_cast<std::size_t>(j)] = '0';
      --j;
    }
    if (j >= 0) {
      ++kept[static_cast<std::size_t>(j)];
    } else {
      kept = "1";
      ++e;
    }
  }
  while (!kept.empty() && kept.back() == '0') kept.pop_back();
  if (kept.empty()) return "0";

  std::string text;
  if (std::signbit(value)) text += '-';
  if (e > kMaxDigits) {
    AppendExponentForm(text, kept, e - 1, separator);
  } else {
    text += kept;
    text.append(static_cast<std::size_t>(e) - kept.size(), '0');
  }
  return text;
}

std::string FormatShortest(float value, char separator) {
  if (value == 0.0f) return "0";
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0.0f ? "INF" : "-INF";

  // Below 2^24 every whole number is a single and its neighbours lie a
  // whole unit or less away, so no shorter decimal reads back to it: its
  // digits are the shortest text, and a resistor's value often is one.
  if (std::fabs(value) < 0x1p24f && value == std::trunc(value)) {
    std::array<char, 12> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<std::int32_t>(value));
    return std::string(digits.data(), written.ptr);
  }

  // to_chars picks the shortest digits; the scientific form hands them over
  // with the exponent apart: "d[.ddd]e<sign><digits>". No locale is involved.
  std::array<char, 32> buffer{};
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific);
  if (ec != std::errc()) std::abort();  // 32 bytes always hold a single
  const std::string_view scientific(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const std::size_t e = scientific.find('e');
  std::string digits(1, scientific[0]);
  if (e > 1) digits.append(scientific.substr(2, e - 2));
  std::string_view exponentText = scientific.substr(e + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  std::string text;
  if (value < 0.0f) text += '-';
  if (exponent < LowestPlainExponent || exponent > HighestPlainExponent) {
    AppendExponentForm(text, digits, exponent, separator);
  } else if (exponent < 0) {
    text += '0';
    text += separator;
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text += digits;
  } else {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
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

std::string_view ExactDecimal(float value, std::array<char, 64>& room) {
  // Adding zero turns a negative zero into zero: "-0" is no whole number a
  // spreadsheet expects.
  const double widened = static_cast<double>(value) + 0.0;
  char* const begin = room.data();
  char* const end = room.data() + room.size();
  std::to_chars_result written{};
  if (std::fabs(widened) < 0x1p63 && widened == std::trunc(widened))
    written = std::to_chars(begin, end, static_cast<std::int64_t>(widened));
  else if (widened == std::trunc(widened))
    written = std::to_chars(begin, end, widened, std::chars_format::fixed, 0);
  else
    written = std::to_chars(begin, end, widened, std::chars_format::fixed);
  return {begin, static_cast<std::size_t>(written.ptr - begin)};
}

}  // namespace seriove
