#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace seriove::cli {

// The texts of result numbers, with a memory. A run answers with few
// distinct numbers (R1 and R2 are stock values, errors repeat), and a text is
// a pure function of the value, so each is made once and then copied from
// here.
class ResultTexts {
 public:
  enum class Style {
    Caption,  // FormatNumberText with the separator, as the window shows it
    Exact,    // ExactDecimal, for the tab-separated rows
  };

  ResultTexts(Style style, char separator) : style_(style), separator_(separator) {}

  // The text in the chosen style; valid until the next call. The storage
  // behind it holds at least OutputBuffer::PaddedSize bytes, for
  // AppendPadded.
  [[nodiscard]] std::string_view Text(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // Fibonacci hashing spreads the high bits (sign, exponent and top of the
    // significand, where whole numbers differ) over the table.
    const Entry& entry = (*entries_)[(bits * 0x9E3779B1u) >> (32 - IndexBits)];
    if (entry.length != 0 && entry.bits == bits) return {entry.text.data(), entry.length};
    return Remember(value);
  }

 private:
  struct Entry {
    std::array<char, 32> text{};
    std::uint32_t bits = 0;
    std::uint32_t length = 0;  // 0: empty, no result text is empty
  };

  std::string_view Remember(float value);
  static constexpr int IndexBits = 14;

  Style style_;
  char separator_;
  std::string uncached_;
  // Large enough that the errors of a long run rarely push each other out;
  // too large for the stack.
  std::unique_ptr<std::array<Entry, std::size_t{1} << IndexBits>> entries_ =
      std::make_unique<std::array<Entry, std::size_t{1} << IndexBits>>();
};

// The exact decimal value of a float that holds a whole number, with no
// exponent and no separator, written into `room`. Any other value is written
// with as many decimals as tell it apart; none arises from the search.
[[nodiscard]] std::string_view ExactDecimal(float value, std::array<char, 64>& room);

}  // namespace seriove::cli
