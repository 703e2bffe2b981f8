// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the number text conversions and the letter
// notation in front of them, and stops at the first input that breaks one of
// the properties every input must have.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "errors.h"
#include "letternotation.h"
#include "numbertext.h"

namespace {

using seriove::EConvertError;
using seriove::EOverflow;

[[noreturn]] void Fail(const char* what, std::string_view text, char separator) {
  std::fprintf(stderr, "%s (separator '%c', %zu bytes)\n", what, separator, text.size());
  std::abort();
}

// Other exception types are left to escape: libFuzzer reports them as crashes.
bool Narrowed(const seriove::Extended& value, float& single) {
  try {
    single = seriove::NarrowToSingle(value);
    return true;
  } catch (const EOverflow&) {
    return false;
  }
}

double ToDouble(const seriove::Extended& x) {
  const double magnitude = std::ldexp(static_cast<double>(x.significand), x.exponent - 63);
  return x.negative ? -magnitude : magnitude;
}

// A result text must be read back, fit a single, and lie within half a unit of
// its last written digit from the value it was written for. (Writing the single
// read back need not give the same text: just below a power of ten the digits
// are ten times finer than the singles, so 0x1.ed09cp112 is written 1E34 and
// 1E34 is read as the single below it, written 9.9999998E33.)
void CheckResultText(float value, char separator) {
  const std::string text = seriove::FormatNumberText(value, separator);
  seriove::Extended back;
  try {
    back = seriove::ParseNumberText(text, separator);
  } catch (const EConvertError&) {
    Fail("a result text is refused by the reader", text, separator);
  }
  float single = 0.0f;
  if (!Narrowed(back, single)) Fail("a result text does not fit a single", text, separator);
  // Below 10^7 the text is rounded to an integer, above it to 8 digits.
  // In double, whose rounding of the value read back is far below the margin
  // of the half unit.
  const double magnitude = std::fabs(static_cast<double>(value));
  const double halfUnit = std::max(0.5000001, 5.0000001e-8 * magnitude);
  if (std::fabs(ToDouble(back) - static_cast<double>(value)) > halfUnit)
    Fail("a result text is further than half a unit from its value", text, separator);
}

std::optional<seriove::Extended> Read(std::string_view text, char separator) {
  try {
    return seriove::ParseNumberText(text, separator);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The letter notation in front of the reader: a plain text passes as the
// very bytes given, whatever the reader accepts is plain, and a value with
// a letter reads as the text with its letter taken out (or put in the
// separator's place when digits follow it) does.
void CheckLetters(std::string_view text, char separator, bool readerAccepts) {
  std::string scratch;
  const seriove::LetterReading reading = seriove::ReadLetterNotation(text, separator, scratch);
  using seriove::LetterStatus;
  if (reading.status == LetterStatus::Plain) {
    if (reading.number.data() != text.data() || reading.number.size() != text.size())
      Fail("a plain text is not passed on as it is", text, separator);
    return;
  }
  if (readerAccepts) Fail("the letter reader takes over a number the reader accepts", text, separator);
  if (reading.status == LetterStatus::Refused) {
    const std::string message = seriove::LetterRefusalMessage(text, reading);
    if (!message.starts_with("'" + std::string(text) + "' "))
      Fail("a letter refusal does not quote the text", text, separator);
    if (reading.refusal != seriove::LetterRefusal::BadNumber && !message.ends_with(seriove::KnownLettersText))
      Fail("a letter refusal does not name the letters", text, separator);
    return;
  }
  if (std::any_of(reading.number.begin(), reading.number.end(), IsLetter))
    Fail("a letter value's number holds a letter", text, separator);
  // The same number made here without the reader: up to a NUL, without the
  // spaces around it, the letter out or in the separator's place.
  std::string_view kept = text.substr(0, std::min(text.find('\0'), text.size()));
  while (!kept.empty() && kept.front() == ' ') kept.remove_prefix(1);
  while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
  const std::size_t at = static_cast<std::size_t>(std::find_if(kept.begin(), kept.end(), IsLetter) - kept.begin());
  if (at == kept.size()) Fail("a letter value without a letter", text, separator);
  const char letter = kept[at];
  const int unit = letter == 'k' || letter == 'K' ? 1 : letter == 'M' ? 2 : letter == 'R' || letter == 'r' ? 0 : -1;
  if (unit != reading.unitIndex) Fail("a letter value in another unit than its letter's", text, separator);
  std::string rebuilt(kept.substr(0, at));
  if (at + 1 < kept.size()) rebuilt += separator;
  rebuilt.append(kept.substr(at + 1));
  const std::optional<seriove::Extended> fromLetter = Read(reading.number, separator);
  const std::optional<seriove::Extended> fromRebuilt = Read(rebuilt, separator);
  // Only digits past the extended range make the reader refuse such a number.
  if (!fromLetter && reading.number.size() < 4900) Fail("a letter value's number is refused", text, separator);
  if (fromLetter.has_value() != fromRebuilt.has_value() ||
      (fromLetter && *fromLetter != *fromRebuilt))
    Fail("a letter value differs from its number written out", text, separator);
}

void CheckText(std::string_view text, char separator) {
  seriove::Extended value;
  try {
    value = seriove::ParseNumberText(text, separator);
  } catch (const EConvertError& e) {
    const std::string expected = "'" + std::string(text) + "' is not a valid floating point value";
    if (e.Message() != expected) Fail("the refusal does not quote the text", text, separator);
    CheckLetters(text, separator, false);
    return;
  }
  CheckLetters(text, separator, true);
  // Voltages are read by the same syntax, exactly: whatever the reader
  // takes is a number there too.
  if (!seriove::ReadDecimal(text, separator)) Fail("the exact reader refuses a number", text, separator);
  float single = 0.0f;
  if (!Narrowed(value, single)) {
    // 0x1.fffffep127, the largest single, has the significand 0xFFFFFF << 40.
    if (value.exponent < 127 || (value.exponent == 127 && value.significand <= 0xFFFFFF0000000000u))
      Fail("overflow below the largest single", text, separator);
    return;
  }
  if (!std::isfinite(single)) Fail("narrowing gave an infinity", text, separator);
  CheckResultText(single, separator);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckText(text, '.');
  CheckText(text, ',');

  // The same bytes as a single, for the writer alone.
  if (size >= sizeof(float)) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, data, sizeof bits);
    const auto single = std::bit_cast<float>(bits);
    if (std::isfinite(single)) {
      CheckResultText(single, '.');
      CheckResultText(single, ',');
    }
  }
  // And as an extended value in the x87's 80-bit layout, for the narrowing
  // alone.
  if (size >= 10) {
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, data, sizeof significand);
    std::memcpy(&signAndExponent, data + 8, sizeof signAndExponent);
    const int field = signAndExponent & 0x7FFF;
    const bool normal = (significand >> 63) != 0;
    // Infinities, NaNs and the encodings the x87 rejects are no values.
    if (field != 0x7FFF && normal == (field != 0)) {
      const seriove::Extended extended{significand, field == 0 ? seriove::Extended::MinExponent : field - 16383,
                                       (signAndExponent >> 15) != 0};
      float single = 0.0f;
      if (Narrowed(extended, single) && !std::isfinite(single))
        Fail("narrowing gave an infinity", text, '.');
    }
  }
  return 0;
}
