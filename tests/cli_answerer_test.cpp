#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <bit>
#include <csignal>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "errors.h"
#include "numbertext.h"
#include "outputbuffer.h"
#include "builtmodel.h"
#include "pairmodel.h"
#include "resulttexts.h"
#include "target.h"
#include "valueanswerer.h"

namespace seriove::cli {
namespace {

const PairModel& Model() { return seriove::BuiltModel(); }

// An in-memory file standing in for standard output or standard error.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("seriove-calc-test", 0)) {}
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  [[nodiscard]] int Fd() const { return fd_; }
  [[nodiscard]] std::string Text() const {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t got = ::pread(fd_, buffer, sizeof buffer, at);
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
      at += got;
    }
    return text;
  }

 private:
  int fd_;
};

// The window's captions for a text, joined as the default output joins them.
std::string WindowLine(std::string_view text, std::uint8_t unit, char separator) {
  const auto captions = ResultCaptions(Model().FindPair(TargetFromText(text, unit, separator)), separator);
  return captions[0] + "  " + captions[1] + "  " + captions[2] + "\n";
}

struct Answered {
  std::string out;
  std::string errors;
  std::vector<bool> answered;
};

Answered AnswerAll(const std::vector<std::string>& texts, std::uint8_t unit, OutputForm form,
                   char separator = '.', bool numberLines = false) {
  MemoryFile out, errors;
  Answered result;
  {
    OutputBuffer outBuffer(out.Fd(), false), errorBuffer(errors.Fd(), true);
    ValueAnswerer answerer(Model(), separator, unit, form, outBuffer, errorBuffer);
    answerer.WriteHeader();
    std::uint64_t line = 0;
    for (const std::string& text : texts) result.answered.push_back(answerer.Answer(text, numberLines ? ++line : 0));
  }
  result.out = out.Text();
  result.errors = errors.Text();
  return result;
}

TEST(ValueAnswerer, WritesTheWindowsCaptionsForEveryKindOfValue) {
  std::vector<std::string> texts = {"4.7", "0", "-0", " 12 ", "+5", ".5", "1e3", "99999999", "123456789",
                                    "2147483647", "-98", "1E-45", "3.4028235E38", "1960000000", "18000001",
                                    "980000000", "0.5", "1.5", "2.5"};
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
        try {
          expected += WindowLine(text, unit, separator);
          answerable.push_back(text);
        } catch (const Exception&) {
          // Too large for this unit: that case is the failure tests' business.
        }
      }
      ASSERT_GT(answerable.size(), localTexts.size() / 2);
      const Answered got = AnswerAll(answerable, unit, OutputForm::Captions, separator);
      EXPECT_EQ(got.out, expected) << "unit " << int{unit} << " separator " << separator;
      EXPECT_EQ(got.errors, "");
    }
  }
}

TEST(ValueAnswerer, WritesRowsWithExactWholeNumbers) {
  const struct { std::string text; std::uint8_t unit; std::string row; } cases[] = {
      {"4.7", 1, "4.7\tkOhm\t4600\t100\t0\n"},
      {"4700", 0, "4700\tOhm\t4600\t100\t0\n"},
      {"0.0047", 2, "0.0047\tMOhm\t4600\t100\t0\n"},
      {"1960000000", 0, "1960000000\tOhm\t980000000\t980000000\t0\n"},
      {"3.4028235E38", 0, "3.4028235E38\tOhm\t980000000\t980000000\t340282346638528859811704183484516925440\n"},
      {" 2 ", 0, " 2 \tOhm\t1\t1\t0\n"},
  };
  for (const auto& c : cases) {
    const Answered got = AnswerAll({c.text}, c.unit, OutputForm::Tsv);
    EXPECT_EQ(got.out, "value\tunit\tr1\tr2\terror\n" + c.row) << c.text;
    EXPECT_EQ(got.errors, "");
  }
}

