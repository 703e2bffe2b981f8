#include "resulttexts.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <string>

#include "numbertext.h"

namespace seriove::cli {

std::string_view ResultTexts::Remember(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  Entry& entry = (*entries_)[(bits * 0x9E3779B1u) >> (32 - IndexBits)];
  std::string text;
  if (style_ == Style::Caption) {
    text = FormatNumberText(value, separator_);
  } else {
    std::array<char, 64> room;
    text = ExactDecimal(value, room);
  }
  if (text.empty() || text.size() > entry.text.size()) {
    // Not expected of any single, but never cut a text short. The string
    // keeps the padding that AppendPadded reads.
    uncached_ = std::move(text);
    const std::size_t length = uncached_.size();
    uncached_.resize(std::max(length, entry.text.size()));
    return {uncached_.data(), length};
  }
  entry.bits = bits;
  entry.length = static_cast<std::uint32_t>(text.size());
  text.copy(entry.text.data(), text.size());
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
