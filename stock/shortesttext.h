// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace seriove {

// The shortest decimal that reads back to the same single, as std::to_chars
// finds it. Written plainly ("4.7", "0.33333334", "123456790") when that
// decimal is at least 0.0001 and below 10^9 in magnitude, otherwise as its
// digits, "E" and the exponent ("1E30", "1.5E-5"), as the result texts write
// large numbers. `separator` stands between the whole and the fractional
// digits. Zero of either sign writes "0"; infinities "INF" and "-INF", NaN "NAN".
[[nodiscard]] std::string FormatShortest(float value, char separator);

}  // namespace seriove
