// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "errors.h"
#include "exactnumber.h"
#include "numbertext.h"

namespace seriove {
namespace {

using namespace std::string_literals;
using testing::BigUint;
using testing::NearestExtended;
using testing::Ratio;
using testing::Split;

std::string NotAFloat(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid floating point value";
}

std::string Hex(const Extended& x) {
  char text[64];
  std::snprintf(text, sizeof text, "%s0x%016llxp%d", x.negative ? "-" : "", static_cast<unsigned long long>(x.significand),
                static_cast<int>(x.exponent) - 63);
  return text;
}

// Same value and, for zeros, the same sign.
::testing::AssertionResult SameExtended(const Extended& actual, const Extended& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << Hex(actual) << ", expected " << Hex(expected);
}

constexpr Extended kZero{};
constexpr Extended kMinusZero{0, Extended::MinExponent, true};
constexpr Extended kSmallest{1, Extended::MinExponent, false};  // 2^-16445

// The message of the EConvertError the text raises, or nothing if it is read.
std::optional<std::string> RefusalOf(std::string_view text, char separator) {
  try {
    (void)ParseNumberText(text, separator);
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return std::nullopt;
}

struct Accepted {
  std::string text;
  char separator;
  std::string value;
};

TEST(ParseNumberText, AcceptsTheDocumentedForms) {
  // Expected values are exact, or one correctly rounded operation of exact
  // operands, so the extended value nearest to the decimal is the answer.
  const Accepted cases[] = {
      {"4.7", '.', "4.7"},
      {" 12 ", '.', "12.0"},
      {"+5", '.', "5.0"},
      {"5.", '.', "5.0"},
      {".5", '.', "0.5"},
      {".", '.', "0.0"},
      {".E5", '.', "0.0"},
      {"-.", '.', "-0.0"},
      {"-0", '.', "-0.0"},
      {"-0.000", '.', "-0.0"},
      {"+0", '.', "0.0"},
      {"1E", '.', "1.0"},
      {"1e+", '.', "1.0"},
      {"1E-", '.', "1.0"},
      {"1.5e+2", '.', "150.0"},
      {"1e5", '.', "100000.0"},
      {"1E-0", '.', "1.0"},
      {"1E0000000000000000000001", '.', "10.0"},
      {"000123", '.', "123.0"},
      {"0012.50", '.', "12.5"},
      {"  -0.000123  ", '.', "-0.000123"},
      {"  +.5E-1  ", '.', "0.05"},
      {"4700", '.', "4700.0"},
      {"3.4028235E38", '.', "3.4028235e38"},
      {"12\0abc"s, '.', "12.0"},
      {"7 \0 x"s, '.', "7.0"},
      {"4,7", ',', "4.7"},
      {",", ',', "0.0"},
      {"1,5E3", ',', "1500.0"},
      {"-,5", ',', "-0.5"},
      {" 12 ", ',', "12.0"},
      {"1E-4999", '.', "0.0"},
      {"-1E-4999", '.', "-0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "' separator " + c.separator);
    Extended value;
    ASSERT_NO_THROW(value = ParseNumberText(c.text, c.separator));
    EXPECT_TRUE(SameExtended(value, NearestExtended(c.value)));
  }
}

TEST(ParseNumberText, RefusesEverythingElseQuotingTheTextWhole) {
  const struct {
    std::string text;
    char separator;
  } cases[] = {
      {"", '.'},          {"   ", '.'},       {"-", '.'},        {"+", '.'},
      {"E5", '.'},        {"e", '.'},         {"-E1", '.'},      {"- 5", '.'},
      {"5 5", '.'},       {"1,000", '.'},     {"1 000", '.'},    {"1.2.3", '.'},
      {"INF", '.'},       {"inf", '.'},       {"NAN", '.'},      {"nan", '.'},
      {"Infinity", '.'},  {"0x10", '.'},      {"\t5", '.'},      {"5\t", '.'},
      {"5\n", '.'},       {"\xA0" "5", '.'},  {" 1,5 ", '.'},    {"--5", '.'},
      {"+-5", '.'},       {"5-", '.'},        {"5+", '.'},       {"1e5e5", '.'},
      {"1E 5", '.'},      {"1 E5", '.'},      {"1E+-5", '.'},    {"1E5.", '.'},
      {"1d5", '.'},       {"%s%n", '.'},      {"1E5000", '.'},   {"1E+5000", '.'},
      {"1E-5000", '.'},   {"1E4933", '.'},    {"1.2E4932", '.'}, {"4.7", ','},
      {"1.5", ','},       {"1,5,5", ','},     {"\0"s, '.'},      {"\0" "5"s, '.'},
      {" \0 5"s, '.'},    {"1E50000", '.'},   {"١٢", '.'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "' separator " + c.separator);
    EXPECT_THROW((void)ParseNumberText(c.text, c.separator), EConvertError);
    EXPECT_EQ(RefusalOf(c.text, c.separator), NotAFloat(c.text));
  }
}

TEST(ParseNumberText, ExponentDigitsStopOnceTheyReach500) {
  const std::string accepted[] = {"1E0500", "1E499", "1E50", "0E4999", "1E-4999", "1E0000499", "1E-04999"};
  for (const auto& text : accepted) EXPECT_FALSE(RefusalOf(text, '.')) << text;
  // The digit after the one that reached 500 is left over.
  const std::string refused[] = {"1E5000", "1E49990", "1E5001", "1E-50000", "1E+5000"};
  for (const auto& text : refused) EXPECT_EQ(RefusalOf(text, '.'), NotAFloat(text));
  EXPECT_TRUE(SameExtended(ParseNumberText("1E0500", '.'), ParseNumberText("1E500", '.')));
}

TEST(ParseNumberText, OverflowOfTheExtendedRangeIsAConvertError) {
  // 1.1E4932 lies just below 2^16384, where the format overflows.
  const Extended big = ParseNumberText("1E4932", '.');
  EXPECT_EQ(big.exponent, Extended::MaxExponent);
  EXPECT_NEAR(Ratio(big, NearestExtended("1E4932")), 1.0, 1e-17);
  EXPECT_EQ(ParseNumberText("1.1E4932", '.').exponent, Extended::MaxExponent);
  EXPECT_TRUE(ParseNumberText("-1.1E4932", '.').negative);
  // 4933 digits make M itself overflow, whatever the exponent says after it.
  const std::string longMantissa = std::string(4933, '9') + "E-4999";
  EXPECT_EQ(RefusalOf(longMantissa, '.'), NotAFloat(longMantissa));
  const std::string wide = "1" + std::string(4932, '0');
  EXPECT_FALSE(RefusalOf(wide, '.'));
  EXPECT_EQ(RefusalOf(wide + "0", '.'), NotAFloat(wide + "0"));
}

TEST(ParseNumberText, TinyValuesBecomeDenormalsOrSignedZero) {
  // 4E-4951 is 1.097 units of the smallest denormal, 2E-4951 0.549, 1.8E-4951
  // 0.494 and 1E-4951 0.274: far from the halfway points, so the rounding of
  // the intermediate steps cannot move them.
  EXPECT_TRUE(SameExtended(ParseNumberText("4E-4951", '.'), kSmallest));
  EXPECT_TRUE(SameExtended(ParseNumberText("2E-4951", '.'), kSmallest));
  EXPECT_TRUE(SameExtended(ParseNumberText("-2E-4951", '.'), -kSmallest));
  EXPECT_TRUE(SameExtended(ParseNumberText("1.8E-4951", '.'), kZero));
  EXPECT_TRUE(SameExtended(ParseNumberText("1E-4951", '.'), kZero));
  EXPECT_TRUE(SameExtended(ParseNumberText("-1E-4951", '.'), kMinusZero));

  // A denormal counts units of 2^-16445: 10^-4940 is about 2^34.7 of them.
  const Extended denormal = ParseNumberText("1E-4940", '.');
  EXPECT_EQ(denormal.exponent, Extended::MinExponent);
  EXPECT_LT(denormal.significand, std::uint64_t{1} << 63);
  EXPECT_NEAR(static_cast<double>(denormal.significand), std::exp2(16445.0 - 4940.0 * std::log2(10.0)), 4.0);
}

TEST(ParseNumberText, ScaleOfMinus5120OrLessGivesZeroWithoutComputing) {
  // M is about 10^(300 + F) and k = -4999 - F, so the written value is always
  // about 1E-4699, a normal extended number; only k decides.
  const auto text = [](int f) { return "1" + std::string(300, '0') + "." + std::string(static_cast<std::size_t>(f), '0') + "E-4999"; };
  const Extended computed = ParseNumberText(text(120), '.');  // k = -5119
  EXPECT_NEAR(Ratio(computed, NearestExtended("1E-4699")), 1.0, 1e-15);
  EXPECT_TRUE(SameExtended(ParseNumberText(text(121), '.'), kZero));  // k = -5120
  EXPECT_TRUE(SameExtended(ParseNumberText("-" + text(121), '.'), kMinusZero));
  EXPECT_TRUE(SameExtended(ParseNumberText(text(4000), '.'), kZero));
}

TEST(ParseNumberText, PowersOfTenAreTheNearestExtendedValues) {
  // 1E<n> multiplies 1 by each constant alone (10^0 is exact), 1E-<n> divides
  // by it: the first must give the constant, the second 1 / constant rounded.
  std::vector<int> powers;
  for (int n = 0; n < 32; ++n) powers.push_back(n);
  for (int b = 1; b < 16; ++b) powers.push_back(32 * b);
  for (int c = 1; c < 10; ++c) powers.push_back(512 * c);
  for (int n : powers) {
    SCOPED_TRACE("10^" + std::to_string(n));
    const Extended nearest = NearestExtended(BigUint::PowerOfTen(n), BigUint(1));
    EXPECT_TRUE(SameExtended(ParseNumberText("1E" + std::to_string(n), '.'), nearest));

    const auto [significand, exponent] = Split(nearest);
    const BigUint one = exponent < 0 ? BigUint(1).Shl(-exponent) : BigUint(1);
    const BigUint divisor = exponent < 0 ? BigUint(significand) : BigUint(significand).Shl(exponent);
    EXPECT_TRUE(SameExtended(ParseNumberText("1E-" + std::to_string(n), '.'), NearestExtended(one, divisor)));
  }
}

TEST(ParseNumberText, ShortTextsWithSmallScalesGiveTheNearestValue) {
  // Up to 19 digits M is exact, and up to 10^27 so is the power: one rounding.
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 3000; ++i) {
    const int length = 1 + static_cast<int>(random() % 19);
    std::string digits;
    for (int d = 0; d < length; ++d) digits += static_cast<char>('0' + random() % 10);
    const int fraction = static_cast<int>(random() % static_cast<unsigned>(length + 1));
    const int k = static_cast<int>(random() % 55) - 27;
    const int exponent = k + fraction;
    const std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(fraction)) + "." +
                             digits.substr(digits.size() - static_cast<std::size_t>(fraction)) + "e" +
                             std::to_string(exponent);
    const BigUint m = BigUint::FromDecimal(digits);
    const Extended expected = k >= 0 ? NearestExtended(m * BigUint::PowerOfTen(k), BigUint(1))
                                        : NearestExtended(m, BigUint::PowerOfTen(-k));
    ASSERT_TRUE(SameExtended(ParseNumberText(text, '.'), expected)) << text;
  }
}

// The reading algorithm again, in exact integers with an explicit rounding
// after every step. Empty when a step lands in the denormal range, which
// this oracle does not model; an overflow when a step overflows.
struct Step {
  Extended value;
  bool overflow = false;
};

class StepByStep {
 public:
  std::optional<Step> Value(std::string_view digits, int fractionDigits, int exponent) {
    std::optional<Step> m = Step{};
    for (char d : digits) {
      m = Times(m->value, BigUint(10));
      if (m && !m->overflow) m = Plus(m->value, static_cast<std::uint32_t>(d - '0'));
      if (!m || m->overflow) return m;
    }
    const int k = exponent - fractionDigits;
    if (k <= -5120) return Step{};
    if (k == 0 || m->value.IsZero()) return m;
    const int n = std::abs(k);
    for (int power : {n % 32, 32 * (n / 32 % 16), 512 * (n / 512)}) {
      if (power == 0) continue;
      m = k > 0 ? Times(m->value, Power(power)) : Over(m->value, Power(power));
      if (!m || m->overflow) return m;
    }
    return m;
  }

