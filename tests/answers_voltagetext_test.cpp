// SPDX-License-Identifier: GPL-3.0-or-later
// Voltages and totals as exact decimals: the reader's syntax with every
// digit kept, the range with both of its bounds as the messages write them,
// and each refusal's words.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "numbertext.h"
#include "voltagetext.h"

namespace seriove {

// GoogleTest finds this printer by argument-dependent lookup, so it stands in the namespace of
// Decimal and not in the unnamed one below. It writes the digits as an integer with a power of
// ten: {true, "125", -3} prints as -125e-3.
void PrintTo(const Decimal& d, std::ostream* out) { *out << (d.negative ? "-" : "") << d.digits << "e" << d.exponent; }

namespace {

using namespace std::string_literals;

// The expected form has no zeros at either end of its digits, and the exponent belongs to the last
// digit kept. "-12.50e-2" has the digits 1250 and the exponent -2 - 2 = -4; dropping the final
// zero gives 125 and -3. A zero has no digits and the exponent 0 but keeps its sign, and an
// exponent too long to hold stops at 10^15.
TEST(ReadDecimal, KeepsEveryDigitOfTheTextExactly) {
  const struct {
    std::string text;
    // The one decimal separator taken for this text: "3,3" is a number with ',' and refused with
    // '.'.
    char separator;
    // Empty when the text must be refused as no number.
    std::optional<Decimal> expected;
  } cases[] = {
      {"3.3", '.', Decimal{false, "33", -1}},
      {"3,3", ',', Decimal{false, "33", -1}},
      {"0.0033", '.', Decimal{false, "33", -4}},  // leading zeros after the separator
      {"000.00100", '.', Decimal{false, "1", -3}},
      {"33e-1", '.', Decimal{false, "33", -1}},    // a negative exponent
      {"0.33E+1", '.', Decimal{false, "33", -1}},
      {"4700", '.', Decimal{false, "47", 2}},
      {"  -12.50e-2 ", '.', Decimal{true, "125", -3}},
      {"+.5", '.', Decimal{false, "5", -1}},
      {"5.", '.', Decimal{false, "5", 0}},
      {"1e", '.', Decimal{false, "1", 0}},        // the reader takes an empty exponent
      {".", '.', Decimal{false, "", 0}},
      {"-0.000", '.', Decimal{true, "", 0}},
      {"3.3\0" "abc"s, '.', Decimal{false, "33", -1}},  // a NUL ends the text
      // What the extended reader refuses for its range alone.
      {"3.3" + std::string(5000, '0'), '.', Decimal{false, "33", -1}},
      {"1" + std::string(5000, '0'), '.', Decimal{false, "1", 5000}},
      {"0." + std::string(6000, '0') + "7", '.', Decimal{false, "7", -6001}},
      {"1." + std::string(4999, '3'), '.', Decimal{false, "1" + std::string(4999, '3'), -4999}},
      {"1e999999", '.', Decimal{false, "1", 999999}},
      {"25e-0000999999", '.', Decimal{false, "25", -999999}},
      {"1e99999999999999999999999", '.', Decimal{false, "1", 1'000'000'000'000'000}},
      // Not numbers.
      {"", '.', std::nullopt},
      {" ", '.', std::nullopt},
      {"e5", '.', std::nullopt},
      {"-", '.', std::nullopt},
      {"1e5x", '.', std::nullopt},
      {"3,3", '.', std::nullopt},
      {"1.2.3", '.', std::nullopt},
      {"1 2", '.', std::nullopt},
      {"\t1", '.', std::nullopt},
      {"1e+-5", '.', std::nullopt},
  };
  for (const auto& c : cases) {
    // Some texts run to thousands of digits, so a failure prints their first 40 characters only.
    EXPECT_EQ(ReadDecimal(c.text, c.separator), c.expected) << ::testing::PrintToString(c.text.substr(0, 40));
  }
}

// Ties the two readers together in one direction: a text that ReadNumberText takes must not be
// refused by ReadDecimal. The reverse does not hold, since ReadDecimal also takes values outside
// the other reader's range.
TEST(ReadDecimal, TakesEveryTextTheNumberReaderTakes) {
  for (const std::string text : {"1", "-2.5e-3", "  7  ", "1e4931", "0.1e-4999", "1e0000000000000000003", ".e",
                                 "12345678901234567890123", "0.000001e-4990", "+0"}) {
    // A text the number reader refuses would show nothing about the rule, so the test stops there.
    ASSERT_TRUE(ReadNumberText(text, '.').has_value()) << text;
    EXPECT_TRUE(ReadDecimal(text, '.').has_value()) << text;
  }
}

// Shared by the voltage and the total tests. The tail is what follows the echoed text in the
// message, from the closing quote on.
struct RangeCase {
  std::string text;
  // Empty when the text is taken.
  std::string tail;
};

// Zero, negative values and a negative zero get this message too, not only values that are too
// large.
const std::string Above = "' is out of range: a voltage is above 0 and at most 3.4028235E38";
// For values above 0 but under the lower bound, such as 9.99e-5000.
const std::string Below = "' is out of range: a voltage is at least 1E-4999 and at most 3.4028235E38";

// The comparison is on decimal digits, not on a rounded binary value.
// 340282350000000000000000000000000000000 equals the upper bound and is taken, while the same
// number with .000000001 added is refused, a difference that a double would lose.
TEST(ReadVoltage, TakesBothBoundsAsWrittenAndTellsWhyOthersAreRefused) {
  const RangeCase cases[] = {
      {"3.4028235E38", ""},  // the bound the message writes
      {"340282350000000000000000000000000000000", ""},
      {"340282346638528859811704183484516925440", ""},  // the largest single itself
      {"340282350000000000000000000000000000000.000000001", Above},
      {"3.40282351E38", Above},
      {"1e39", Above},
      {"1e999", Above},
      {"1e999999", Above},
      {"0", Above},
      {"-1", Above},
      {"-0", Above},
      {"1E-4999", ""},
      {"0." + std::string(4998, '0') + "1", ""},
      {"0." + std::string(4998, '0') + "09", Below},
      {"9.99e-5000", Below},
      {"1e-999999", Below},
      {"0." + std::string(30000, '0') + "1", Below},
      {"3." + std::string(6000, '3'), ""},  // digits are not limited
      {"3.3" + std::string(5000, '0'), ""},
      {"abc", "' is not a valid floating point value"},
      {"1e", ""},
      {"4k7", "' is not a voltage: a letter names ohms, volts are written without one"},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const DecimalReading reading = ReadVoltage(c.text, '.');
    // A reading has either a value or a tail that tells the refusal, not both.
    EXPECT_EQ(reading.value.has_value(), c.tail.empty());
    EXPECT_EQ(reading.tail, c.tail);
    if (!c.tail.empty()) {
      // The message echoes the whole text, even one of 30000 digits; nothing is shortened at this
      // stage.
      EXPECT_EQ(reading.Message(c.text), "'" + c.text + c.tail);
    }
  }
  // All 6001 digits must come back, so a reading that rounds would fail here.
  EXPECT_EQ(ReadVoltage("3." + std::string(6000, '3'), '.').value->digits, "3" + std::string(6000, '3'));
}

// The letter is applied before the range is checked. A 1 in the 5000th decimal place is 1e-5000
// and too small, but with k it is 1e-4997 and taken. At the upper end, a last digit raised by one
// before the k is enough for a refusal.
TEST(ReadTotal, TakesTheSameRangeAfterItsLetter) {
  const std::string above = "' is out of range: a total is above 0 and at most 3.4028235E38";
  const std::string below = "' is out of range: a total is at least 1E-4999 and at most 3.4028235E38";
  const RangeCase cases[] = {
      {"3.4028235E38", ""},
      {"340282350000000000000000000000000000k", ""},
      {"340282350000000000000000000000000001k", above},
      {"340282350000000000000000000000000M", ""},
      {"1e-4999", ""},
      {"1e-5000", below},
      {"0." + std::string(4999, '0') + "1", below},
      {"0." + std::string(4999, '0') + "1k", ""},  // a kilo-ohm brings it inside
      {"-1k", above},
      {"4m7", "' has a lowercase m, which may mean milli or mega"},
      {"ten", "' is not a valid floating point value"},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.text);
    const DecimalReading reading = ReadTotal(c.text, '.');
    EXPECT_EQ(reading.value.has_value(), c.tail.empty());
    // Compares only as much of the tail as the table gives, so an entry may hold just the start of
    // a longer message.
    EXPECT_EQ(reading.tail.substr(0, c.tail.size()), c.tail);
  }
}

}  // namespace
}  // namespace seriove
