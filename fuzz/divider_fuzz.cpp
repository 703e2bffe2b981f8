// SPDX-License-Identifier: GPL-3.0-or-later
// Divider queries from the fuzz input: the mode, the supply or reference,
// the wanted output, the total, the legs, the number of answers and a small
// stock. Every answer must equal the tests' brute force over every pair of
// legs in exact rationals, and a query out of the mode's range must be
// refused, never answered or crashed on.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dividerreference.h"
#include "dividersearch.h"

namespace {

// The brute force pairs every leg with every other, each in exact
// rationals: small stocks keep a run fast enough to explore.
constexpr std::size_t MaxSingleValues = 10;
constexpr std::size_t MaxAnyValues = 5;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Takes bytes from the front of the input; zeros once it runs out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t Word(int bytes) {
    std::uint32_t word = 0;
    for (int k = 0; k < bytes; ++k) word = word << 8 | Byte();
    return word;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A decimal: a few significant digits at a small power of ten mostly, so
// that exact ties with the stock's ratios are common; now and then far
// out, toward either end of the single range and beyond.
seriove::Decimal DecimalFrom(Bytes& bytes) {
  const std::uint8_t shape = bytes.Byte();
  std::uint32_t digits = bytes.Word(shape & 0x80 ? 4 : 2);
  std::int64_t exponent = static_cast<std::int8_t>(bytes.Byte());
  if ((shape & 0x40) == 0) exponent %= 6;
  seriove::Decimal value;
  value.negative = (shape & 0x3F) == 0x3F;
  if (digits == 0) return value;
  while (digits % 10 == 0) {
    digits /= 10;
    ++exponent;
  }
  value.digits = std::to_string(digits);
  value.exponent = exponent;
  return value;
}

// A stock value: mostly k x 10^e as stocks have, sometimes any bit pattern
// of a positive finite single (subnormals included).
float ValueFrom(Bytes& bytes) {
  const std::uint8_t shape = bytes.Byte();
  if (shape & 0x80) {
    const std::uint32_t bits = bytes.Word(4) & 0x7FFFFFFFu;
    const float x = std::bit_cast<float>(bits);
    return std::isfinite(x) && x > 0.0f ? x : 1.0f;
  }
  const std::uint32_t k = bytes.Word(2) % 1000 + 1;
  return static_cast<float>(k) * std::pow(10.0f, static_cast<float>(shape % 8) - 2.0f);
}

bool InRange(seriove::DividerMode mode, const mpq_class& supply, const mpq_class& wanted, const mpq_class& total) {
  if (supply <= 0 || wanted <= 0 || total <= 0) return false;
  return mode == seriove::DividerMode::Divider ? wanted < supply : wanted > supply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  const std::uint8_t choice = bytes.Byte();
  const auto mode = static_cast<seriove::DividerMode>(choice % 3);
  const seriove::JoinChoice legs = choice & 0x04 ? seriove::JoinChoice::Any : seriove::JoinChoice::Single;
  const int n = static_cast<int>(choice >> 3) + 1;  // 1 to 32 answers
  const seriove::DividerQuery query{mode, DecimalFrom(bytes), DecimalFrom(bytes), DecimalFrom(bytes)};

  const std::size_t most = legs == seriove::JoinChoice::Any ? MaxAnyValues : MaxSingleValues;
  const std::size_t count = bytes.Byte() % most + 1;
  std::vector<float> values;
  for (std::size_t k = 0; k < count; ++k) values.push_back(ValueFrom(bytes));
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());

  seriove::DividerSearch search(values, legs);
  std::vector<seriove::Divider> got;
  const seriove::DividerStatus status = search.Best(query, n, got);

  const mpq_class supply = seriove::testing::RationalOf(query.supply);
  const mpq_class wanted = seriove::testing::RationalOf(query.wanted);
  const mpq_class total = seriove::testing::RationalOf(query.total);
  if (!InRange(mode, supply, wanted, total)) {
    if (status != seriove::DividerStatus::OutOfRange || !got.empty()) Fail("a query out of range was not refused");
    return 0;
  }
  if (status == seriove::DividerStatus::OutOfRange) Fail("a query in range was refused");
  const auto expected = seriove::testing::BruteForceDividers(values, legs, mode, supply, wanted, total,
                                                             static_cast<std::size_t>(n));
  if ((status == seriove::DividerStatus::NoDivider) != expected.empty()) Fail("a divider was missed or made up");
  if (got.size() != expected.size()) Fail("the dividers' count differs from the brute force");
  for (std::size_t k = 0; k < got.size(); ++k) {
    if (!(got[k].top == expected[k].top) || !(got[k].bottom == expected[k].bottom)) Fail("the legs differ from the brute force");
    // Compared by their bits: an infinite error's percent is infinite on both sides.
    if (std::bit_cast<std::uint32_t>(got[k].vout) != std::bit_cast<std::uint32_t>(expected[k].vout) ||
        std::bit_cast<std::uint32_t>(got[k].error) != std::bit_cast<std::uint32_t>(expected[k].error) ||
        std::bit_cast<std::uint32_t>(got[k].percent) != std::bit_cast<std::uint32_t>(expected[k].percent))
      Fail("the numbers differ from the brute force");
  }
  return 0;
}
