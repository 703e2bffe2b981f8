// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>

#include "numbertext.h"

namespace seriove {

namespace {

// An exponent counts up to here, however many digits follow: every text
// this far out is out of any range, and the sums below stay far inside 64
// bits.
constexpr std::int64_t ExponentCap = 1'000'000'000'000'000;

}  // namespace

std::optional<Decimal> ReadDecimal(std::string_view text, char separator) {
  // The number reader's syntax, character for character, without its
  // extended range: every digit counts, however many, and so does every
  // digit of the exponent. A NUL ends the text, as for the reader.
  const std::size_t end = std::min(text.find('\0'), text.size());
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  while (i < end && text[i] == ' ') ++i;
  Decimal value;
  if (i < end && (text[i] == '+' || text[i] == '-')) value.negative = text[i++] == '-';
  bool tookMantissa = false;
  std::int64_t fractionDigits = 0;
  const auto takeDigits = [&](bool fraction) {
    for (; i < end && isDigit(text[i]); ++i) {
      tookMantissa = true;
      if (fraction) ++fractionDigits;
      // Leading zeros say nothing; trailing ones go into the exponent below.
      if (text[i] != '0' || !value.digits.empty()) value.digits += text[i];
    }
  };
  takeDigits(false);
  if (i < end && text[i] == separator) {
    tookMantissa = true;
    ++i;
    takeDigits(true);
  }
  if (!tookMantissa) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < end && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    for (; i < end && isDigit(text[i]); ++i) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), ExponentCap);
    }
    if (negative) exponent = -exponent;
  }
  while (i < end && text[i] == ' ') ++i;
  if (i != end) return std::nullopt;
  value.exponent = exponent - fractionDigits;
  // Equal values get equal digits.
  const std::size_t kept = value.digits.find_last_not_of('0');
  if (kept == std::string::npos) return Decimal{value.negative, {}, 0};
  value.exponent += static_cast<std::int64_t>(value.digits.size() - kept - 1);
  value.digits.resize(kept + 1);
  return value;
}

}  // namespace seriove
