// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "exactnumber.h"
#include "numbertext.h"

namespace seriove {
namespace {

using testing::BigUint;

// `text` with every '.' replaced by `separator`.
std::string WithSeparator(std::string text, char separator) {
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

struct Row {
  float value;
  const char* text;  // with the separator "."
};

// The result-text table the window's labels are held to.
const Row kResultTable[] = {
    {0.0f, "0"},
    {-0.0f, "0"},
    {1.0f, "1"},
    {98.0f, "98"},
    {980.0f, "980"},
    {12345678.0f, "12345678"},
    {16777216.0f, "16777216"},
    {99999992.0f, "99999992"},
    {100000000.0f, "1E8"},
    {120000000.0f, "1.2E8"},
    {123456792.0f, "1.2345679E8"},
    {980000000.0f, "9.8E8"},
    {1000000000.0f, "1E9"},
    {2147483648.0f, "2.1474836E9"},
    {std::numeric_limits<float>::max(), "3.4028235E38"},
    {0.25f, "0"},
    {-0.25f, "0"},
    {0.5f, "1"},
    {1.5f, "2"},
    {2.5f, "3"},
    {-2.5f, "-3"},
    {-98.0f, "-98"},
};

TEST(FormatNumberText, GivesTheResultTable) {
  for (char separator : {'.', ','}) {
    for (const auto& row : kResultTable) {
      EXPECT_EQ(FormatNumberText(row.value, separator), WithSeparator(row.text, separator))
          << row.value << " with '" << separator << "'";
    }
  }
  EXPECT_EQ(FormatNumberText(980000000.0f, ','), "9,8E8");
  EXPECT_EQ(FormatNumberText(2147483648.0f, ','), "2,1474836E9");
}

TEST(FormatNumberText, RoundsHalfAwayAndCarries) {
  const Row cases[] = {
      // Unrepresentable integers are held as their nearest single first.
      {99999999.0f, "1E8"},
      {123456789.0f, "1.2345679E8"},
      {2147483647.0f, "2.1474836E9"},
      {-0.5f, "-1"},
      {0.49999997f, "0"},
      {0.95f, "1"},  // held as 0.949999988..., E = 0: one digit decides
      {0.05f, "0"},  // E = -1: counts as zero before any rounding
      {std::numeric_limits<float>::denorm_min(), "0"},
      {-std::numeric_limits<float>::denorm_min(), "0"},
      {1234567.5f, "1234568"},
      {-1234567.5f, "-1234568"},
      {999999.9375f, "1000000"},    // carry out of the first digit, fixed
      {99999.9921875f, "100000"},
      {9.5f, "10"},
      {999999936.0f, "9.9999994E8"},
      {99999997952.0f, "9.9999998E10"},
      {9999998976.0f, "9.999999E9"},  // the rounded-away zero is dropped
      {999999995904.0f, "1E12"},      // carry out of the first digit, exponent
      {9.99999968e37f, "9.9999997E37"},
      {-1e10f, "-1E10"},
      {1.5e20f, "1.5E20"},
      {16777215.0f, "16777215"},
      {4600.0f, "4600"},
      {4.7f, "5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumberText(c.value, '.'), c.text) << c.value;
  EXPECT_EQ(FormatNumberText(-980000000.0f, ','), "-9,8E8");
  EXPECT_EQ(FormatNumberText(1234567.5f, ','), "1234568");  // no separator in fixed form
}

// The result text worked out from the exact decimal expansion of the single,
// with no floating-point arithmetic: 18 digits ties to even, then 8 digits
// half away from zero.
std::string ReferenceText(float value, char separator) {
  if (value == 0.0f) return "0";
  int e2 = 0;
  const float fraction = std::frexp(std::fabs(value), &e2);
  const auto significand = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
  e2 -= 24;
  std::string digits;
  int e = 0;  // value = 0.digits * 10^e
  if (e2 >= 0) {
    digits = BigUint(significand).Shl(e2).ToDecimal();
    e = static_cast<int>(digits.size());
  } else {
    BigUint scaled(significand);
    // m * 2^e2 = m * 5^-e2 / 10^-e2; 5^13 is the largest power in 32 bits.
    for (int i = -e2; i > 0; i -= 13) {
      std::uint32_t power = 1;
      for (int j = 0; j < std::min(i, 13); ++j) power *= 5;
      scaled.MulAdd(power, 0);
    }
    digits = scaled.ToDecimal();
    e = static_cast<int>(digits.size()) + e2;
  }
  const auto roundUp = [&](std::string& kept) {
    int j = static_cast<int>(kept.size()) - 1;
    while (j >= 0 && kept[static_cast<std::size_t>(j)] == '9') kept[static_cast<std::size_t>(j--)] = '0';
    if (j >= 0) {
      ++kept[static_cast<std::size_t>(j)];
    } else {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++e;
    }
  };
  if (digits.size() > 18) {
    const std::string rest = digits.substr(19);
    std::string kept = digits.substr(0, 18);
    const char next = digits[18];
    const bool beyondHalf = next > '5' || (next == '5' && rest.find_first_not_of('0') != std::string::npos);
    const bool tie = next == '5' && !beyondHalf;
    if (beyondHalf || (tie && (kept.back() - '0') % 2 == 1)) roundUp(kept);
    digits = kept;
  }
  digits.resize(18, '0');

  const int n = std::min(e, 8);
  if (n < 0) return "0";
  std::string kept = digits.substr(0, static_cast<std::size_t>(n));
  if (digits[static_cast<std::size_t>(n)] >= '5') {
    if (n == 0) {
      kept = "1";
      ++e;
    } else {
      roundUp(kept);
    }
  }
  while (!kept.empty() && kept.back() == '0') kept.pop_back();
  if (kept.empty()) return "0";
  std::string text = std::signbit(value) ? "-" : "";
  if (e > 8) {
    text += kept.substr(0, 1);
    if (kept.size() > 1) text += separator + kept.substr(1);
    return text + "E" + std::to_string(e - 1);
  }
  return text + kept + std::string(static_cast<std::size_t>(e) - kept.size(), '0');
}

TEST(FormatNumberText, MatchesTheExactDecimalExpansion) {
  for (const auto& row : kResultTable) EXPECT_EQ(ReferenceText(row.value, '.'), row.text) << row.value;
  std::mt19937 random(8);
  for (int i = 0; i < 60000; ++i) {
    const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(value)) continue;
    const char separator = i % 2 == 0 ? '.' : ',';
    ASSERT_EQ(FormatNumberText(value, separator), ReferenceText(value, separator)) << value;
  }
  // Every integer the window can show as R1, R2 or the error has this form.
  for (std::uint32_t n = 0; n < 3'000'000'000u; n += 29989) {
    const auto value = static_cast<float>(n);
    ASSERT_EQ(FormatNumberText(value, ','), ReferenceText(value, ',')) << n;
  }
}

TEST(FormatNumberText, ResultTextsReadBackToTheSameTextExceptAtThreePowersOfTen) {
  // Just above these powers of ten the written digits are ten times coarser
  // than just below, so the single nearest to the text is the one below the
  // written single, and it is written with nines.
  const struct {
    float single;
    const char* text;
    float readBack;
    const char* readBackText;
  } exceptions[] = {
      {0x1.f8defap102f, "1E31", 0x1.f8def8p102f, "9.9999998E30"},
      {0x1.ed09cp112f, "1E34", 0x1.ed09bep112f, "9.9999998E33"},
      {0x1.812f9ep119f, "1E36", 0x1.812f9cp119f, "9.9999996E35"},
  };
  for (const auto& e : exceptions) {
    EXPECT_EQ(FormatNumberText(e.single, '.'), e.text);
    EXPECT_EQ(NarrowToSingle(ParseNumberText(e.text, '.')), e.readBack) << e.text;
    EXPECT_EQ(FormatNumberText(e.readBack, '.'), e.readBackText);
  }
  const auto isException = [&](float value) {
    for (const auto& e : exceptions)
      if (std::fabs(value) == e.single) return true;
    return false;
  };
  // Everywhere else near a power of ten, where the digits change width, the
  // text survives the way back.
  for (int p = -45; p <= 38; ++p) {
    const auto power = std::bit_cast<std::uint32_t>(static_cast<float>(std::pow(10.0L, static_cast<long double>(p))));
    for (std::uint32_t bits = power > 300 ? power - 300 : 0; bits <= power + 300; ++bits) {
      for (float value : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
        if (!std::isfinite(value) || isException(value)) continue;
        const std::string text = FormatNumberText(value, ',');
        ASSERT_EQ(FormatNumberText(NarrowToSingle(ParseNumberText(text, ',')), ','), text) << value;
      }
    }
  }
}

TEST(FormatNumberText, WritesOnlyDigitsSignSeparatorAndE) {
  std::mt19937 random(9);
  for (int i = 0; i < 100000; ++i) {
    const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(value)) continue;
    const std::string text = FormatNumberText(value, ',');
    ASSERT_EQ(text.find_first_not_of("0123456789-,E"), std::string::npos) << text;
    ASSERT_EQ(text.find('.'), std::string::npos) << text;
    ASSERT_LE(text.size(), std::size_t{13}) << text;  // "-9,9999999E38" at most
    if (text.find(',') != std::string::npos) {
      ASSERT_NE(text.find('E'), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace seriove
