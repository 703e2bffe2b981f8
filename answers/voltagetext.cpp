// SPDX-License-Identifier: GPL-3.0-or-later
#include "voltagetext.h"

#include <limits>

#include "letternotation.h"
#include "numbertext.h"

namespace seriove {

namespace {

// Turns typed text into an exact decimal or a refusal message, never both. Each reader looks for
// letter notation first, then parses the number, then hands it to one shared range check. They
// part ways over a letter: a voltage is refused for it, a total is scaled by it.
std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

DecimalReading InRange(std::string_view text, Decimal value, std::string_view what) {
  // A value without digits is treated as zero, so it is refused along with negatives; the largest
  // single itself still passes.
  if (value.negative || value.digits.empty() || CompareWithSingle(value, std::numeric_limits<float>::max()) > 0)
    return {std::nullopt, Quoted(text) + " is out of range: " + std::string(what) +
                              " is above 0 and at most " + FormatShortest(std::numeric_limits<float>::max(), '.')};
  return {std::move(value), {}};
}

}  // namespace

DecimalReading ReadVoltage(std::string_view text, char separator) {
  std::string scratch;
  const LetterReading letters = ReadLetterNotation(text, separator, scratch);
  if (letters.status != LetterStatus::Plain)
    return {std::nullopt, Quoted(text) + " is not a voltage: a letter names ohms, volts are written without one"};
  std::optional<Decimal> value = ReadDecimal(text, separator);
  if (!value) return {std::nullopt, NotAFloatMessage(text)};
  return InRange(text, std::move(*value), "a voltage");
}

DecimalReading ReadTotal(std::string_view text, char separator) {
  std::string scratch;
  const LetterReading letters = ReadLetterNotation(text, separator, scratch);
  if (letters.status == LetterStatus::Refused) return {std::nullopt, LetterRefusalMessage(text, letters)};
  // Parses the rewritten number, not the text: 4k7 arrives as 4.7, and one step adds 3 to the
  // exponent, giving 4700.
  std::optional<Decimal> value = ReadDecimal(letters.number, separator);
  if (!value) return {std::nullopt, NotAFloatMessage(text)};
  // kilo- and mega-ohms: three decimal places a step.
  if (letters.status == LetterStatus::Letter && !value->digits.empty()) value->exponent += 3 * letters.unitIndex;
  return InRange(text, std::move(*value), "a total");
}

}  // namespace seriove
