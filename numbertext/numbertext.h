// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>
#include <string>
#include <string_view>

namespace seriove {

// The reader works in the x87 80-bit extended format, step by step.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended format");

// Reads a typed number: spaces, sign, mantissa with `separator`, exponent.
// Throws EConvertError ("'<text>' is not a valid floating point value") for
// anything else and for any overflow of the extended range. A NUL ends the text.
[[nodiscard]] long double ParseNumberText(std::string_view text, char separator);

// Rounds to the nearest single, ties to even; throws EOverflow from
// 2^128 - 2^103 in magnitude up.
[[nodiscard]] float NarrowToSingle(long double value);

// The result text: at most 8 significant digits, fixed notation up to
// 8 integer digits, exponent notation ("1.2E8") beyond.
[[nodiscard]] std::string FormatNumberText(float value, char separator);

}  // namespace seriove