TEST(ValueAnswerer, AgreesBetweenRowsAndCaptions) {
  // The row's numbers are the captions' numbers, exactly, for every stock sum.
  std::vector<std::string> texts;
  for (int i = 1; i <= StockSize; i += 7)
    for (int j = 1; j <= StockSize; j += 11) texts.push_back(std::to_string(std::lround(Model().Sum(i, j)) + 3));
  const Answered rows = AnswerAll(texts, 0, OutputForm::Tsv);
  std::size_t at = rows.out.find('\n') + 1;
  for (const std::string& text : texts) {
    const PairResult result = Model().FindPair(TargetFromText(text, 0, '.'));
    const std::size_t end = rows.out.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    std::array<char, 64> a, b, c;
    EXPECT_EQ(rows.out.substr(at, end - at), text + "\tOhm\t" + std::string(ExactDecimal(result.R1, a)) + "\t" +
                                                 std::string(ExactDecimal(result.R2, b)) + "\t" +
                                                 std::string(ExactDecimal(result.Error, c)));
    EXPECT_EQ(std::stod(std::string(ExactDecimal(result.R1, a))), result.R1);
    at = end + 1;
  }
  EXPECT_EQ(at, rows.out.size());
}

TEST(ValueAnswerer, WritesTabsAndLineBreaksInsideTheValueAsSpaces) {
  // A NUL ends the number for the reader, so whatever follows it is still
  // part of the value's text, and the row must stay one row of five fields.
  using namespace std::string_literals;
  const struct { std::string text; std::string shown; } cases[] = {
      {"5\0\t1"s, "5\0 1"s},
      {"7\0a\nb\rc\t"s, "7\0a b c "s},
  };
  for (const auto& c : cases) {
    const PairResult result = Model().FindPair(TargetFromText(c.text, 0, '.'));
    std::array<char, 64> a, b, e;
    const std::string row = c.shown + "\tOhm\t" + std::string(ExactDecimal(result.R1, a)) + "\t" +
                            std::string(ExactDecimal(result.R2, b)) + "\t" +
                            std::string(ExactDecimal(result.Error, e)) + "\n";
    const Answered got = AnswerAll({c.text}, 0, OutputForm::Tsv);
    EXPECT_EQ(got.out, "value\tunit\tr1\tr2\terror\n" + row);
    EXPECT_EQ(got.errors, "");
  }
}

TEST(ValueAnswerer, EchoesAFailingTextExactlyInsideTheMessage) {
  const Answered got = AnswerAll({"\t5", "a\tb", "x\ny\rz"}, 0, OutputForm::Tsv);
  EXPECT_EQ(got.out, "value\tunit\tr1\tr2\terror\n");
  EXPECT_EQ(got.errors,
            "seriove-calc: '\t5' is not a valid floating point value.\n"
            "seriove-calc: 'a\tb' is not a valid floating point value.\n"
            "seriove-calc: 'x\ny\rz' is not a valid floating point value.\n");
}

TEST(ValueAnswerer, ReportsFailuresAsTheErrorBoxDoesAndGoesOn) {
  const std::vector<std::string> texts = {"abc", "4.7", "", "1e39", "3.5E35", "2"};
  for (const bool numberLines : {false, true}) {
    const Answered got = AnswerAll(texts, 1, OutputForm::Captions, '.', numberLines);
    EXPECT_EQ(got.answered, (std::vector<bool>{false, true, false, false, false, true}));
    EXPECT_EQ(got.out, WindowLine("4.7", 1, '.') + WindowLine("2", 1, '.'));
    const std::string l1 = numberLines ? "line 1: " : "", l3 = numberLines ? "line 3: " : "";
    const std::string l4 = numberLines ? "line 4: " : "", l5 = numberLines ? "line 5: " : "";
    EXPECT_EQ(got.errors, "seriove-calc: " + l1 + "'abc' is not a valid floating point value.\n" +
                              "seriove-calc: " + l3 + "'' is not a valid floating point value.\n" +
                              "seriove-calc: " + l4 + "Floating point overflow.\n" +
                              "seriove-calc: " + l5 + "Floating point overflow.\n");
  }
}

TEST(ValueAnswerer, NamesTheUnitAsTheWindowDoes) {
  for (std::uint8_t unit = 0; unit < 3; ++unit) {
    const Answered got = AnswerAll({"1"}, unit, OutputForm::Tsv);
    EXPECT_NE(got.out.find(std::string("\n1\t") + UnitNames[unit] + "\t"), std::string::npos) << got.out;
  }
}

