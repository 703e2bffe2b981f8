// SPDX-License-Identifier: GPL-3.0-or-later
// Answers from another stock through the answerer: every rank against all
// pairs of the stock sorted the slow way, the numbers read back from the
// texts, and failing values as they are without a stock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "builtmodel.h"
#include "stock.h"
#include "candidatereference.h"
#include "toolstreams.h"

namespace seriove::cli {
namespace {

// Runs lists of value texts through the answerer with both streams caught in memory, then checks
// what was written. SlowRanks sorts all pairs of a stock to say what each rank should be, while
// Fields and ReadBack turn rows and captions back into singles, so values are compared exactly and
// not within a tolerance. Fixed texts pin how fractions are written, and failing values must give
// the same output with a stock as with none.
struct Written {
  std::string out;
  std::string errors;
};

// No stock: the built-in one.
Written AnswerAll(std::shared_ptr<const Stock> source, const std::vector<std::string>& texts, AnswerSettings settings) {
  char* outData = nullptr;
  char* errorData = nullptr;
  std::size_t outSize = 0, errorSize = 0;
  std::FILE* out = ::open_memstream(&outData, &outSize);
  std::FILE* errors = ::open_memstream(&errorData, &errorSize);
  {
    // The inner scope ends the answerer before its streams are closed below.
    ToolAnswerer answerer(settings, std::move(source), out, errors);
    answerer.WriteHeader();
    std::uint64_t line = 0;
    for (const std::string& text : texts) (void)answerer.Answer(text, {ValuePlace::Kind::Line, ++line});
  }
  // A memory stream's pointer and size are only sure to be current after a flush or close, so both
  // are closed before the texts are copied. The buffers then belong to the caller, who frees them.
  std::fclose(out);
  std::fclose(errors);
  Written written{{outData, outSize}, {errorData, errorSize}};
  std::free(outData);
  std::free(errorData);
  return written;
}

// One rank as it should read back: the two values, larger first, and the miss rounded to single.
struct Expected {
  float a;
  float b;
  float error;
};

// All pairs {a, b}, a >= b, sorted by the exact miss (two singles differ
// exactly in long double over these targets), the stored sum, a, b.
std::vector<Expected> SlowRanks(const Stock& stock, float target, std::size_t count) {
  struct Candidate {
    long double miss;
    float sum, a, b;
  };
  std::vector<Candidate> all;
  // With j up to i each pair comes once, a value with itself included: 3 values give 6 pairs. That
  // a >= b holds relies on stock.values ascending, and a value held twice would give its pairs
  // twice.
  for (std::size_t i = 0; i < stock.values.size(); ++i)
    for (std::size_t j = 0; j <= i; ++j) {
      // The sum is rounded to single here, and the miss is measured from that rounded sum.
      const float a = stock.values[i], b = stock.values[j], sum = a + b;
      all.push_back({std::fabs(static_cast<long double>(target) - sum), sum, a, b});
    }
  std::sort(all.begin(), all.end(), [](const Candidate& x, const Candidate& y) {
    // On equal misses the lower sum goes first: for target 5, sum 4 comes before sum 6. The
    // negated keys then put the larger a, and after it the larger b, in front.
    return std::make_tuple(x.miss, x.sum, -x.a, -x.b) < std::make_tuple(y.miss, y.sum, -y.a, -y.b);
  });
  std::vector<Expected> ranks;
  // A stock with fewer pairs than count gives fewer ranks. The error is the plain miss, not
  // rounded to a whole number.
  for (std::size_t k = 0; k < std::min(count, all.size()); ++k)
    ranks.push_back({all[k].a, all[k].b,
                     static_cast<float>(std::fabs(static_cast<double>(target) - static_cast<double>(all[k].sum)))});
  return ranks;
}

std::vector<std::string> Fields(const std::string& row) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(row);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  // getline gives no field after a final tab, so a row whose last column is empty would come out
  // one field short.
  if (row.ends_with('\t')) fields.emplace_back();
  return fields;
}

// A text of the captions or rows, read back as a single: "E" is an
// exponent to strtof as it is to the program's readers.
float ReadBack(std::string text, char separator) {
  std::replace(text.begin(), text.end(), separator, '.');
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  // Text left over after the number fails. EXPECT is used because ASSERT cannot stand in a
  // function that returns a value.
  EXPECT_EQ(*end, '\0') << text;
  return value;
}

// Singles near 3.3e6 lie 0.25 apart, so 3.3e6 + 0.1 and 3.3e6 + 1.5E-5 are both stored as 3300000
// and only the smaller value orders them.
Stock FractionalStock() {
  return ParseStockText("# drawer\n4.7\n0.33\n\n2.2\n1000\n1.5E-5\n4.7\n0.1\n3.3e6\n68\n", "drawer.txt");
}

TEST(StockAnswers, RankEveryPairAsTheSlowSortDoesAndReadBackExactly) {
  const Stock stocks[] = {*MakeSeriesStock("E12"), FractionalStock()};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> exponent(-5.0, 7.5);
  std::vector<std::string> texts = {"4.7", "0", "-3", "5.03", "0.00003", "2000", "1e9", "1.5"};
  for (int k = 0; k < 150; ++k) {
    char text[32];
    // Four digits turn larger numbers into exponent texts such as 1.234e+07, so that form is read
    // too.
    std::snprintf(text, sizeof text, "%.4g", std::pow(10.0, exponent(random)));
    texts.push_back(text);
  }
  constexpr int Top = 25;
  for (const Stock& stock : stocks) {
    const Written rows = AnswerAll(std::make_shared<const Stock>(stock), texts, {'.', 0, OutputForm::Tsv, Top});
    // The captions are asked with a comma, which they write back; the rows keep '.'.
    std::vector<std::string> commaTexts = texts;
    for (std::string& text : commaTexts) std::replace(text.begin(), text.end(), '.', ',');
    const Written captions = AnswerAll(std::make_shared<const Stock>(stock), commaTexts, {',', 0, OutputForm::Captions, Top});
    EXPECT_EQ(captions.errors, "");
    EXPECT_EQ(rows.errors, "");
    std::istringstream rowLines(rows.out), captionLines(captions.out);
    std::string row, caption;
    // Skips the header row; the captions have none.
    std::getline(rowLines, row);
    for (const std::string& text : texts) {
      // The target comes from the text, not from the power behind it, so the rounding to four
      // digits does no harm.
      const float target = std::strtof(text.c_str(), nullptr);
      const std::vector<Expected> expected = SlowRanks(stock, target, Top);
      for (std::size_t k = 0; k < expected.size(); ++k) {
        // Rows and captions are read in step, one of each per rank. A missing line ends the test,
        // as later ones would be matched to the wrong rank.
        ASSERT_TRUE(std::getline(rowLines, row));
        const std::vector<std::string> f = Fields(row);
        ASSERT_EQ(f.size(), 9u) << row;
        EXPECT_EQ(f[7], "series");
        // The error's share of the target, from the row's own error.
        EXPECT_EQ(f[8], seriove::testing::PercentText(target, ReadBack(f[5], '.'))) << row;
        EXPECT_EQ(f[0], text);
        EXPECT_EQ(f[2], std::to_string(k + 1));
        EXPECT_EQ(ReadBack(f[3], '.'), expected[k].a) << stock.name << " " << text << " rank " << k + 1 << ": " << row;
        EXPECT_EQ(ReadBack(f[4], '.'), expected[k].b) << stock.name << " " << text << " rank " << k + 1 << ": " << row;
        EXPECT_EQ(ReadBack(f[5], '.'), expected[k].error) << stock.name << " " << text << " rank " << k + 1;
        EXPECT_EQ(f[6], "");
        ASSERT_TRUE(std::getline(captionLines, caption));
        float r1 = 0, r2 = 0, error = 0;
        char r1Text[40], r2Text[40], errorText[40];
        // 39 characters and the terminator fill each buffer. A blank in the format matches any run
        // of blanks, so the exact spacing is left to the comparison with the row's texts below.
        ASSERT_EQ(std::sscanf(caption.c_str(), "R1 = %39s  R2 = %39s  Chyba abs(R-(R1+R2)) = %39s", r1Text, r2Text,
                              errorText), 3) << caption;
        // ReadBack would accept a '.' as well, so a wrong separator has to be caught here.
        EXPECT_EQ(std::string(r1Text).find('.'), std::string::npos) << caption;
        r1 = ReadBack(r1Text, ',');
        r2 = ReadBack(r2Text, ',');
        error = ReadBack(errorText, ',');
        EXPECT_EQ(r1, expected[k].a) << caption;
        EXPECT_EQ(r2, expected[k].b) << caption;
        EXPECT_EQ(error, expected[k].error) << caption;
        // The same texts as the row, but for the separator.
        std::string shown = caption;
        std::replace(shown.begin(), shown.end(), ',', '.');
        EXPECT_EQ(shown, "R1 = " + f[3] + "  R2 = " + f[4] + "  Chyba abs(R-(R1+R2)) = " + f[5]);
      }
      ASSERT_TRUE(std::getline(captionLines, caption));
      EXPECT_EQ(caption, "") << "a group ends with an empty line";
    }
    // No row may follow the last value's ranks.
    EXPECT_FALSE(std::getline(rowLines, row)) << row;
  }
}

TEST(StockAnswers, WriteFractionsInTheirShortestTexts) {
  // For 5.03 the stored sum 4.7 + 0.33 is one step of a single away, 2^-21 or 4.7683716E-7. For
  // 1e10 the best is the largest value twice, 6600000, which leaves 9.9934E9. Rows keep '.' in
  // their numbers though the value is echoed with its comma. With one rank asked for, no empty
  // line follows a caption.
  const struct { std::string text; char separator; OutputForm form; std::string out; } cases[] = {
      {"5.03", '.', OutputForm::Captions, "R1 = 4.7  R2 = 0.33  Chyba abs(R-(R1+R2)) = 4.7683716E-7\n"},
      {"5,03", ',', OutputForm::Captions, "R1 = 4,7  R2 = 0,33  Chyba abs(R-(R1+R2)) = 4,7683716E-7\n"},
      {"0,00003", ',', OutputForm::Captions, "R1 = 1,5E-5  R2 = 1,5E-5  Chyba abs(R-(R1+R2)) = 0\n"},
      {"5,03", ',', OutputForm::Tsv, "value\tunit\trank\tr1\tr2\terror\tmessage\tjoin\tpercent\n5,03\tOhm\t1\t4.7\t0.33\t4.7683716E-7\t\tseries\t9.479863E-6\n"},
      {"1e10", '.', OutputForm::Tsv, "value\tunit\trank\tr1\tr2\terror\tmessage\tjoin\tpercent\n1e10\tOhm\t1\t3300000\t3300000\t9.9934E9\t\tseries\t99.934006\n"},
      {"1e11", '.', OutputForm::Captions, "R1 = 3300000  R2 = 3300000  Chyba abs(R-(R1+R2)) = 9.9993395E10\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AnswerAll(std::make_shared<const Stock>(FractionalStock()), {c.text}, {c.separator, 0, c.form, 1}).out, c.out) << c.text;
}

TEST(StockAnswers, FailValuesExactlyAsTheBuiltInStockDoes) {
  const std::vector<std::string> texts = {"x", "", "1e39", "\033[2J", "4,7", "-1e38"};
  const Stock e24 = *MakeSeriesStock("E24");
  for (const OutputForm form : {OutputForm::Captions, OutputForm::Tsv}) {
    const AnswerSettings settings{'.', 2, form, 3};
    const Written fromStock = AnswerAll(std::make_shared<const Stock>(e24), texts, settings);
    // In rows a failure also gets a line with its message, so both streams are compared.
    const Written builtIn = AnswerAll(nullptr, texts, settings);
    // Without this, two empty error texts would pass as equal.
    EXPECT_NE(fromStock.errors, "");
    EXPECT_EQ(fromStock.errors, builtIn.errors);
    EXPECT_EQ(fromStock.out, builtIn.out);
  }
}

}  // namespace
}  // namespace seriove::cli
