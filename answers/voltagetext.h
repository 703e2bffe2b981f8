// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "decimal.h"

namespace seriove {

// A voltage or a total read as the exact decimal its text writes, or the
// message that refuses it (without a place or a full stop).
struct DecimalReading {
  std::optional<Decimal> value;
  std::string message;
};

// A voltage: a plain number with the locale's separator, above 0 and at
// most the largest single. Letters are refused: they name ohms.
[[nodiscard]] DecimalReading ReadVoltage(std::string_view text, char separator);

// A total in ohms: a plain number, or one with a letter as values have
// (47k, 4k7), above 0 and at most the largest single.
[[nodiscard]] DecimalReading ReadTotal(std::string_view text, char separator);

// The parts of a divider's captions before their numbers.
inline constexpr std::string_view VoutCaption = "Vout = ";
inline constexpr std::string_view VoltageErrorCaption = "Chyba abs(V-Vout) = ";

}  // namespace seriove
