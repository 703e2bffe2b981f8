// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "builtmodel.h"
#include "candidatereference.h"
#include "errors.h"
#include "numbertext.h"
#include "pairmodel.h"
#include "target.h"
#include "toolstreams.h"

namespace seriove::cli {
namespace {

// Runs ToolAnswerer over in-memory streams and compares what it writes, byte for byte, with lines
// written out by hand or built from the library's own answer. AnswerAll takes one answerer from
// its header through a list of values and hands back both streams' texts with the result for each
// value. WindowLine and ExpectedRow build the expected lines from the same shared model, so a
// difference points at the answerer and not at the pair search. Both let exceptions through, so
// tests that mix in refused values catch them and send on only what was answered.
const PairModel& Model() { return seriove::BuiltModel(); }

// A stream whose text can be looked at once it is closed.
class MemoryStream {
 public:
  // Fields initialise in the order they are declared, so data_ and size_ already hold null and
  // zero when open_memstream gets their addresses; stream_ has to stay last.
  MemoryStream() : stream_(::open_memstream(&data_, &size_)) {}
  // The buffer belongs to the caller, and fclose may still flush into it, so it is freed only
  // after the close.
  ~MemoryStream() {
    Close();
    std::free(data_);
  }
  // A copy would close and free the same things twice, and the open stream holds the addresses of
  // this very object's fields.
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  [[nodiscard]] std::FILE* Stream() const { return stream_; }
  // The pointer and the size are settled only by a flush or a close, so reading ends the stream:
  // Stream() returns null from then on. The length comes from size_, which keeps NUL bytes in the
  // text.
  std::string Text() {
    Close();
    return {data_, size_};
  }

