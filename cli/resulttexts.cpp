#include "resulttexts.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <string>

#include "numbertext.h"

namespace seriove::cli {

std::string_view ResultTexts::Text(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  // Fibonacci hashing spreads the values' high bits (sign, exponent and top
  // of the significand, where whole numbers differ) over the table.
  Entry& entry = entries_[(bits * 0x9E3779B1u) >> (32 - IndexBits)];
  if (entry.length == 0 || entry.bits != bits) {
    const std::string text = FormatNumberText(value, separator_);
    if (text.empty() || text.size() > entry.text.size()) {
      // Not expected of any single, but never cut a text short.
      uncached_ = text;
      return uncached_;
    }
    entry.bits = bits;
    entry.length = static_cast<std::uint8_t>(text.size());
    text.copy(entry.text.data(), text.size());
  }
  return {entry.text.data(), entry.length};
}

std::string_view ExactDecimal(float value, std::array<char, 64>& room) {
  // Adding zero turns a negative zero into zero: "-0" is no whole number a
  // spreadsheet expects.
  const double widened = static_cast<double>(value) + 0.0;
  char* const begin = room.data();
  char* const end = room.data() + room.size();
  std::to_chars_result written{};
  if (std::fabs(widened) < 0x1p63 && widened == std::trunc(widened))
    written = std::to_chars(begin, end, static_cast<std::int64_t>(widened));
  else if (widened == std::trunc(widened))
    written = std::to_chars(begin, end, widened, std::chars_format::fixed, 0);
  else
    written = std::to_chars(begin, end, widened, std::chars_format::fixed);
  return {begin, static_cast<std::size_t>(written.ptr - begin)};
}

}  // namespace seriove::cli
