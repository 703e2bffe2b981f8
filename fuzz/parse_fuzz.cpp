// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the number text conversions and stops at the first
// input that breaks one of the properties every input must have.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "errors.h"
#include "numbertext.h"

namespace {

using seriove::EConvertError;
using seriove::EOverflow;

[[noreturn]] void Fail(const char* what, std::string_view text, char separator) {
  std::fprintf(stderr, "%s (separator '%c', %zu bytes)\n", what, separator, text.size());
  std::abort();
}

// Other exception types are left to escape: libFuzzer reports them as crashes.
bool Narrowed(long double value, float& single) {
  try {
    single = seriove::NarrowToSingle(value);
    return true;
  } catch (const EOverflow&) {
    return false;
  }
}

// A result text must be read back, fit a single, and lie within half a unit of
// its last written digit from the value it was written for. (Writing the single
// read back need not give the same text: just below a power of ten the digits
// are ten times finer than the singles, so 0x1.ed09cp112 is written 1E34 and
// 1E34 is read as the single below it, written 9.9999998E33.)
void CheckResultText(float value, char separator) {
  const std::string text = seriove::FormatNumberText(value, separator);
  long double back = 0.0L;
  try {
    back = seriove::ParseNumberText(text, separator);
  } catch (const EConvertError&) {
    Fail("a result text is refused by the reader", text, separator);
  }
  float single = 0.0f;
  if (!Narrowed(back, single)) Fail("a result text does not fit a single", text, separator);
  // Below 10^7 the text is rounded to an integer, above it to 8 digits.
  const long double magnitude = std::fabs(static_cast<long double>(value));
  const long double halfUnit = std::max(0.5000001L, 5.0000001e-8L * magnitude);
  if (std::fabs(back - static_cast<long double>(value)) > halfUnit)
    Fail("a result text is further than half a unit from its value", text, separator);
}

void CheckText(std::string_view text, char separator) {
  long double value = 0.0L;
  try {
    value = seriove::ParseNumberText(text, separator);
  } catch (const EConvertError& e) {
    const std::string expected = "'" + std::string(text) + "' is not a valid floating point value";
    if (e.Message() != expected) Fail("the refusal does not quote the text", text, separator);
    return;
  }
  if (!std::isfinite(value)) Fail("the reader gave an infinity or NaN", text, separator);
  float single = 0.0f;
  if (!Narrowed(value, single)) {
    if (std::fabs(value) < 0x1.fffffep127L) Fail("overflow below the largest single", text, separator);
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
  // And as an extended value, for the narrowing alone.
  if (size >= 10) {
    long double extended = 0.0L;
    std::memcpy(&extended, data, 10);
    // Encodings the x87 rejects compare unordered with themselves; skip them.
    if (extended == extended && std::isfinite(extended)) {
      float single = 0.0f;
      if (Narrowed(extended, single) && !std::isfinite(single))
        Fail("narrowing gave an infinity", text, '.');
    }
  }
  return 0;
}