 private:
  // num / den * 2^exp2 rounded once; the 64-bit rounding is exact for any
  // result that ends up normal or overflows.
  static std::optional<Step> Round(const BigUint& num, const BigUint& den, int exp2) {
    Extended r = NearestExtended(num, den);
    r.exponent += exp2;
    if (r.exponent > Extended::MaxExponent) return Step{{}, true};
    if (r.exponent < Extended::MinExponent) return std::nullopt;
    return Step{r};
  }
  static std::optional<Step> Times(const Extended& x, const BigUint& factor) {
    if (x.IsZero()) return Step{};
    const auto s = Split(x);
    return Round(BigUint(s.significand) * factor, BigUint(1), s.exponent);
  }
  static std::optional<Step> Times(const Extended& x, const Extended& p) {
    const auto sx = Split(x);
    const auto sp = Split(p);
    return Round(BigUint(sx.significand) * BigUint(sp.significand), BigUint(1), sx.exponent + sp.exponent);
  }
  static std::optional<Step> Over(const Extended& x, const Extended& p) {
    const auto sx = Split(x);
    const auto sp = Split(p);
    return Round(BigUint(sx.significand), BigUint(sp.significand), sx.exponent - sp.exponent);
  }
  static std::optional<Step> Plus(const Extended& x, std::uint32_t d) {
    if (x.IsZero()) return Step{ExtendedFromDigit(d)};
    const auto s = Split(x);
    if (s.exponent >= 0) return Round(BigUint(s.significand).Shl(s.exponent) + BigUint(d), BigUint(1), 0);
    return Round(BigUint(s.significand) + BigUint(d).Shl(-s.exponent), BigUint(1), s.exponent);
  }
  static Extended ExtendedFromDigit(std::uint32_t d) { return NearestExtended(BigUint(d), BigUint(1)); }
  const Extended& Power(int n) {
    auto [it, fresh] = powers_.try_emplace(n);
    if (fresh) it->second = NearestExtended(BigUint::PowerOfTen(n), BigUint(1));
    return it->second;
  }
  std::map<int, Extended> powers_;
};

TEST(ParseNumberText, LongTextsAndLargeScalesRoundAtEveryStep) {
  StepByStep reference;
  std::mt19937_64 random(4933);
  int compared = 0;
  for (int i = 0; i < 1500; ++i) {
    const int length = 1 + static_cast<int>(random() % 40);
    std::string digits;
    for (int d = 0; d < length; ++d) digits += static_cast<char>('0' + random() % 10);
    if (random() % 4 == 0) digits += std::string(random() % 12, '0');  // trailing zeros count too
    const int fraction = static_cast<int>(random() % (digits.size() + 1));
    const int exponent = static_cast<int>(random() % 9999) - 4999;
    const bool negative = random() % 2 == 0;
    const std::string text = (negative ? "-" : "") + digits.substr(0, digits.size() - static_cast<std::size_t>(fraction)) +
                             "," + digits.substr(digits.size() - static_cast<std::size_t>(fraction)) + "E" +
                             std::to_string(exponent);
    const auto expected = reference.Value(digits, fraction, exponent);
    if (!expected) continue;
    ++compared;
    if (expected->overflow) {
      ASSERT_EQ(RefusalOf(text, ','), NotAFloat(text));
    } else {
      ASSERT_TRUE(SameExtended(ParseNumberText(text, ','), negative ? -expected->value : expected->value)) << text;
    }
  }
  EXPECT_GT(compared, 1000);  // the oracle must not have skipped most cases
}

TEST(ParseNumberText, TrailingZerosCountAsDigitsOfM) {
  // 19 significant digits, but M takes 21 digits: 6276540162199416783 is exact,
  // and each of the two further multiplications by 10 rounds. That ends one
  // unit in the last place away from the value nearest to the text.
  const std::string text = "627654016219941678300";
  const Extended once = NearestExtended(BigUint::FromDecimal("62765401621994167830"), BigUint(1));
  const Extended twice = NearestExtended(BigUint(once.significand) * BigUint(10), BigUint(1));
  const Extended m{twice.significand, twice.exponent + once.exponent - 63, false};
  const Extended value = ParseNumberText(text, '.');
  EXPECT_TRUE(SameExtended(value, m));
  EXPECT_FALSE(SameExtended(value, NearestExtended(BigUint::FromDecimal(text), BigUint(1))));
  StepByStep reference;
  EXPECT_TRUE(SameExtended(value, reference.Value(text, 0, 0)->value));
}

TEST(ParseNumberText, LongTextsAreReadInLinearTime) {
  // Far beyond the edit box's length; a quadratic reader would hang here.
  constexpr std::size_t size = 10'000'000;
  const std::string digits(size, '7');
  EXPECT_EQ(RefusalOf(digits, '.'), NotAFloat(digits));
  const std::string spaces(size, ' ');
  EXPECT_EQ(RefusalOf(spaces, '.'), NotAFloat(spaces));
  const std::string zeros = std::string(size, '0') + "." + std::string(size, '0') + "1";
  EXPECT_TRUE(SameExtended(ParseNumberText(zeros, '.'), kZero));
  const std::string padded = std::string(size, ' ') + "-4.5" + std::string(size, ' ');
  EXPECT_TRUE(SameExtended(ParseNumberText(padded, '.'), NearestExtended("-4.5")));
}

}  // namespace
}  // namespace seriove