 private:
  // Clearing the pointer lets the destructor follow Text() without a second fclose.
  void Close() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
  }
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

// The window's captions for a text, joined as the default output joins them.
std::string WindowLine(std::string_view text, std::uint8_t unit, char separator) {
  const auto captions = ResultCaptions(Model().FindPair(TargetFromText(text, unit, separator)), separator);
  return captions[0] + "  " + captions[1] + "  " + captions[2] + "\n";
}

std::string Exact(float value) {
  // The longest text tested here is the negative float maximum, 39 digits and a sign, which fits.
  // The result becomes a string of its own before this room goes out of scope.
  std::array<char, 64> room;
  return std::string(ExactDecimal(value, room));
}

// The row for an answered text, from the library's own answer.
std::string ExpectedRow(std::string_view shown, std::string_view text, std::uint8_t unit) {
  const float target = TargetFromText(text, unit, '.');
  const PairResult r = Model().FindPair(target);
  // Fits only an answered value's first pair: the rank is fixed at 1 and the message column left
  // empty. The shown text is separate from the one read, because a row may echo a cleaned value.
  return std::string(shown) + "\t" + UnitNames[unit] + "\t1\t" + Exact(r.R1) + "\t" + Exact(r.R2) + "\t" +
         Exact(r.Error) + "\t\tseries\t" + seriove::testing::PercentText(target, r.Error) + "\n";
}

// Nine columns. A failed value's row keeps all eight tabs, with r1, r2, error, join and percent
// empty.
constexpr std::string_view Header = "value\tunit\trank\tr1\tr2\terror\tmessage\tjoin\tpercent\n";

struct Answered {
  std::string out;
  std::string errors;
  std::vector<bool> answered;
};

Answered AnswerAll(const std::vector<std::string>& texts, std::uint8_t unit, OutputForm form,
                   char separator = '.', ValuePlace::Kind kind = ValuePlace::Kind::Line, int top = 1) {
  MemoryStream out, errors;
  Answered result;
  {
    // The inner block ends the answerer's life before the texts are read, so that whatever it
    // writes as late as its destructor still finds both streams open.
    ToolAnswerer answerer({separator, unit, form, top}, nullptr, out.Stream(), errors.Stream());
    answerer.WriteHeader();
    std::uint64_t number = 0;
    // Places count from 1 and failures use up a number too: in "abc", "4.7", "" the refused values
    // are 1 and 3.
    for (const std::string& text : texts) result.answered.push_back(answerer.Answer(text, {kind, ++number}));
  }
  result.out = out.Text();
  result.errors = errors.Text();
  return result;
}

TEST(ToolAnswerer, WritesTheWindowsCaptionsForEveryKindOfValue) {
  std::vector<std::string> texts = {"4.7", "0", "-0", " 12 ", "+5", ".5", "1e3", "99999999", "123456789",
                                    "2147483647", "-98", "1E-45", "3.4028235E38", "1960000000", "18000001",
                                    "980000000", "0.5", "1.5", "2.5"};
  // A fixed seed repeats the same generator sequence on each run. The exponents spread the values
  // evenly by magnitude, from 0.01 to 10 to the 12th, instead of crowding them at the top.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> exponent(-2.0, 12.0);
  for (int k = 0; k < 300; ++k) texts.push_back(std::to_string(std::pow(10.0, exponent(random))));
  for (const char separator : {'.', ','}) {
    std::vector<std::string> localTexts = texts;
    if (separator == ',')
      for (std::string& t : localTexts)
        for (char& c : t) c = c == '.' ? ',' : c;
    for (std::uint8_t unit = 0; unit < 3; ++unit) {
      std::string expected;
      std::vector<std::string> answerable;
      for (const std::string& text : localTexts) {
        // If WindowLine throws, neither the line nor the text is added, which keeps the two lists
        // in step.
        try {
          expected += WindowLine(text, unit, separator);
          answerable.push_back(text);
        } catch (const Exception&) {
          // Too large for this unit: that case is the failure tests' business.
        }
      }
      // Guards against a filter that drops nearly everything: of the 319 texts at least 160 must
      // be left.
      ASSERT_GT(answerable.size(), localTexts.size() / 2);
      const Answered got = AnswerAll(answerable, unit, OutputForm::Captions, separator);
      EXPECT_EQ(got.out, expected) << "unit " << int{unit} << " separator " << separator;
      EXPECT_EQ(got.errors, "");
    }
  }
}

TEST(ToolAnswerer, WritesRowsWithExactWholeNumbers) {
  // The first three cases are one target, 4700 ohms, given in three units; r1 and r2 stay in ohms.
  // For the largest float the error equals the target, since subtracting 1960000000 is far below
  // the float spacing there.
  const struct { std::string text; std::uint8_t unit; std::string row; } cases[] = {
      {"4.7", 1, "4.7\tkOhm\t1\t4600\t100\t0\t\tseries\t0\n"},
      {"4700", 0, "4700\tOhm\t1\t4600\t100\t0\t\tseries\t0\n"},
      {"0.0047", 2, "0.0047\tMOhm\t1\t4600\t100\t0\t\tseries\t0\n"},
      {"1960000000", 0, "1960000000\tOhm\t1\t980000000\t980000000\t0\t\tseries\t0\n"},
      {"3.4028235E38", 0,
       "3.4028235E38\tOhm\t1\t980000000\t980000000\t340282346638528859811704183484516925440\t\tseries\t100\n"},
      {" 2 ", 0, " 2 \tOhm\t1\t1\t1\t0\t\tseries\t0\n"},
      // Echoes short and long: a long one is written apart from the rest.
      {std::string(63, ' ') + "2", 0, std::string(63, ' ') + "2\tOhm\t1\t1\t1\t0\t\tseries\t0\n"},
      {std::string(64, ' ') + "2", 0, std::string(64, ' ') + "2\tOhm\t1\t1\t1\t0\t\tseries\t0\n"},
      {std::string(5000, ' ') + "2", 0, std::string(5000, ' ') + "2\tOhm\t1\t1\t1\t0\t\tseries\t0\n"},
  };
  for (const auto& c : cases) {
    const Answered got = AnswerAll({c.text}, c.unit, OutputForm::Tsv);
    EXPECT_EQ(got.out, std::string(Header) + c.row) << c.text;
    EXPECT_EQ(got.errors, "");
  }
}

TEST(ToolAnswerer, AgreesBetweenRowsAndCaptions) {
  // The row's numbers are the captions' numbers, exactly, for every stock sum.
  std::vector<std::string> texts;
  // The steps of 7 and 11 take a sample of the sums. Adding 3 moves most targets off the sum
  // itself; near 1960000000 floats lie 128 apart, so there it is rounded away.
  for (int i = 1; i <= StockSize; i += 7)
    for (int j = 1; j <= StockSize; j += 11) texts.push_back(std::to_string(std::lround(Model().Sum(i, j)) + 3));
  const Answered rows = AnswerAll(texts, 0, OutputForm::Tsv);
  std::string expected(Header);
  for (const std::string& text : texts) {
    const PairResult result = Model().FindPair(TargetFromText(text, 0, '.'));
    // Reading the text back must give the very same float, so no digit may be lost or rounded.
    EXPECT_EQ(std::stod(Exact(result.R1)), result.R1);
    EXPECT_EQ(std::stod(Exact(result.Error)), result.Error);
    expected += ExpectedRow(text, text, 0);
  }
  EXPECT_EQ(rows.out, expected);
}

TEST(ToolAnswerer, ShowsControlCharactersOfTheValueAsQuestionMarks) {
  // An echoed value must not reach the terminal as an escape sequence. A
  // NUL ends the number for the reader, so what follows it is still part of
  // the value's text; in a row a tab becomes a space, in a message it stays.
  using namespace std::string_literals;
  // The s suffix keeps the literal's full length; a plain literal would end at its first NUL.
  const struct { std::string text; std::string inRow; } answered[] = {
      {"5\0\t1"s, "5? 1"},
      {"7\0a\nb\rc\t"s, "7?a?b?c "},
      {"12\0\x1b]0;X\x07\x7f"s, "12??]0;X??"},
  };
  for (const auto& c : answered) {
    const Answered got = AnswerAll({c.text}, 0, OutputForm::Tsv);
    EXPECT_EQ(got.out, std::string(Header) + ExpectedRow(c.inRow, c.text, 0)) << c.inRow;
    EXPECT_EQ(got.errors, "");
  }
  // A leading tab makes a number invalid although leading spaces do not. Bytes above 0x7f pass
  // unchanged, so a UTF-8 letter stays whole.
  const struct { std::string text; std::string inMessage; std::string inRow; } failed[] = {
      {"\t5", "\t5", " 5"},
      {"a\tb", "a\tb", "a b"},
      {"x\ny\rz", "x?y?z", "x?y?z"},
      {"\x1b]0;X\x07", "?]0;X?", "?]0;X?"},
      {"\x7f\x01\x1f é", "??? é", "??? é"},
      {std::string(64, 'x'), std::string(64, 'x'), std::string(64, 'x')},
      {std::string(65, 'x'), std::string(65, 'x'), std::string(65, 'x')},
      {std::string(5000, 'x') + "\x1b", std::string(5000, 'x') + "?", std::string(5000, 'x') + "?"},
  };
  for (const auto& c : failed) {
    const Answered captions = AnswerAll({c.text}, 0, OutputForm::Captions);
    EXPECT_EQ(captions.out, "");
    EXPECT_EQ(captions.errors, "seriove-calc: line 1: '" + c.inMessage + "' is not a valid floating point value.\n");
    const Answered rows = AnswerAll({c.text}, 0, OutputForm::Tsv);
    // The message inside a row follows the row's rule, tab to space, and lacks the program's name
    // that the error stream puts in front.
    EXPECT_EQ(rows.out, std::string(Header) + c.inRow + "\tOhm\t1\t\t\t\tline 1: '" + c.inRow +
                            "' is not a valid floating point value.\t\t\n");
    EXPECT_EQ(rows.errors, captions.errors);
  }
}

TEST(ToolAnswerer, ReportsFailuresWithTheirPlaceAndGoesOn) {
  // "1e39" is already beyond a float, while "3.5E35" fits until kOhm multiplies it by 1000 to
  // 3.5E38, above the limit of about 3.4028E38.
  const std::vector<std::string> texts = {"abc", "4.7", "", "1e39", "3.5E35", "2"};
  const struct { ValuePlace::Kind kind; std::string_view name; } places[] = {
      {ValuePlace::Kind::Line, "line "}, {ValuePlace::Kind::Argument, "argument "}};
  for (const auto& place : places) {
    const std::string p = std::string(place.name);
    const std::string messages[] = {p + "1: 'abc' is not a valid floating point value.",
                                    p + "3: '' is not a valid floating point value.",
                                    p + "4: Floating point overflow.", p + "5: Floating point overflow."};
    const Answered got = AnswerAll(texts, 1, OutputForm::Captions, '.', place.kind);
    EXPECT_EQ(got.answered, (std::vector<bool>{false, true, false, false, false, true}));
    EXPECT_EQ(got.out, WindowLine("4.7", 1, '.') + WindowLine("2", 1, '.'));
    std::string expectedErrors;
    for (const std::string& m : messages) expectedErrors += "seriove-calc: " + m + "\n";
    EXPECT_EQ(got.errors, expectedErrors);
    // One row for every value, in order; the failures carry their message.
    const Answered rows = AnswerAll(texts, 1, OutputForm::Tsv, '.', place.kind);
    EXPECT_EQ(rows.errors, expectedErrors);
    EXPECT_EQ(rows.out, std::string(Header) + "abc\tkOhm\t1\t\t\t\t" + messages[0] + "\t\t\n" +
                            ExpectedRow("4.7", "4.7", 1) + "\tkOhm\t1\t\t\t\t" + messages[1] + "\t\t\n" +
                            "1e39\tkOhm\t1\t\t\t\t" + messages[2] + "\t\t\n" + "3.5E35\tkOhm\t1\t\t\t\t" +
                            messages[3] + "\t\t\n" + ExpectedRow("2", "2", 1));
  }
}

TEST(ToolAnswerer, ReportsAValueThatCouldNotBeHeld) {
  for (const OutputForm form : {OutputForm::Captions, OutputForm::Tsv}) {
    MemoryStream out, errors;
    {
      // WriteHeader is not called, so the expected row stands alone. With no text to echo, its
      // value column is empty.
      ToolAnswerer answerer({'.', 0, form, 1}, nullptr, out.Stream(), errors.Stream());
      answerer.Unheld({ValuePlace::Kind::Line, 7});
    }
    EXPECT_EQ(errors.Text(), "seriove-calc: line 7: Out of memory.\n");
    EXPECT_EQ(out.Text(), form == OutputForm::Tsv ? "\tOhm\t1\t\t\t\tline 7: Out of memory.\t\t\n" : "");
  }
}

TEST(ToolAnswerer, NamesTheUnitAsTheWindowDoes) {
  for (std::uint8_t unit = 0; unit < 3; ++unit) {
    const Answered got = AnswerAll({"1", "x"}, unit, OutputForm::Tsv);
    // The leading newline ties the match to the start of a row; the header's own newline serves
    // the first one.
    EXPECT_NE(got.out.find(std::string("\n1\t") + UnitNames[unit] + "\t1\t"), std::string::npos) << got.out;
    EXPECT_NE(got.out.find(std::string("\nx\t") + UnitNames[unit] + "\t1\t"), std::string::npos) << got.out;
  }
}

TEST(ExactDecimal, WritesWholeNumbersInFull) {
  // 16777217 is 2^24 + 1, which a float cannot hold, so it becomes 16777216. 2^63 is one more than
  // a signed 64-bit integer can hold, and 1e20 is beyond an unsigned one. Negative zero loses its
  // sign.
  const struct { float value; std::string_view text; } cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f, "1"},
      {4600.0f, "4600"},
      {16777217.0f, "16777216"},
      {980000000.0f, "980000000"},
      {2147483648.0f, "2147483648"},
      {-98.0f, "-98"},
      {0x1p62f, "4611686018427387904"},
      {0x1p63f, "9223372036854775808"},
      {1e20f, "100000002004087734272"},
      {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440"},
      {-std::numeric_limits<float>::max(), "-340282346638528859811704183484516925440"},
      {0.5f, "0.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(Exact(c.value), c.text);
}

TEST(ToolAnswerer, WritesNumbersOfEveryLengthAsTheWindowAndTheRowsDo) {
  // Targets across the stock's reach and beyond it, so that the errors have
  // every number of digits from 1 to 10 and every stock value turns up.
  std::vector<std::string> texts;
  std::mt19937 random(8);
  std::uniform_real_distribution<double> exponent(0.0, 12.0);
  for (int k = 0; k < 4000; ++k) texts.push_back(std::to_string(std::llround(std::pow(10.0, exponent(random)))));
  // Twice a stock value is met exactly by that value paired with itself, which brings in parts the
  // random targets may miss.
  for (int i = 1; i <= StockSize; ++i) texts.push_back(std::to_string(std::lround(Model().Value(i) * 2)));
  for (const char* text : {"-5", "-0", "0", "-3000000000", "1e20", "nan"}) texts.push_back(text);
  std::set<std::size_t> errorLengths;
  std::set<float> stockSeen;
  std::string captions, rows(Header);
  std::vector<std::string> answerable;
  for (const std::string& text : texts) {
    try {
      // The calls that can throw come before the first append, so captions, rows and answerable
      // stay in step.
      const PairResult result = Model().FindPair(TargetFromText(text, 0, '.'));
      captions += WindowLine(text, 0, '.');
      rows += ExpectedRow(text, text, 0);
      errorLengths.insert(Exact(result.Error).size());
      stockSeen.insert(result.R1);
      stockSeen.insert(result.R2);
      answerable.push_back(text);
    } catch (const Exception&) {
    }
  }
  // These two checks are on the test's own input: without them a changed generator could quietly
  // narrow what is covered.
  for (std::size_t length = 1; length <= 10; ++length) EXPECT_EQ(errorLengths.count(length), 1u) << length;
  EXPECT_GE(stockSeen.size(), 180u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of thousands of lines.
  EXPECT_TRUE(AnswerAll(answerable, 0, OutputForm::Captions).out == captions);
  EXPECT_TRUE(AnswerAll(answerable, 0, OutputForm::Tsv).out == rows);
}

}  // namespace
}  // namespace seriove::cli
