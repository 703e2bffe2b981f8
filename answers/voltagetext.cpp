// SPDX-License-Identifier: GPL-3.0-or-later
#include "voltagetext.h"

#include <cstdint>

#include "letternotation.h"
#include "numbertext.h"

namespace seriove {

namespace {

// The bounds as the messages write them; both are accepted. The largest is
// the largest single's shortest text, which lies a little above that single,
// so that a limit typed as it is told is taken. The smallest keeps the exact
// arithmetic of a short text short: 10^-4999 is 17 thousand bits, while an
// exponent of ten digits would ask for more memory than any machine has.
constexpr std::string_view LargestText = "3.4028235E38";
const Decimal Largest{false, "34028235", 31};
constexpr std::string_view SmallestText = "1E-4999";
constexpr std::int64_t SmallestExponent = -4999;

// The power of ten just above a positive decimal's leading digit: the
// digits' count plus the exponent.
std::int64_t Magnitude(const Decimal& value) { return static_cast<std::int64_t>(value.digits.size()) + value.exponent; }

// Whether a positive decimal lies above another, from their digits alone:
// without trailing zeros, equal magnitudes order as the digit strings do.
bool Above(const Decimal& value, const Decimal& bound) {
  if (Magnitude(value) != Magnitude(bound)) return Magnitude(value) > Magnitude(bound);
  return value.digits > bound.digits;
}

DecimalReading InRange(Decimal value, std::string_view what) {
  if (value.negative || value.digits.empty() || Above(value, Largest))
    return {std::nullopt, "' is out of range: " + std::string(what) + " is above 0 and at most " +
                              std::string(LargestText)};
  if (Magnitude(value) <= SmallestExponent)
    return {std::nullopt, "' is out of range: " + std::string(what) + " is at least " + std::string(SmallestText) +
                              " and at most " + std::string(LargestText)};
  return {std::move(value), {}};
}

}  // namespace

DecimalReading ReadVoltage(std::string_view text, char separator) {
  std::string scratch;
  const LetterReading letters = ReadLetterNotation(text, separator, scratch);
  if (letters.status != LetterStatus::Plain)
    return {std::nullopt, "' is not a voltage: a letter names ohms, volts are written without one"};
  std::optional<Decimal> value = ReadDecimal(text, separator);
  if (!value) return {std::nullopt, std::string(NotAFloatTail)};
  return InRange(std::move(*value), "a voltage");
}

DecimalReading ReadTotal(std::string_view text, char separator) {
  std::string scratch;
  const LetterReading letters = ReadLetterNotation(text, separator, scratch);
  // The letters' message quotes the text first, as every refusal here does.
  if (letters.status == LetterStatus::Refused)
    return {std::nullopt, LetterRefusalMessage(text, letters).substr(text.size() + 1)};
  std::optional<Decimal> value = ReadDecimal(letters.number, separator);
  if (!value) return {std::nullopt, std::string(NotAFloatTail)};
  // kilo- and mega-ohms: three decimal places a step.
  if (letters.status == LetterStatus::Letter && !value->digits.empty()) value->exponent += 3 * letters.unitIndex;
  return InRange(std::move(*value), "a total");
}

}  // namespace seriove