TEST(ResultTexts, GivesFormatNumberTextsAnswerAlsoAfterCollisions) {
  std::vector<float> values = {0.0f, -0.0f, 1, 98, 4600, 99999992, 100000000, 123456792, 980000000,
                               2147483648.0f, 0.25f, 0.5f, -2.5f, std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::denorm_min()};
  std::mt19937 random(3);
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x7F7FFFFF);
  // Far more values than the memory has places, so they push each other out.
  for (int k = 0; k < 20000; ++k) values.push_back(std::bit_cast<float>(bits(random)));
  for (int k = 0; k < 20000; ++k) values.push_back(static_cast<float>(k * 37));
  for (const char separator : {'.', ','}) {
    ResultTexts texts(ResultTexts::Style::Caption, separator);
    for (int pass = 0; pass < 2; ++pass)
      for (const float v : values)
        ASSERT_EQ(texts.Text(v), FormatNumberText(v, separator)) << v << " pass " << pass;
  }
}

TEST(ResultTexts, GivesExactDecimalsAnswerAlsoForLongOnes) {
  std::vector<float> values = {0.0f, -0.0f, 4600, 2147483648.0f, 1e20f, 1e31f, 1e32f,
                               std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
  for (int k = 0; k < 20000; ++k) values.push_back(static_cast<float>(k) * 1024.0f);
  for (int k = 0; k < 100; ++k) values.push_back(std::ldexp(1.0f, k));
  ResultTexts texts(ResultTexts::Style::Exact, ',');
  std::array<char, 64> room;
  for (int pass = 0; pass < 2; ++pass)
    for (const float v : values) ASSERT_EQ(texts.Text(v), ExactDecimal(v, room)) << v << " pass " << pass;
}

TEST(OutputBuffer, CopiesPaddedTextsOfEveryLength) {
  MemoryFile file;
  std::string expected;
  {
    OutputBuffer buffer(file.Fd(), false);
    // Enough of them to cross the buffer's end more than once.
    for (int round = 0; round < 3000; ++round) {
      for (std::size_t length = 1; length <= 45; ++length) {
        const std::string text = std::to_string(round) + std::string(length, 'a' + length % 26);
        std::string storage = text + std::string(OutputBuffer::PaddedSize, '#');
        buffer.AppendPadded(storage.data(), text.size());
        buffer.Append('|');
        expected += text + '|';
      }
    }
  }
  EXPECT_EQ(file.Text(), expected);
}

TEST(ExactDecimal, WritesWholeNumbersInFull) {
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
  for (const auto& c : cases) {
    std::array<char, 64> room;
    EXPECT_EQ(ExactDecimal(c.value, room), c.text);
  }
}

TEST(OutputBuffer, WritesEverythingInOrderWhateverTheSizes) {
  MemoryFile file;
  std::string expected;
  {
    OutputBuffer buffer(file.Fd(), false);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> size(0, 3000);
    for (int k = 0; k < 200; ++k) {
      const std::string piece(static_cast<std::size_t>(size(random)), static_cast<char>('a' + k % 26));
      buffer.Append(piece);
      buffer.Append('|');
      expected += piece + '|';
    }
    const std::string huge(200000, 'Z');
    buffer.Append(huge);
    buffer.EndLine();
    expected += huge + '\n';
  }
  EXPECT_EQ(file.Text(), expected);
}

TEST(OutputBuffer, HandsOverEachLineAtOnceOnlyInLineMode) {
  for (const bool lineMode : {false, true}) {
    MemoryFile file;
    OutputBuffer buffer(file.Fd(), lineMode);
    buffer.Append("R1 = 1");
    EXPECT_EQ(file.Text(), "");
    buffer.EndLine();
    EXPECT_EQ(file.Text(), lineMode ? "R1 = 1\n" : "");
    buffer.Flush();
    EXPECT_EQ(file.Text(), "R1 = 1\n");
  }
}

TEST(OutputBuffer, RemembersAFailedWrite) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  // Without a reader the write fails with EPIPE once SIGPIPE is ignored.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  {
    OutputBuffer buffer(ends[1], false);
    buffer.Append("lost");
    EXPECT_FALSE(buffer.Failed());
    EXPECT_FALSE(buffer.Flush());
    EXPECT_TRUE(buffer.Failed());
    EXPECT_EQ(buffer.Error(), EPIPE);
  }
  std::signal(SIGPIPE, previous);
  ::close(ends[1]);
}

