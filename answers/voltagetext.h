// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "decimal.h"

namespace seriove {

// A voltage or a total read as the exact decimal its text writes, or why
// it is refused: the message is the text quoted, then `tail`, without a
// place or a full stop. Kept apart so that a long line's message is written
// from the line itself, not from a copy.
struct DecimalReading {
  std::optional<Decimal> value;
  std::string tail;

  [[nodiscard]] std::string Message(std::string_view text) const {
    std::string message = "'";
    message.append(text);
    message.append(tail);
    return message;
  }
};

// A voltage: a plain number with the locale's separator, of any number of
// digits, from 1E-4999 to 3.4028235E38 (the largest single's shortest
// text). Letters are refused: they name ohms.
[[nodiscard]] DecimalReading ReadVoltage(std::string_view text, char separator);

// A total in ohms: a plain number, or one with a letter as values have
// (47k, 4k7), in the same range.
[[nodiscard]] DecimalReading ReadTotal(std::string_view text, char separator);

// The parts of a divider's captions before their numbers.
inline constexpr std::string_view VoutCaption = "Vout = ";
inline constexpr std::string_view VoltageErrorCaption = "Chyba abs(V-Vout) = ";

}  // namespace seriove
