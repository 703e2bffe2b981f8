// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "errors.h"
#include "numbertext.h"
#include "target.h"

namespace seriove {
namespace {

using namespace std::string_literals;

// Checks how a typed text and a unit become the float that is searched for, and how failures and
// results are worded. TargetFromText reports a failure by throwing, ReadTarget by a code in its
// result, and the last test runs both on the same texts to hold them together. ApplyScale is the
// step between the two narrowings to float, so it is also tested alone with values near the
// rounding and overflow limits. Most tests walk a table of inputs and expected outputs.
TEST(ErrorBoxText, AddsAFullStopOnlyAfterACodeAbove46) {
  // Just the last byte decides, read as unsigned: 0xff and the tail of a two-byte character count
  // as above 46. An empty message has no last byte and stays empty.
  const struct {
    std::string message;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"Floating point overflow", "Floating point overflow."},
      {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value."},
      {"ends in a full stop.", "ends in a full stop."},
      {"digit 7", "digit 7."},
      {"colon:", "colon:."},
      {"question?", "question?."},
      {"slash/", "slash/."},  // 47, the first code that gets one
      {"hyphen-", "hyphen-"},  // 45
      {"comma,", "comma,"},
      {"bang!", "bang!"},
      {"quote'", "quote'"},
      {"paren)", "paren)"},
      {"space ", "space "},
      {"tab\t", "tab\t"},
      {"nul\0"s, "nul\0"s},
      {"tilde~", "tilde~."},
      {"z\x7f", "z\x7f."},
      {"Chyba \xc3\xa9", "Chyba \xc3\xa9."},  // a two-byte character
      {"\xff", "\xff."},
      {".", "."},
      {"/", "/."},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(ErrorKinds, CarryTheirNamesAndMessages) {
  EXPECT_STREQ(EOverflow().KindName(), "EOverflow");
  EXPECT_EQ(EOverflow().Message(), "Floating point overflow");
  EXPECT_STREQ(EOutOfMemory().KindName(), "EOutOfMemory");
  EXPECT_EQ(EOutOfMemory().Message(), "Out of memory");
  const EConvertError convert("x");
  // Asking through the base reference shows that the kind name is found by the object's real type,
  // which handlers that catch Exception depend on.
  const Exception& base = convert;
  EXPECT_STREQ(base.KindName(), "EConvertError");
  EXPECT_STREQ(base.what(), "x");
}

// The searched target for a text and a unit, or the name of the error kind.
std::string Outcome(std::string_view text, std::uint8_t scale, char separator) {
  try {
    const float target = TargetFromText(text, scale, separator);
    char buffer[48];
    // Nine significant digits tell any two different floats apart, so comparing texts is as strict
    // as comparing values, and the sign of -0 is kept.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(target));
    return buffer;
  } catch (const Exception& e) {
    return e.KindName();
  }
}

TEST(TargetFromText, ScalesTheNarrowedValueAndNarrowsAgain) {
  // Scales 0, 1 and 2 multiply by 1, 1000 and 1000000. 1E-45 shows the order of steps: it first
  // narrows to the smallest float, 1.40129846e-45, and is then scaled to 1.40129846e-42, not to
  // the float nearest 1e-42.
  const struct {
    const char* text;
    std::uint8_t scale;
    char separator;
    const char* outcome;
  } cases[] = {
      {"4.7", 0, '.', "4.69999981"},
      {"4.7", 1, '.', "4700"},  // exact: the product of the narrowed 4.7 rounds to 4700
      {"4,7", 1, ',', "4700"},
      {"4.7", 2, '.', "4700000"},
      {"4.7", 1, ',', "EConvertError"},
      {"abc", 1, '.', "EConvertError"},
      {"3.4028235E38", 0, '.', "3.40282347e+38"},
      {"3.4028236E38", 0, '.', "EOverflow"},
      {"3.5E35", 0, '.', "3.49999995e+35"},
      {"3.5E35", 1, '.', "EOverflow"},  // passes the first narrowing, not the second
      {"3.5E32", 1, '.', "3.49999995e+35"},
      {"3.5E32", 2, '.', "EOverflow"},
      {"1E-45", 1, '.', "1.40129846e-42"},
      {"-0", 2, '.', "-0"},
      {"12", 7, '.', "12"},  // any other index leaves the value alone
  };
  for (const auto& c : cases)
    EXPECT_EQ(Outcome(c.text, c.scale, c.separator), c.outcome)
        << c.text << " scale " << int{c.scale} << " separator " << c.separator;
}

TEST(ApplyScale, MultipliesExactlyBeforeTheOneRounding) {
  // Times 1000 this is about 4699.99981. Floats near 4700 are about 0.00049 apart, so the nearest
  // one is 4700 itself.
  const float narrowed = 4.69999980926513671875f;
  EXPECT_EQ(ApplyScale(narrowed, 0), narrowed);
  EXPECT_EQ(ApplyScale(narrowed, 1), 4700.0f);
  // 0.1f times 1000 is 100.0000014901161..., exact in extended and rounded
  // once to 100.
  EXPECT_EQ(ApplyScale(0.1f, 1), 100.0f);
  // Near the upper limit but still finite. A float times 1000 fits a double exactly, so the
  // expected value is also rounded just once.
  EXPECT_EQ(ApplyScale(std::numeric_limits<float>::max() / 1000.0f, 1),
            static_cast<float>(static_cast<double>(std::numeric_limits<float>::max() / 1000.0f) * 1000.0));
  EXPECT_THROW((void)ApplyScale(std::numeric_limits<float>::max(), 1), EOverflow);
  EXPECT_THROW((void)ApplyScale(-3.5e35f, 1), EOverflow);
  EXPECT_THROW((void)ApplyScale(3.5e32f, 2), EOverflow);
  // -0.0f equals 0.0f in a comparison, so the sign has to be asked for directly.
  EXPECT_TRUE(std::signbit(ApplyScale(-0.0f, 1)));
}

TEST(ResultCaptions, PrefixTheThreeResultTexts) {
  // 99999992 is written in full, while 100000000 turns into 1E8. The separator replaces the
  // decimal point in the numbers and leaves the rest of the caption alone.
  const struct {
    PairResult result;
    char separator;
    std::array<std::string, 3> captions;
  } cases[] = {
      {{4600.0f, 100.0f, 0.0f}, '.', {"R1 = 4600", "R2 = 100", "Chyba abs(R-(R1+R2)) = 0"}},
      {{980000000.0f, 980000000.0f, 2147483648.0f},
       ',',
       {"R1 = 9,8E8", "R2 = 9,8E8", "Chyba abs(R-(R1+R2)) = 2,1474836E9"}},
      {{980000000.0f, 100000000.0f, 12345678.0f},
       '.',
       {"R1 = 9.8E8", "R2 = 1E8", "Chyba abs(R-(R1+R2)) = 12345678"}},
      {{0.0f, 1.0f, 99999992.0f}, ',', {"R1 = 0", "R2 = 1", "Chyba abs(R-(R1+R2)) = 99999992"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ResultCaptions(c.result, c.separator), c.captions);
}

// The tool's path without exceptions must answer and fail exactly where
// the window's path does, with the same message and the same target.
TEST(ReadTarget, AgreesWithTargetFromTextOnEveryKindOfText) {
  // The s suffix keeps the characters after the embedded NUL, where a plain literal would end the
  // string.
  std::vector<std::string> texts = {"4.7", "4,7", "", " ", "abc", "1e39", "3.4028235e38", "3.4028236e38",
                                    "1e-50", "-0", "  12  ", "1e4000", "1" + std::string(5000, '0'),
                                    "0.1e-4999", ".5", "5.", "-", "+.", "1e", "1e+", "\t5", "1 2", "nul\0x"s,
                                    "340282350000000000000000000000000000000", "4.7E3", "0x10", "inf", "nan"};
  // These fit a float as typed, so any overflow comes from the unit: 1e33 survives 1000 but not
  // 1000000.
  for (const std::string unitText : {"1e33", "3.4e35", "3.4e32", "0.0047"}) texts.push_back(unitText);
  for (const std::string& text : texts) {
    for (const char separator : {'.', ','}) {
      for (std::uint8_t unit = 0; unit < 3; ++unit) {
        // Called outside the try block, so an exception from this path would fail the test and not
        // pass for the other path's.
        const TargetReading reading = ReadTarget(text, unit, separator);
        try {
          const float target = TargetFromText(text, unit, separator);
          EXPECT_EQ(reading.failure, TargetFailure::None) << text;
          // Comparing bits also tells -0 from 0.
          EXPECT_EQ(std::bit_cast<std::uint32_t>(reading.target), std::bit_cast<std::uint32_t>(target)) << text;
        } catch (const EConvertError& e) {
          EXPECT_EQ(reading.failure, TargetFailure::NotAFloat) << text;
          EXPECT_EQ(e.Message(), "'" + text + std::string(NotAFloatTail)) << text;
        } catch (const EOverflow&) {
          EXPECT_EQ(reading.failure, TargetFailure::Overflow) << text << " unit " << int{unit};
        }
      }
    }
  }
}

}  // namespace
}  // namespace seriove
