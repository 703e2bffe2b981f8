// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "errors.h"
#include "letternotation.h"
#include "numbertext.h"
#include "target.h"

namespace seriove {
namespace {

using namespace std::string_literals;

// Checks how ReadLetterNotation sorts a text: a letter value with its number and unit index, a
// refusal with its kind and message, or a plain text handed on as the very same bytes. Read only
// forwards to it with the caller's scratch string. The number it returns is a view into the text
// or into that scratch, so both must outlive the reading. The later tests pass number and unit on
// to TargetFromText and compare the result with that of the number typed plainly.
LetterReading Read(std::string_view text, char separator, std::string& scratch) {
  return ReadLetterNotation(text, separator, scratch);
}

// The number keeps what was typed: a plus sign and leading zeros stay, and no zero is put before a
// bare separator, so R47 gives .47 and not 0.47. Only the letter is replaced, by the separator
// passed in: 4k7 becomes 4.7 or 4,7. Outer spaces fall away.
TEST(LetterNotation, ReadsTheLetterAsTheUnitAndTheNumberAroundIt) {
  // The text is a std::string so that the entries with the s suffix keep their NUL and the
  // characters behind it. A const char* would end at the NUL, and those cases would test no more
  // than 4k7 and 1k.
  const struct { std::string text; char separator; std::string number; std::uint8_t unit; } cases[] = {
      // In place of the separator: the same in every locale.
      {"4k7", '.', "4.7", 1},
      {"4k7", ',', "4,7", 1},
      {"2M2", '.', "2.2", 2},
      {"R47", '.', ".47", 0},
      {"r47", ',', ",47", 0},
      {"4R7", '.', "4.7", 0},
      {"0R1", '.', "0.1", 0},
      {"1K5", '.', "1.5", 1},
      {"k47", '.', ".47", 1},
      {"-4k7", '.', "-4.7", 1},
      {"+2M2", ',', "+2,2", 2},
      {"  4k7  ", '.', "4.7", 1},
      {"10k000", '.', "10.000", 1},
      // After a plain number, in the locale's separator.
      {"470R", '.', "470", 0},
      {"4.7k", '.', "4.7", 1},
      {"4,7k", ',', "4,7", 1},
      {"10M", '.', "10", 2},
      {"100k", ',', "100", 1},
      {"4K", '.', "4", 1},
      {".5k", '.', ".5", 1},
      {"-1.5M", '.', "-1.5", 2},
      {" 470r ", '.', "470", 0},
      {"00001k", '.', "00001", 1},
      // The number reader stops at a NUL, and so does this one.
      {"4k7\0junk"s, '.', "4.7", 1},
      {"1k\0m"s, '.', "1", 1},
  };
  for (const auto& c : cases) {
    // Declared before the reading and alive until the checks are done, because got.number may be a
    // view into it.
    std::string scratch;
    const LetterReading got = Read(c.text, c.separator, scratch);
    EXPECT_EQ(got.status, LetterStatus::Letter) << c.text;
    EXPECT_EQ(got.number, c.number) << c.text;
    // Widened to int so that a failure shows plain numbers; a std::uint8_t is a character type to
    // a stream.
    EXPECT_EQ(int{got.unitIndex}, int{c.unit}) << c.text;
    EXPECT_EQ(got.refusal, LetterRefusal::None) << c.text;
  }
}

TEST(LetterNotation, TakesANumberAfterWhichTheLetterStandsFromTheTextItself) {
  // No copy for 470R and 4.7k: the number is a view of the text.
  std::string scratch = "untouched";
  const std::string text = " -4.7k";
  const LetterReading got = Read(text, '.', scratch);
  ASSERT_EQ(got.status, LetterStatus::Letter);
  // Comparing addresses proves that nothing was copied. The view starts at index 1, on the minus
  // sign, since the leading space is skipped.
  EXPECT_EQ(got.number.data(), text.data() + 1);
  EXPECT_EQ(scratch, "untouched");
}

// Several faults can meet in one text, and the cases fix which is reported: 1mk counts as a
// lowercase m, not as two letters; 1ke as an exponent with a letter; 4k7G as two letters, not as
// an unknown one; 4.7.k as a separator at the letter, not as a bad number. Next to the letter,
// point and comma both count, whichever is the separator: 4k,7 is refused with '.' too.
TEST(LetterNotation, RefusesWhatWouldBeAGuessNamingTheValueAndTheLetters) {
  // Ends the message of each refusal in the table but BadNumber, which uses the number reader's
  // own wording without the list of letters.
  const std::string letters = "; the letters are R or r for ohm, k or K for kilo-ohm, M for mega-ohm";
  const struct { std::string text; char separator; LetterRefusal refusal; std::string message; } cases[] = {
      {"4m7", '.', LetterRefusal::LowercaseM, "'4m7' has a lowercase m, which may mean milli or mega" + letters},
      {"10m", '.', LetterRefusal::LowercaseM, "'10m' has a lowercase m, which may mean milli or mega" + letters},
      {"m", '.', LetterRefusal::LowercaseM, "'m' has a lowercase m, which may mean milli or mega" + letters},
      {"1mk", '.', LetterRefusal::LowercaseM, "'1mk' has a lowercase m, which may mean milli or mega" + letters},
      {"4k7k", '.', LetterRefusal::TwoLetters, "'4k7k' has more than one letter" + letters},
      {"1kR", '.', LetterRefusal::TwoLetters, "'1kR' has more than one letter" + letters},
      {"4k7G", '.', LetterRefusal::TwoLetters, "'4k7G' has more than one letter" + letters},
      {"10kx", '.', LetterRefusal::TwoLetters, "'10kx' has more than one letter" + letters},
      {"1G", '.', LetterRefusal::UnknownLetter, "'1G' has the unknown letter G" + letters},
      {"4u7", ',', LetterRefusal::UnknownLetter, "'4u7' has the unknown letter u" + letters},
      {"2.2n", '.', LetterRefusal::UnknownLetter, "'2.2n' has the unknown letter n" + letters},
      {"1e3k", '.', LetterRefusal::WithExponent, "'1e3k' has both an exponent and a letter" + letters},
      {"4k7E2", '.', LetterRefusal::WithExponent, "'4k7E2' has both an exponent and a letter" + letters},
      {"1ke", '.', LetterRefusal::WithExponent, "'1ke' has both an exponent and a letter" + letters},
      {"k", '.', LetterRefusal::LoneLetter, "'k' is a letter without a number" + letters},
      {" -R ", '.', LetterRefusal::LoneLetter, "' -R ' is a letter without a number" + letters},
      {"M", ',', LetterRefusal::LoneLetter, "'M' is a letter without a number" + letters},
      {"4.k", '.', LetterRefusal::SeparatorAtLetter, "'4.k' has a decimal separator next to its letter" + letters},
      {"4.7.k", '.', LetterRefusal::SeparatorAtLetter, "'4.7.k' has a decimal separator next to its letter" + letters},
      {"4k.7", '.', LetterRefusal::SeparatorAtLetter, "'4k.7' has a decimal separator next to its letter" + letters},
      {"4k,7", '.', LetterRefusal::SeparatorAtLetter, "'4k,7' has a decimal separator next to its letter" + letters},
      {"4,k", ',', LetterRefusal::SeparatorAtLetter, "'4,k' has a decimal separator next to its letter" + letters},
      {"4k7.1", '.', LetterRefusal::SeparatorAndLetter,
       "'4k7.1' has a decimal separator besides the letter that stands in its place" + letters},
      {"4.7k7", '.', LetterRefusal::SeparatorAndLetter,
       "'4.7k7' has a decimal separator besides the letter that stands in its place" + letters},
      {"1,5k", '.', LetterRefusal::BadNumber, "'1,5k' is not a valid floating point value"},
      {"1.5k", ',', LetterRefusal::BadNumber, "'1.5k' is not a valid floating point value"},
      {"4.7.1k", '.', LetterRefusal::BadNumber, "'4.7.1k' is not a valid floating point value"},
      // The message quotes the whole text, as the number reader's does.
      {"4m7\0x"s, '.', LetterRefusal::LowercaseM, "'4m7\0x' has a lowercase m, which may mean milli or mega"s + letters},
  };
  for (const auto& c : cases) {
    std::string scratch;
    const LetterReading got = Read(c.text, c.separator, scratch);
    EXPECT_EQ(got.status, LetterStatus::Refused) << c.text;
    EXPECT_EQ(got.refusal, c.refusal) << c.text;
    EXPECT_EQ(LetterRefusalMessage(c.text, got), c.message) << c.text;
    // With its full stop, as a value's message ends.
    EXPECT_TRUE(ErrorBoxNeedsFullStop(LetterRefusalMessage(c.text, got))) << c.text;
  }
}

// Texts without letter notation go on to the number reader untouched: the
// very bytes passed, whatever the reader then says about them.
TEST(LetterNotation, HandsPlainTextsOnUntouched) {
  // Near misses of the refusals above: 1e3k is refused, but 1e5x and 1e5G are plain. Spaces
  // inside, tabs and a sign after the letter also make a text plain, and in 4\0k7 the letter
  // stands behind the NUL, where it no longer counts.
  const std::string texts[] = {
      "4.7", "4,7", "", " ", "1e5", "-3E-2", "+.5", "  12  ", ".", "abc", "1e5x", "x", "x5", "Inf", "nan",
      "max", "kk", "kabc", "0x1F", "4.7 k", "4 k7", "k 1", "4k7\t", "\t4k7", "4kΩ", "- 4k7", "4k-7", "1e5G",
      "\033[2J", "%s%n", "E", "e5", ".k", "4\0k7"s, "4.7\0junk"s};
  for (const std::string& text : texts) {
    // Being plain must not depend on the separator: 4,7 is handed on even when the separator is a
    // point, and refusing it is left to the number reader.
    for (const char separator : {'.', ','}) {
      std::string scratch = "untouched";
      const LetterReading got = Read(text, separator, scratch);
      EXPECT_EQ(got.status, LetterStatus::Plain) << text;
      // Address and length together show that the view covers the caller's own bytes; a copy with
      // equal characters would fail here.
      EXPECT_EQ(got.number.data(), text.data()) << text;
      EXPECT_EQ(got.number.size(), text.size()) << text;
      EXPECT_EQ(scratch, "untouched") << text;
    }
  }
}

std::optional<float> Target(std::string_view text, std::uint8_t unit, char separator) {
  // An exception becomes an empty result, so two texts can be compared even when TargetFromText
  // refuses both.
  try {
    return TargetFromText(text, unit, separator);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

// The letter forms give the very target of their number typed in the
// letter's unit, for random digits on both sides of the letter, every
// letter, both separators, sums far beyond the single range included.
TEST(LetterNotation, GivesTheTargetOfItsNumberInTheLettersUnit) {
  std::mt19937 random(15);
  // Both ends are included, so a side of the letter may have no digits at all, and one number in
  // four gets a minus sign.
  std::uniform_int_distribution<int> length(0, 12), digit(0, 9), letterPick(0, 4), sign(0, 3);
  const auto digits = [&](int n) {
    std::string text;
    for (int k = 0; k < n; ++k) text += static_cast<char>('0' + digit(random));
    return text;
  };
  // Runs parallel to units: pick indexes both, so a letter added here needs its unit at the same
  // place there. Pick 3, for example, is K with unit 1.
  constexpr char letters[] = {'R', 'r', 'k', 'K', 'M'};
  constexpr std::uint8_t units[] = {0, 0, 1, 1, 2};
  int compared = 0;
  for (int k = 0; k < 20000; ++k) {
    const char separator = k % 2 == 0 ? '.' : ',';
    const int pick = letterPick(random);
    const std::string whole = digits(length(random)), fraction = digits(length(random));
    // With no digits on either side only the letter would be left, which is refused as a lone
    // letter.
    if (whole.empty() && fraction.empty()) continue;
    const std::string signText = sign(random) == 0 ? "-" : "";
    const std::string letter(1, letters[pick]);
    // For 4, k and 7 with a point this gives 4.7, and the two forms below are 4k7 and 4.7k.
    // Without a fraction the separator is dropped too.
    const std::string plain = signText + whole + (fraction.empty() ? "" : separator + fraction);
    // In place of the separator, and after the plain number.
    const std::string infix = signText + whole + letter + fraction;
    std::vector<std::string> forms = {infix};
    // Without a fraction this form would be the same text as the infix one, such as 470R.
    if (!whole.empty() && !fraction.empty()) forms.push_back(plain + letter);
    for (const std::string& form : forms) {
      std::string scratch;
      const LetterReading got = Read(form, separator, scratch);
      ASSERT_EQ(got.status, LetterStatus::Letter) << form;
      ASSERT_EQ(int{got.unitIndex}, int{units[pick]}) << form;
      const std::optional<float> fromLetter = Target(got.number, got.unitIndex, separator);
      const std::optional<float> fromPlain = Target(plain, units[pick], separator);
      // Either both texts give a target or neither does; the values are compared only when there
      // are some.
      ASSERT_EQ(fromLetter.has_value(), fromPlain.has_value()) << form;
      if (fromLetter) {
        // Minus zero equals zero under ==, so the sign needs its own check for texts such as -0k0.
        EXPECT_EQ(std::signbit(*fromLetter), std::signbit(*fromPlain)) << form;
        EXPECT_EQ(*fromLetter, *fromPlain) << form << " against " << plain;
        ++compared;
      }
    }
  }
  // Guards against a loop that passes because it compares next to nothing. With at most two forms
  // a round, 40000 is the ceiling.
  EXPECT_GT(compared, 20000);
}

TEST(LetterNotation, ReadsTheExamplesAsTheirNumbersInTheirUnits) {
  const struct { std::string letterForm; std::string plain; std::uint8_t unit; } cases[] = {
      {"4k7", "4.7", 1}, {"470R", "470", 0}, {"R47", "0.47", 0}, {"2M2", "2.2", 2},
      {"4.7k", "4.7", 1}, {"10M", "10", 2},  {"100k", "100", 1}, {"0R1", "0.1", 0},
      {"1K5", "1.5", 1}, {"4R7", "4.7", 0}};
  for (const auto& c : cases) {
    std::string scratch;
    const LetterReading got = Read(c.letterForm, '.', scratch);
    ASSERT_EQ(got.status, LetterStatus::Letter) << c.letterForm;
    EXPECT_EQ(int{got.unitIndex}, int{c.unit}) << c.letterForm;
    // The texts may differ, .47 from R47 against 0.47, so it is the targets that must agree.
    EXPECT_EQ(TargetFromText(got.number, got.unitIndex, '.'), TargetFromText(c.plain, c.unit, '.')) << c.letterForm;
  }
}

TEST(LetterNotation, ReusesItsScratchFromValueToValue) {
  std::string scratch;
  const LetterReading first = Read("4k7", '.', scratch);
  // Checked before the second reading, which overwrites the scratch that this view points into.
  EXPECT_EQ(first.number, "4.7");
  const LetterReading second = Read("12R5", '.', scratch);
  EXPECT_EQ(second.number, "12.5");
  // Asks for the scratch's address only after the reading, so the check also holds if the string
  // had to grow and move.
  EXPECT_EQ(second.number.data(), scratch.data());
}

}  // namespace
}  // namespace seriove
