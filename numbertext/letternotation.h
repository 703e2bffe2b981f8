// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace seriove {

// Values as parts lists and schematics write them: a letter for the unit,
// either in place of the decimal separator (4k7, 2M2, R47, 0R1) or after a
// plain number (470R, 4.7k, 10M). R or r is ohm, k or K kilo-ohm, M
// mega-ohm. The reader stands in front of ParseNumberText: it finds the
// letter and hands back the number text and the unit that the number reader
// already takes, so that 4k7 is read exactly as 4.7 typed in kilo-ohms.

enum class LetterStatus : std::uint8_t {
  // No letter notation: the text goes to the number reader as it is, and
  // keeps every rule and message it has there.
  Plain,
  // A value with a letter: read `number` with the separator, in `unitIndex`.
  Letter,
  // A value with a letter that is refused; LetterRefusalMessage says why.
  Refused,
};

enum class LetterRefusal : std::uint8_t {
  None,
  LowercaseM,          // 4m7: milli or mega is never guessed
  TwoLetters,          // 4k7k, 1kR
  UnknownLetter,       // 1G, 4u7
  WithExponent,        // 1e3k, 4k7e2
  LoneLetter,          // k, -R
  SeparatorAtLetter,   // 4.k, 4k.7, 4.7.k
  SeparatorAndLetter,  // 4k7.1, 4.7k7: a letter in place of the separator, and a separator too
  BadNumber,           // 4,7k under '.', 4.7.1k: the number before the letter is no number
};

struct LetterReading {
  LetterStatus status = LetterStatus::Plain;
  // Plain: the text itself. Letter: the number without its letter and with
  // `separator` in the letter's place where it stood for one; a view of the
  // text (470R, 4.7k) or of the caller's scratch string (4k7 becomes 4.7).
  std::string_view number;
  // Letter: 0 ohm, 1 kilo-ohm, 2 mega-ohm, as in UnitNames.
  std::uint8_t unitIndex = 0;
  LetterRefusal refusal = LetterRefusal::None;
  // Refused for a letter: the letter concerned (the first unknown one, say).
  char letter = '\0';
};

// Reads `text` as a typed value may be written with a letter. Never throws
// and never allocates for a plain text; for a value with the letter standing
// in place of the separator it writes the number into `scratch` (reused
// from value to value, so it seldom allocates). Like the number reader, it
// reads up to the first NUL. Which texts have a letter: see docs/numbertext.md.
// Throws nothing but std::bad_alloc, and that only when `scratch` must grow.
[[nodiscard]] LetterReading ReadLetterNotation(std::string_view text, char separator, std::string& scratch);

// The message for a Refused reading of `text`, without a full stop: it
// quotes the text as given and names the letters that are known. A bad
// number gets the number reader's own message.
[[nodiscard]] std::string LetterRefusalMessage(std::string_view text, const LetterReading& reading);

// The letters the reader knows, as the refusals name them.
inline constexpr std::string_view KnownLettersText = "the letters are R or r for ohm, k or K for kilo-ohm, M for mega-ohm";

}  // namespace seriove
