// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace seriove {

// A number exactly as its text wrote it: digits x 10^exponent. 3.3 is 33
// and -1, never the binary number nearest it, so that 12 V over 5800 and
// 2200 ohms gives exactly 3.3 V.
struct Decimal {
  bool negative = false;
  // ASCII digits without leading zeros; empty for zero.
  std::string digits;
  std::int64_t exponent = 0;

  friend bool operator==(const Decimal&, const Decimal&) = default;
};

}  // namespace seriove
