// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>

#include "numbertext.h"

namespace seriove {

std::optional<Decimal> ReadDecimal(std::string_view text, char separator) {
  // The number reader says which texts are numbers; this only reads the
  // digits of one it took, by the same syntax.
  if (!ReadNumberText(text, separator)) return std::nullopt;
  const std::size_t end = std::min(text.find('\0'), text.size());
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  while (i < end && text[i] == ' ') ++i;
  Decimal value;
  if (i < end && (text[i] == '+' || text[i] == '-')) value.negative = text[i++] == '-';
  std::int64_t fractionDigits = 0;
  bool inFraction = false;
  for (; i < end; ++i) {
    const char c = text[i];
    if (c == separator && !inFraction) {
      inFraction = true;
      continue;
    }
    if (!isDigit(c)) break;
    if (inFraction) ++fractionDigits;
    if (c != '0' || !value.digits.empty()) value.digits += c;
  }
  std::int64_t exponent = 0;
  if (i < end && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // As the reader: digits are taken while the exponent is below 500.
    while (i < end && isDigit(text[i]) && exponent < 500) exponent = exponent * 10 + (text[i++] - '0');
    if (negative) exponent = -exponent;
  }
  value.exponent = exponent - fractionDigits;
  // Leading zeros of the fraction were dropped above; trailing zeros go
  // into the exponent, so that equal values have equal digits.
  while (!value.digits.empty() && value.digits.back() == '0') {
    value.digits.pop_back();
    ++value.exponent;
  }
  if (value.digits.empty()) value.exponent = 0;
  return value;
}

}  // namespace seriove
