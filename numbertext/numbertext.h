// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "decimal.h"
#include "extended.h"

namespace seriove {

// Reads a typed number: spaces, sign, mantissa with `separator`, exponent,
// in the extended format step by step, each step rounded once. Throws
// EConvertError (NotAFloatMessage) for anything else and for any overflow of
// the extended range. A NUL ends the text.
[[nodiscard]] Extended ParseNumberText(std::string_view text, char separator);

// The same reader without the exception: nothing where ParseNumberText throws.
[[nodiscard]] std::optional<Extended> ReadNumberText(std::string_view text, char separator) noexcept;

// The exact value of a text in the reader's syntax, from its digits and its
// exponent, not from the reader's rounded steps: every text the reader
// takes, and those it refuses only for its range (thousands of digits, an
// exponent of five digits or more), which are numbers all the same. Nothing
// for a text that is not a number. An exponent beyond 10^15 counts as 10^15.
[[nodiscard]] std::optional<Decimal> ReadDecimal(std::string_view text, char separator);

// "'<text>' is not a valid floating point value": a quote, the text, this.
inline constexpr std::string_view NotAFloatTail = "' is not a valid floating point value";
[[nodiscard]] std::string NotAFloatMessage(std::string_view text);

// Rounds to the nearest single, ties to even; throws EOverflow from
// 2^128 - 2^103 in magnitude up, where FitsSingle is false. The double forms
// are for values that are exact in double, such as a single times 1000.
[[nodiscard]] float NarrowToSingle(const Extended& value);
[[nodiscard]] bool FitsSingle(const Extended& value) noexcept;
[[nodiscard]] float NarrowToSingle(double value);
[[nodiscard]] bool FitsSingle(double value) noexcept;

// The result text: at most 8 significant digits, fixed notation up to
// 8 integer digits, exponent notation ("1.2E8") beyond.
[[nodiscard]] std::string FormatNumberText(float value, char separator);

// The shortest decimal that reads back to the same single, as std::to_chars
// finds it. Written plainly ("4.7", "0.33333334", "123456790") when that
// decimal is at least 0.0001 and below 10^9 in magnitude, otherwise in the
// exponent form of FormatNumberText ("1E30", "1.5E-5"). Zero of either sign
// writes "0"; infinities "INF" and "-INF", NaN "NAN".
[[nodiscard]] std::string FormatShortest(float value, char separator);

// The exact decimal value of a single with no exponent and '.' as the
// separator, written into `room`: a whole number as its digits, any other
// with as many decimals as tell it apart.
[[nodiscard]] std::string_view ExactDecimal(float value, std::array<char, 64>& room);

}  // namespace seriove