// The same texts through AnswerBatch: the lines, the messages and their
// order, and the answer about failures must be those of Answer one by one.
Answered AnswerAsBatch(const std::vector<std::string>& texts, std::uint8_t unit, OutputForm form, char separator,
                       bool numberLines) {
  MemoryFile out, errors;
  Answered result;
  {
    OutputBuffer outBuffer(out.Fd(), false), errorBuffer(errors.Fd(), true);
    ValueAnswerer answerer(Model(), separator, unit, form, outBuffer, errorBuffer);
    answerer.WriteHeader();
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    result.answered.push_back(answerer.AnswerBatch(views, numberLines ? 1 : 0));
  }
  result.out = out.Text();
  result.errors = errors.Text();
  return result;
}

TEST(ValueAnswerer, AnswersABatchAsItAnswersEachValue) {
  using namespace std::string_literals;
  std::mt19937 random(31);
  std::uniform_real_distribution<double> exponent(-3.0, 13.0);
  std::uniform_int_distribution<int> kind(0, 19);
  std::vector<std::string> texts;
  // More than two rounds of a batch, with failures of every kind between.
  for (int k = 0; k < 2 * static_cast<int>(ValueAnswerer::BatchSize) + 77; ++k) {
    switch (kind(random)) {
      case 0: texts.push_back("abc"); break;
      case 1: texts.push_back(""); break;
      case 2: texts.push_back("1e39"); break;
      case 3: texts.push_back("5\0\t1"s); break;
      case 4: texts.push_back(std::string(300, ' ') + "4.7\t"); break;
      case 5: texts.push_back(std::string(200, ' ') + "47"); break;
      case 6: texts.push_back("-" + std::to_string(std::pow(10.0, exponent(random)))); break;
      default: texts.push_back(std::to_string(std::pow(10.0, exponent(random))));
    }
  }
  for (const OutputForm form : {OutputForm::Captions, OutputForm::Tsv})
    for (const char separator : {'.', ','})
      for (std::uint8_t unit = 0; unit < 3; ++unit)
        for (const bool numberLines : {false, true}) {
          const Answered each = AnswerAll(texts, unit, form, separator, numberLines);
          const Answered batch = AnswerAsBatch(texts, unit, form, separator, numberLines);
          const bool allAnswered = std::find(each.answered.begin(), each.answered.end(), false) == each.answered.end();
          EXPECT_EQ(batch.answered, std::vector<bool>{allAnswered});
          EXPECT_FALSE(allAnswered);
          EXPECT_TRUE(batch.out == each.out) << "unit " << int{unit} << " separator " << separator;
          EXPECT_EQ(batch.errors, each.errors);
        }
  const std::vector<std::string> good = {"4.7", "330"};
  EXPECT_EQ(AnswerAsBatch(good, 0, OutputForm::Captions, '.', true).answered, std::vector<bool>{true});
  EXPECT_EQ(AnswerAsBatch({}, 0, OutputForm::Tsv, '.', true).out, "value\tunit\tr1\tr2\terror\n");
}

