#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace seriove::cli {

// FormatNumberText with a memory. A run answers with few distinct numbers
// (R1 and R2 are stock values, errors repeat), and the result text is a pure
// function of the value and the separator, so each text is made once and
// then copied from here.
class ResultTexts {
 public:
  explicit ResultTexts(char separator) : separator_(separator) {}

  // The same text as FormatNumberText(value, separator); valid until the
  // next call.
  [[nodiscard]] std::string_view Text(float value);

 private:
  struct Entry {
    std::uint32_t bits = 0;
    std::uint8_t length = 0;  // 0: empty, no result text is empty
    std::array<char, 19> text{};
  };
  static constexpr int IndexBits = 12;

  char separator_;
  std::string uncached_;
  std::array<Entry, std::size_t{1} << IndexBits> entries_{};
};

// The exact decimal value of a float that holds a whole number, with no
// exponent and no separator, written into `room`. Any other value is written
// with as many decimals as tell it apart; none arises from the search.
[[nodiscard]] std::string_view ExactDecimal(float value, std::array<char, 64>& room);

}  // namespace seriove::cli
