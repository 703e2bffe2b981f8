// SPDX-License-Identifier: GPL-3.0-or-later
#include "letternotation.h"

#include <algorithm>

namespace seriove {

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsExponentLetter(char c) { return c == 'e' || c == 'E'; }
// Letters that may stand for a unit; 'e' and 'E' belong to the exponent.
constexpr bool IsNotationLetter(char c) { return IsAsciiLetter(c) && !IsExponentLetter(c); }

// -1 for a letter the reader does not take.
constexpr int UnitOfLetter(char c) {
  switch (c) {
    case 'R': case 'r': return 0;
    case 'k': case 'K': return 1;
    case 'M': return 2;
    default: return -1;
  }
}

// The multipliers other parts carry on the same lists (giga, tera, peta,
// micro, nano, pico): after digits they are taken as a letter the reader
// does not know, so that 1G or 4u7 is told so rather than called no number.
constexpr bool IsOtherMultiplier(char c) {
  return c == 'G' || c == 'T' || c == 'P' || c == 'u' || c == 'n' || c == 'p';
}

LetterReading Refuse(LetterRefusal refusal, char letter = '\0') {
  LetterReading reading;
  reading.status = LetterStatus::Refused;
  reading.refusal = refusal;
  reading.letter = letter;
  return reading;
}

}  // namespace

LetterReading ReadLetterNotation(std::string_view text, char separator, std::string& scratch) {
  // The common case, a plain number, costs one pass over its bytes and
  // hands the text back untouched.
  bool anyLetter = false;
  for (const char c : text) {
    // Digits, signs, spaces and separators all lie below 'A'.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 'A') {
      if (byte == 0) break;
      continue;
    }
    if (IsNotationLetter(c)) {
      anyLetter = true;
      break;
    }
  }
  LetterReading plain;
  plain.number = text;
  if (!anyLetter) return plain;
  const std::size_t end = std::min(text.find('\0'), text.size());

  // The body: between the spaces around the value, after its sign.
  std::size_t first = 0;
  while (first < end && text[first] == ' ') ++first;
  std::size_t last = end;
  while (last > first && text[last - 1] == ' ') --last;
  const std::size_t numberStart = first;  // the sign belongs to the number
  if (first < last && (text[first] == '+' || text[first] == '-')) ++first;
  const std::string_view body = text.substr(first, last - first);

  const auto isSeparator = [separator](char c) { return c == '.' || c == ',' || c == separator; };
  std::size_t digits = 0, letters = 0, letterAt = 0;
  bool exponent = false, knownOrM = false;
  char otherLetter = '\0';  // the first letter the reader does not take
  for (std::size_t k = 0; k < body.size(); ++k) {
    const char c = body[k];
    if (IsDigit(c)) {
      ++digits;
    } else if (IsExponentLetter(c)) {
      exponent = true;
    } else if (IsNotationLetter(c)) {
      if (letters++ == 0) letterAt = k;
      if (UnitOfLetter(c) >= 0 || c == 'm') knownOrM = true;
      else if (otherLetter == '\0') otherLetter = c;
    } else if (!isSeparator(c)) {
      return plain;  // anything else is no letter notation: the number reader says no
    }
  }
  // Which texts are letter notation at all: a lone letter of the notation,
  // digits with one of its letters (or an m), or digits with one multiplier
  // of other parts. Everything else (abc, 1e5x, Inf) is a plain bad number.
  const char letter = body.empty() ? '\0' : body[letterAt];
  const bool lone = body.size() == 1 && knownOrM;
  const bool taken =
      lone || (digits > 0 && (knownOrM || (letters == 1 && !exponent && IsOtherMultiplier(letter))));
  if (!taken) return plain;

  if (body.find('m') != std::string_view::npos) return Refuse(LetterRefusal::LowercaseM, 'm');
  if (letters > 1) return Refuse(LetterRefusal::TwoLetters, otherLetter != '\0' ? otherLetter : letter);
  if (UnitOfLetter(letter) < 0) return Refuse(LetterRefusal::UnknownLetter, letter);
  if (exponent) return Refuse(LetterRefusal::WithExponent, letter);
  if (digits == 0) return Refuse(LetterRefusal::LoneLetter, letter);

  const std::string_view before = body.substr(0, letterAt);
  const std::string_view after = body.substr(letterAt + 1);
  if ((!before.empty() && isSeparator(before.back())) || (!after.empty() && isSeparator(after.front())))
    return Refuse(LetterRefusal::SeparatorAtLetter, letter);
  const auto separators = [&isSeparator](std::string_view part) {
    return static_cast<std::size_t>(std::count_if(part.begin(), part.end(), isSeparator));
  };
  const std::size_t separatorsBefore = separators(before);
  if (!after.empty() && (separatorsBefore > 0 || separators(after) > 0))
    return Refuse(LetterRefusal::SeparatorAndLetter, letter);
  // A number before the letter: one separator at most, and the user's.
  if (separatorsBefore > 1) return Refuse(LetterRefusal::BadNumber, letter);
  if (separatorsBefore == 1 && before.find(separator) == std::string_view::npos)
    return Refuse(LetterRefusal::BadNumber, letter);

  LetterReading reading;
  reading.status = LetterStatus::Letter;
  reading.unitIndex = static_cast<std::uint8_t>(UnitOfLetter(letter));
  if (after.empty()) {
    // 470R, 4.7k, -10M: the number as written, sign included.
    reading.number = text.substr(numberStart, first + letterAt - numberStart);
  } else {
    // 4k7, R47: the letter stood for the separator.
    scratch.assign(text.substr(numberStart, first - numberStart));
    scratch.append(before);
    scratch += separator;
    scratch.append(after);
    reading.number = scratch;
  }
  return reading;
}

std::string LetterRefusalMessage(std::string_view text, const LetterReading& reading) {
  std::string message;
  message.reserve(text.size() + 120);
  message += '\'';
  message.append(text);
  message += '\'';
  switch (reading.refusal) {
    case LetterRefusal::BadNumber:
      // Not about the letter: the number reader's words for a bad number.
      message += " is not a valid floating point value";
      return message;
    case LetterRefusal::LowercaseM:
      message += " has a lowercase m, which may mean milli or mega";
      break;
    case LetterRefusal::TwoLetters:
      message += " has more than one letter";
      break;
    case LetterRefusal::UnknownLetter:
      message += " has the unknown letter ";
      message += reading.letter;
      break;
    case LetterRefusal::WithExponent:
      message += " has both an exponent and a letter";
      break;
    case LetterRefusal::LoneLetter:
      message += " is a letter without a number";
      break;
    case LetterRefusal::SeparatorAtLetter:
      message += " has a decimal separator next to its letter";
      break;
    case LetterRefusal::SeparatorAndLetter:
      message += " has a decimal separator besides the letter that stands in its place";
      break;
    case LetterRefusal::None:
      message += " is not refused";
      return message;
  }
  message += "; ";
  message.append(KnownLettersText);
  return message;
}

}  // namespace seriove