TEST(ValueAnswerer, WritesNumbersOfEveryLengthAsTheWindowAndTheRowsDo) {
  // Targets across the stock's reach and beyond it, so that the errors have
  // every number of digits from 1 to 8 (written digit by digit) and more
  // (written through the text memory), and every stock value turns up.
  std::vector<std::string> texts;
  std::mt19937 random(8);
  std::uniform_real_distribution<double> exponent(0.0, 12.0);
  for (int k = 0; k < 4000; ++k) texts.push_back(std::to_string(std::llround(std::pow(10.0, exponent(random)))));
  for (int i = 1; i <= StockSize; ++i) texts.push_back(std::to_string(std::lround(Model().Value(i) * 2)));
  for (const char* text : {"-5", "-0", "0", "-3000000000", "1e20", "nan"}) texts.push_back(text);
  std::set<std::size_t> errorLengths;
  std::set<float> stockSeen;
  std::string captions, rows = "value\tunit\tr1\tr2\terror\n";
  std::vector<std::string> answerable;
  for (const std::string& text : texts) {
    try {
      const PairResult result = Model().FindPair(TargetFromText(text, 0, '.'));
      captions += WindowLine(text, 0, '.');
      std::array<char, 64> a, b, e;
      rows += text + "\tOhm\t" + std::string(ExactDecimal(result.R1, a)) + "\t" +
              std::string(ExactDecimal(result.R2, b)) + "\t" + std::string(ExactDecimal(result.Error, e)) + "\n";
      errorLengths.insert(ExactDecimal(result.Error, e).size());
      stockSeen.insert(result.R1);
      stockSeen.insert(result.R2);
      answerable.push_back(text);
    } catch (const Exception&) {
    }
  }
  for (std::size_t length = 1; length <= 10; ++length) EXPECT_EQ(errorLengths.count(length), 1u) << length;
  EXPECT_GE(stockSeen.size(), 180u);
  EXPECT_TRUE(AnswerAll(answerable, 0, OutputForm::Captions).out == captions);
  EXPECT_TRUE(AnswerAll(answerable, 0, OutputForm::Tsv).out == rows);
  const std::vector<std::string_view> views(answerable.begin(), answerable.end());
  MemoryFile out, errors;
  {
    OutputBuffer outBuffer(out.Fd(), false), errorBuffer(errors.Fd(), true);
    ValueAnswerer answerer(Model(), '.', 0, OutputForm::Captions, outBuffer, errorBuffer);
    EXPECT_TRUE(answerer.AnswerBatch(views, 1));
  }
  EXPECT_TRUE(out.Text() == captions);
}

TEST(ParseNumberText, ShortTextsReadAsTheFullReaderReadsThem) {
  // A leading space sends a text past the short-text reader to the full
  // one, which skips the space: both must give the same extended value, to
  // the sign of zero, or both refuse the text.
  std::mt19937_64 random(1215);
  const auto digits = [&random](int count) {
    std::string text;
    for (int d = 0; d < count; ++d) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  const std::string odd[] = {"", " ", "x", std::string(1, '\0'), ".", ",", "e", "+", "-", "E"};
  int read = 0;
  for (int i = 0; i < 200000; ++i) {
    const char separator = random() % 2 == 0 ? '.' : ',';
    std::string text;
    if (random() % 3 == 0) text += random() % 2 == 0 ? "-" : "+";
    text += digits(static_cast<int>(random() % 12));
    if (random() % 2 == 0) text += separator + digits(static_cast<int>(random() % 12));
    if (random() % 2 == 0) {
      text += random() % 2 == 0 ? "e" : "E";
      if (random() % 2 == 0) text += random() % 2 == 0 ? "-" : "+";
      text += digits(static_cast<int>(random() % 5));
    }
    if (random() % 8 == 0) text.insert(random() % (text.size() + 1), odd[random() % std::size(odd)]);
    long double shortValue = 0.0L, fullValue = 0.0L;
    std::optional<std::string> shortRefusal, fullRefusal;
    try {
      shortValue = ParseNumberText(text, separator);
    } catch (const EConvertError& e) {
      shortRefusal = e.Message();
    }
    try {
      fullValue = ParseNumberText(" " + text, separator);
    } catch (const EConvertError& e) {
      fullRefusal = e.Message();
    }
    ASSERT_EQ(shortRefusal.has_value(), fullRefusal.has_value()) << text;
    if (shortRefusal) {
      ASSERT_EQ(*shortRefusal, "'" + text + "' is not a valid floating point value") << text;
      continue;
    }
    ++read;
    ASSERT_TRUE(std::memcmp(&shortValue, &fullValue, 10) == 0) << text;
  }
  EXPECT_GT(read, 100000);
}

}  // namespace
}  // namespace seriove::cli
