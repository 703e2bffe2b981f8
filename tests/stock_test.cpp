// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "eseries.h"
#include "numbertext.h"
#include "stock.h"

namespace seriove {
namespace {

using namespace std::string_literals;

// Checks four things in turn: the E-series tables, the reading of stock text, the reading of stock
// files and streams, and the shortest decimal text of a single. The tests are tables of cases run
// in a loop, and each failure prints the case it came from. Small helpers turn an outcome into a
// plain value to compare: a name that is no series records a failure and gives an empty list, and
// a thrown EStockError becomes its message. Tests that need files get a temporary folder of their
// own from a fixture, which removes it afterwards.
std::vector<float> Series(std::string_view name) {
  auto values = SeriesValues(name);
  if (!values) ADD_FAILURE() << name << " is not a series";
  return values.value_or(std::vector<float>{});
}

// A size is the values per decade times seven, plus one for the closing 10 megaohm: E24 gives 24 *
// 7 + 1 = 169. Were each decade to carry its own upper end, the powers of ten would stand twice
// and the sizes would be larger.
TEST(Series, HasSevenDecadesAndTenMegaohmOnce) {
  const struct { const char* name; std::size_t size; } cases[] = {
      {"E3", 22}, {"E6", 43}, {"E12", 85}, {"E24", 169}, {"E48", 337}, {"E96", 673}, {"E192", 1345}};
  for (const auto& c : cases) {
    const std::vector<float> values = Series(c.name);
    EXPECT_EQ(values.size(), c.size) << c.name;
    ASSERT_FALSE(values.empty()) << c.name;
    EXPECT_EQ(values.front(), 1.0f) << c.name;
    EXPECT_EQ(values.back(), 10000000.0f) << c.name;
    // With greater_equal, adjacent_find stops at the first neighbours that are equal or
    // descending, so reaching end() proves both the order and the absence of repeats.
    EXPECT_TRUE(std::adjacent_find(values.begin(), values.end(), std::greater_equal<>()) == values.end())
        << c.name << " is not strictly ascending";
  }
}

// An index is the decade times the values per decade, plus the place within the decade. E24 at 64
// is 2 * 24 + 16, so it is the value at place 16, 4.7, two decades up: 470. E192 at 185 + 6 * 192
// is 9.2 six decades up.
TEST(Series, KnownValuesStandWhereTheStandardPutsThem) {
  const struct { const char* name; std::size_t index; float value; } cases[] = {
      {"E3", 1, 2.2f},       {"E3", 2, 4.7f},          {"E3", 3, 10.0f},        {"E3", 20, 4700000.0f},
      {"E6", 5, 6.8f},       {"E12", 11, 8.2f},        {"E24", 11, 3.0f},       {"E24", 16, 4.7f},
      {"E24", 23, 9.1f},     {"E24", 64, 470.0f},      {"E24", 167, 9100000.0f}, {"E48", 47, 9.53f},
      {"E96", 1, 1.02f},     {"E96", 95, 9.76f},       {"E192", 1, 1.01f},      {"E192", 184, 9.09f},
      {"E192", 185, 9.2f},   {"E192", 186, 9.31f},     {"E192", 185 + 192, 92.0f},
      {"E192", 185 + 6 * 192, 9200000.0f},             {"E192", 191, 9.88f},    {"E192", 1343, 9880000.0f}};
  for (const auto& c : cases) {
    const std::vector<float> values = Series(c.name);
    ASSERT_LT(c.index, values.size()) << c.name;
    EXPECT_EQ(values[c.index], c.value) << c.name << "[" << c.index << "]";
  }
}

// Figures of the first decade in hundredths, read back from the values.
std::vector<long> FirstDecadeFigures(std::string_view name, std::size_t perDecade) {
  const std::vector<float> values = Series(name);
  std::vector<long> figures;
  // The second bound matters when the name is no series: Series then returns an empty list, and
  // the result is empty instead of a read past the end. Rounding in the next step is needed
  // because a single can lie just below its decimal: 4.7f times 100 is about 469.99998, which a
  // cast would cut to 469.
  for (std::size_t k = 0; k < perDecade && k < values.size(); ++k)
    figures.push_back(std::lround(static_cast<double>(values[k]) * 100.0));
  return figures;
}

// The rounded geometric formula, against which the standard's departures are known.
long FormulaFigure(std::size_t k, std::size_t perDecade, int significant) {
  // Both precisions end up in hundredths, so they compare directly with FirstDecadeFigures. For
  // E24 at k = 10, 10^(10/24) is about 2.61, scaled to 26.1, rounded to 26 and widened to 260,
  // where the table holds 270. For E192 at k = 185 the formula gives 919 and the table 920.
  const double scale = significant == 2 ? 10.0 : 100.0;
  const double exact = std::pow(10.0, static_cast<double>(k) / static_cast<double>(perDecade)) * scale;
  return std::lround(exact) * (significant == 2 ? 10 : 1);
}

TEST(Series, DepartFromTheFormulaOnlyWhereTheStandardDoes) {
  std::vector<long> e24Departures;
  const std::vector<long> e24 = FirstDecadeFigures("E24", 24);
  for (std::size_t k = 0; k < e24.size(); ++k)
    if (e24[k] != FormulaFigure(k, 24, 2)) e24Departures.push_back(e24[k]);
  // The list is compared whole and in order, so the test fails both when an expected departure is
  // missing and when a new one appears.
  EXPECT_EQ(e24Departures, (std::vector<long>{270, 300, 330, 360, 390, 430, 470, 820}));

  std::vector<long> e192Departures;
  const std::vector<long> e192 = FirstDecadeFigures("E192", 192);
  for (std::size_t k = 0; k < e192.size(); ++k)
    if (e192[k] != FormulaFigure(k, 192, 3)) e192Departures.push_back(e192[k]);
  EXPECT_EQ(e192Departures, (std::vector<long>{920}));
}

TEST(Series, SmallerSeriesAreEveryFewthValueOfTheLarger) {
  // The step is the larger series' values per decade divided by the smaller's: 24 / 3 = 8 for E3,
  // 192 / 48 = 4 for E48.
  const struct { const char* small; const char* large; std::size_t step; } cases[] = {
      {"E3", "E24", 8}, {"E6", "E24", 4}, {"E12", "E24", 2}, {"E48", "E192", 4}, {"E96", "E192", 2}};
  for (const auto& c : cases) {
    const std::vector<float> small = Series(c.small), large = Series(c.large);
    std::vector<float> picked;
    // The bound k + 1 leaves out the closing 10 megaohm, which is appended once after the loop.
    // Without it the step would land there too, since 168, the last index of E24, is divisible by
    // 8, 4 and 2, and the value would be picked twice.
    for (std::size_t k = 0; k + 1 < large.size(); k += c.step) picked.push_back(large[k]);
    picked.push_back(large.back());
    EXPECT_EQ(small, picked) << c.small << " from " << c.large;
  }
}

// Each value is the single nearest to figures * 10^e: compared in long
// double, whose 64 bits place the decimal far closer than half a single's step.
TEST(Series, EachValueIsTheNearestSingleToItsDecimal) {
  for (const std::string_view name : SeriesNames) {
    const std::vector<float> values = Series(name);
    const bool threeFigures = name == "E48" || name == "E96" || name == "E192";
    // The closing value is taken off before dividing by the seven decades: (169 - 1) / 7 = 24.
    const std::size_t perDecade = (values.size() - 1) / 7;
    for (std::size_t k = 0; k < values.size(); ++k) {
      // The figures are taken from the first decade and rounded to a whole number, which removes
      // the error of the single: 4.7f becomes 47. The decade of k then supplies the power of ten.
      // E192 at k = 377 has place 185 and decade 1, so 920 * 10^(1 - 2) = 92. The closing value
      // falls on place 0 of decade 7 and needs no case of its own.
      const long double figures = std::roundl(static_cast<long double>(values[k % perDecade]) *
                                              (threeFigures ? 100.0L : 10.0L));
      const long double exact =
          figures * std::pow(10.0L, static_cast<long double>(k / perDecade) - (threeFigures ? 2 : 1));
      const float v = values[k];
      // Being strictly closer than the next single on either side is enough, because singles
      // further away can only miss by more.
      const long double miss = std::fabs(static_cast<long double>(v) - exact);
      EXPECT_LT(miss, std::fabs(static_cast<long double>(std::nextafter(v, 0.0f)) - exact)) << name << " " << k;
      EXPECT_LT(miss, std::fabs(static_cast<long double>(std::nextafter(v, INFINITY)) - exact)) << name << " " << k;
    }
  }
}

// Matching takes no account of near misses: another case, a space inside or after, a missing
// number or extra digits are all refused. SeriesValues and MakeSeriesStock report that with an
// empty optional and do not throw, which lets LoadStock go on to try the name as a file.
TEST(Series, OnlyTheExactNamesAreSeries) {
  for (const char* name : {"e24", "E5", "E 24", "E24 ", "", "E1920", "E"})
    EXPECT_FALSE(SeriesValues(name).has_value()) << "'" << name << "'";
  const auto stock = MakeSeriesStock("E12");
  ASSERT_TRUE(stock.has_value());
  EXPECT_EQ(stock->name, "E12");
  EXPECT_EQ(stock->values.size(), 85u);
  EXPECT_FALSE(MakeSeriesStock("E13").has_value());
}

// The values come back ascending and without repeats, whatever their order in the text: 100, 100,
// 1e2 and 10 give just 10 and 100. A last line needs no line end, spaces around a number are
// passed over, and both the smallest subnormal and the largest finite single are accepted.
TEST(StockText, ReadsValuesSkippingCommentsAndBlankLines) {
  const struct { const char* text; std::vector<float> values; } cases[] = {
      {"4.7\n", {4.7f}},
      {"4.7", {4.7f}},
      {"# my drawer\n\n10\n  \n\t\n4.7\r\n2.2E3\n", {4.7f, 10.0f, 2200.0f}},
      {"  1.5  \n+2\n.5\n", {0.5f, 1.5f, 2.0f}},
      {"100\n100\n1e2\n10\n", {10.0f, 100.0f}},
      {"0.33333334\n1e-45\n3.4028234e38\n", {1e-45f, 0.33333334f, 3.4028234e38f}},
      {"#4,7\n1\n", {1.0f}},
  };
  for (const auto& c : cases) {
    const Stock stock = ParseStockText(c.text, "drawer.txt");
    EXPECT_EQ(stock.values, c.values) << c.text;
    EXPECT_EQ(stock.name, "drawer.txt");
  }
}

std::string MessageOf(std::string_view text) {
  try {
    (void)ParseStockText(text, "s.txt");
  } catch (const EStockError& e) {
    return e.Message();
  }
  // This cannot be mistaken for an error message, so a text that is wrongly accepted shows up as a
  // plain mismatch in the table that called.
  return "(accepted)";
}

// Comment and blank lines count towards the line number, and '#' starts a comment only as the
// first character of a line. Messages quote the line without its '\r'. Range is judged after
// rounding to a single: 1e-50 becomes zero and so is not positive, while 3.4028236e38 lies more
// than half a step above the largest single and does not fit.
TEST(StockText, BadLinesNameTheFileAndTheLine) {
  const struct { const char* text; const char* message; } cases[] = {
      {"4,7\n", "s.txt:1: '4,7' is not a valid floating point value."},
      {"# c\n\n1\nabc\n2\n", "s.txt:4: 'abc' is not a valid floating point value."},
      {"1\n  # indented\n", "s.txt:2: '  # indented' is not a valid floating point value."},
      {"1\n4.7 k\n", "s.txt:2: '4.7 k' is not a valid floating point value."},
      {"1\n2\r\n3\r\nx\r\n", "s.txt:4: 'x' is not a valid floating point value."},
      {"0\n", "s.txt:1: '0' is not a positive resistance."},
      {"1\n-0\n", "s.txt:2: '-0' is not a positive resistance."},
      {"-4.7\n", "s.txt:1: '-4.7' is not a positive resistance."},
      {"1e-50\n", "s.txt:1: '1e-50' is not a positive resistance."},
      {"1e39\n", "s.txt:1: '1e39' does not fit a single-precision value."},
      {"3.4028236e38\n", "s.txt:1: '3.4028236e38' does not fit a single-precision value."},
      {"", "s.txt: no values."},
      {"# only a comment\n\n   \n", "s.txt: no values."},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf(c.text), c.message) << c.text;
}

TEST(StockText, HoldsAtMostTwoThousandValuesRepeatsIncluded) {
  std::string text = "# header\n";
  for (int k = 0; k < 2000; ++k) text += k % 2 == 0 ? "1\n" : "2\n";
  EXPECT_EQ(ParseStockText(text, "s.txt").values, (std::vector<float>{1.0f, 2.0f}));
  text += "\n# still fine\n";
  EXPECT_EQ(ParseStockText(text, "s.txt").values.size(), 2u);
  text += "3\n";
  EXPECT_EQ(MessageOf(text), "s.txt:2004: more than 2000 values.");
}

// A letter either stands where the decimal point would, as in 4k7 for 4700 and R47 for 0.47, or
// follows the whole number, as in 4.7k. R multiplies by one, k by a thousand and M by a million,
// and r and K are read like R and k.
TEST(StockText, ReadsValuesWithALetterAsTheirExactDecimalInOhms) {
  const struct { const char* text; std::vector<float> values; } cases[] = {
      {"4k7\n470R\nR47\n2M2\n1K5\n", {0.47f, 470.0f, 1500.0f, 4700.0f, 2200000.0f}},
      {"4.7k\n10M\n100k\n0R1\n4R7\n", {0.1f, 4.7f, 4700.0f, 100000.0f, 10000000.0f}},
      // The same value written both ways is one value.
      {"4k7\n4700\n4.7k\n 4K7 \r\n", {4700.0f}},
      // Seven significant figures in mega-ohms: one rounding of the exact
      // 1234567.1, not of 1.2345671 first and then of the product.
      {"1M2345671\n", {1234567.1f}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseStockText(c.text, "drawer.txt").values, c.values) << c.text;
}

// Each letter value is the single nearest its decimal value in ohms; strtof
// of the same decimal with its exponent rounds correctly too, and is
// written independently of the reader.
TEST(StockText, RoundsEveryLetterValueOnceToTheNearestSingle) {
  std::mt19937 random(47);
  std::uniform_int_distribution<int> digit(0, 9), length(1, 9), unit(0, 2);
  constexpr const char* letters[] = {"R", "k", "M"};
  constexpr const char* exponents[] = {"", "e3", "e6"};
  std::string text;
  std::vector<float> expected;
  // 1500 lines stay below the limit of 2000 values. The whole part runs from 1 to 10, so no line
  // is zero and refused. One draw writes both forms, such as 4k7 for the reader and 4.7e3 for
  // strtof.
  for (int k = 0; k < 1500; ++k) {
    std::string whole = std::to_string(1 + digit(random)), fraction;
    for (int n = length(random); n > 0; --n) fraction += static_cast<char>('0' + digit(random));
    const int u = unit(random);
    text += whole + letters[u] + fraction + "\n";
    // strtof takes its decimal separator from the process's C locale, so this reference holds only
    // while that separator is '.'.
    expected.push_back(std::strtof((whole + "." + fraction + exponents[u]).c_str(), nullptr));
  }
  // ParseStockText returns its values sorted and merged, so the expected list has to be brought to
  // the same form before comparing.
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  EXPECT_EQ(ParseStockText(text, "s.txt").values, expected);
}

TEST(StockText, RefusesLettersThatWouldBeAGuessAndLinesWithNul) {
  const std::string letters = "; the letters are R or r for ohm, k or K for kilo-ohm, M for mega-ohm.";
  // The texts are std::string and the ones with a NUL use the s suffix, because a plain character
  // pointer would end at the NUL and the rest of the line would never reach the reader. A NUL is
  // refused in a comment line as well. The long runs of zeros check that length alone breaks
  // nothing: 0R followed by 60 zeros and a 1 rounds to zero, and a 1 with 5000 zeros is too large.
  const struct { std::string text; std::string message; } cases[] = {
      {"1\n4m7\n", "s.txt:2: '4m7' has a lowercase m, which may mean milli or mega" + letters},
      {"1G\n", "s.txt:1: '1G' has the unknown letter G" + letters},
      {"4k7.1\n", "s.txt:1: '4k7.1' has a decimal separator besides the letter that stands in its place" + letters},
      {"k\n", "s.txt:1: 'k' is a letter without a number" + letters},
      {"1e3k\n", "s.txt:1: '1e3k' has both an exponent and a letter" + letters},
      // A file reads '.' whatever the locale, with a letter too.
      {"4,7k\n", "s.txt:1: '4,7k' is not a valid floating point value."},
      {"-4k7\n", "s.txt:1: '-4k7' is not a positive resistance."},
      {"0R0\n", "s.txt:1: '0R0' is not a positive resistance."},
      {"0R" + std::string(60, '0') + "1\n", "s.txt:1: '0R" + std::string(60, '0') + "1' is not a positive resistance."},
      {"1" + std::string(40, '0') + "M\n", "s.txt:1: '1" + std::string(40, '0') + "M' does not fit a single-precision value."},
      {"1" + std::string(5000, '0') + "k\n",
       "s.txt:1: '1" + std::string(5000, '0') + "k' does not fit a single-precision value."},
      // Today's reader would stop at the NUL and take 4.7.
      {"1\n4.7\0junk\n"s, "s.txt:2: the line holds a NUL byte (files in UTF-16 are not read)."},
      {"\0\n"s, "s.txt:1: the line holds a NUL byte (files in UTF-16 are not read)."},
      {"#\0\n1\n"s, "s.txt:1: the line holds a NUL byte (files in UTF-16 are not read)."},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf(c.text), c.message) << c.text;
}

// Puts the byte order mark first and pads each character with a zero byte, before it in big-endian
// order and after it in little-endian. That is correct UTF-16 for ASCII text only, so callers must
// keep to ASCII.
std::string Utf16(std::string_view text, bool bigEndian) {
  std::string wide = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : text) {
    if (bigEndian) wide += '\0';
    wide += c;
    if (!bigEndian) wide += '\0';
  }
  return wide;
}

TEST(StockText, NeverReadsAFileInUtf16AsNumbers) {
  for (const bool bigEndian : {false, true}) {
    for (const char* text : {"4.7\n10\n", "# drawer\n4.7\r\n", "470\n"}) {
      try {
        const Stock stock = ParseStockText(Utf16(text, bigEndian), "wide.txt");
        ADD_FAILURE() << text << " was read as " << stock.values.size() << " values";
      } catch (const EStockError& e) {
        ASSERT_FALSE(e.Lines().empty());
        // Each line must fail for the NUL and for no other reason. In little-endian order the zero
        // byte of a line feed falls at the start of the following line, so even the end of the
        // file leaves a line with a NUL in it.
        for (const std::string& line : e.Lines())
          EXPECT_TRUE(line.ends_with(": the line holds a NUL byte (files in UTF-16 are not read).")) << line;
      }
    }
  }
}

TEST(StockText, TellsEveryBadLineUpToTwentyThenHowManyMore) {
  std::string text = "1\n";
  std::vector<std::string> expected;
  for (int k = 0; k < 3; ++k) {
    text += "x" + std::to_string(k) + "\n";
    // The text begins with one good line, so bad line k stands on line k + 2.
    expected.push_back("s.txt:" + std::to_string(k + 2) + ": 'x" + std::to_string(k) +
                       "' is not a valid floating point value.");
  }
  const auto linesOf = [](const std::string& t) {
    try {
      (void)ParseStockText(t, "s.txt");
    } catch (const EStockError& e) {
      // Message() must be the entries of Lines() joined by line feeds, with none at the end; this
      // is checked for each text that linesOf sees fail.
      EXPECT_EQ(e.Message(), [&] {
        std::string joined;
        for (const std::string& line : e.Lines()) joined += (joined.empty() ? "" : "\n") + line;
        return joined;
      }());
      return e.Lines();
    }
    return std::vector<std::string>{"(accepted)"};
  };
  EXPECT_EQ(linesOf(text), expected);
  // The counts surround the limit: 20 fit exactly and get no summary, 21 need the singular
  // wording, 25 the plural, and 1500 is far beyond it.
  for (const std::size_t bad : {std::size_t{20}, std::size_t{21}, std::size_t{25}, std::size_t{1500}}) {
    std::string many = "# many\n";
    for (std::size_t k = 0; k < bad; ++k) many += k % 2 == 0 ? "0\n" : "4m7\n";
    many += "10\n";
    const std::vector<std::string> lines = linesOf(many);
    ASSERT_EQ(lines.size(), std::min(bad, MaxStockErrorsShown) + (bad > MaxStockErrorsShown ? 1 : 0)) << bad;
    EXPECT_EQ(lines.front(), "s.txt:2: '0' is not a positive resistance.");
    EXPECT_TRUE(lines[19].starts_with("s.txt:21: '4m7' has a lowercase m")) << lines[19];
    if (bad > MaxStockErrorsShown) {
      EXPECT_EQ(lines.back(), "s.txt: " + std::to_string(bad - 20) + (bad == 21 ? " more bad line." : " more bad lines."));
    }
  }
  // Too many values and bad lines after them are all told.
  std::string full;
  // Going over the value limit is reported once, at the line that exceeds it, and reading goes on,
  // so the bad line after it is still told.
  for (int k = 0; k < 2001; ++k) full += "1\n";
  full += "y\n";
  EXPECT_EQ(linesOf(full), (std::vector<std::string>{"s.txt:2001: more than 2000 values.",
                                                     "s.txt:2002: 'y' is not a valid floating point value."}));
}

// Gives each test a fresh folder and records the files written there. TearDown has to delete those
// files first, since rmdir removes only an empty folder; a test that creates a file by other means
// than Write would leave the folder behind.
class StockFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // This must be a writable array and not a pointer to a literal, because mkdtemp replaces the X
    // characters in place.
    char name[] = "/tmp/seriove-stock-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    for (const std::string& file : files_) std::remove(file.c_str());
    ::rmdir(dir_.c_str());
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    // Binary mode keeps line ends exactly as the test gives them. The temporary stream is closed
    // at the end of this statement, so the text is on disk before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    files_.push_back(path);
    return path;
  }
  static std::string ReadMessage(const std::string& path) {
    try {
      (void)ReadStockFile(path);
    } catch (const EStockError& e) {
      return e.Message();
    }
    return "(accepted)";
  }
  std::string dir_;
  std::vector<std::string> files_;
};

TEST_F(StockFile, ReadsTheFileAsItsText) {
  const std::string path = Write("drawer.txt", "# resistors\n330\n4.7\n1e3\n");
  const Stock stock = ReadStockFile(path);
  EXPECT_EQ(stock.name, path);
  EXPECT_EQ(stock.values, (std::vector<float>{4.7f, 330.0f, 1000.0f}));
  // LoadStock takes a name that is no series as a path, so it must give the same values as reading
  // the file directly.
  EXPECT_EQ(LoadStock(path).values, stock.values);
}

TEST_F(StockFile, FailuresNameTheFile) {
  const std::string bad = Write("bad.txt", "1\n2\nx\n");
  EXPECT_EQ(ReadMessage(bad), bad + ":3: 'x' is not a valid floating point value.");
  EXPECT_EQ(ReadMessage(dir_ + "/missing.txt"), dir_ + "/missing.txt: No such file or directory.");
  EXPECT_EQ(ReadMessage(dir_), dir_ + ": Is a directory.");
  // /dev/zero never ends and reports no useful size, so this passes only if the limit is applied
  // to the bytes while they are read.
  EXPECT_EQ(ReadMessage("/dev/zero"), "/dev/zero: larger than 1048576 bytes.");
}

TEST_F(StockFile, SeriesNamesWinOverFilesOfTheSameName) {
  EXPECT_EQ(LoadStock("E6").values.size(), 43u);
  try {
    (void)LoadStock("e6");
    ADD_FAILURE() << "a missing file was accepted";
  } catch (const EStockError& e) {
    // The wrong case makes e6 a file name, looked up in the working directory. The test therefore
    // relies on no file called e6 being there.
    EXPECT_EQ(e.Message(), "e6: No such file or directory, and not a series: E3, E6, E12, E24, E48, E96 or E192.");
  }
}

TEST_F(StockFile, NamesTheSeriesWhenNoFileHasTheName) {
  const std::string hint = ", and not a series: E3, E6, E12, E24, E48, E96 or E192.";
  for (const std::string name : {"e24", "E 24", "E25"}) {
    try {
      (void)LoadStock(name);
      ADD_FAILURE() << name << " was accepted";
    } catch (const EStockError& e) {
      EXPECT_EQ(e.Message(), name + ": No such file or directory" + hint);
    }
  }
  // A path is meant as a file, and a file that is there as well.
  const std::string path = dir_ + "/e24";
  try {
    (void)LoadStock(path);
    ADD_FAILURE() << path << " was accepted";
  } catch (const EStockError& e) {
    EXPECT_EQ(e.Message(), path + ": No such file or directory.");
  }
  // Once the file exists its content is read as values, and a series name inside it is just a bad
  // line.
  EXPECT_EQ(ReadMessage(Write("e24", "E24\n")), dir_ + "/e24:1: 'E24' is not a valid floating point value.");
}

TEST_F(StockFile, ReadsAStockFromAnOpenStream) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  std::fputs("# from a pipe\n4k7\n330\n", stream);
  // C requires a repositioning call between writing and reading on one stream, and the reader has
  // to start at the first byte.
  std::rewind(stream);
  EXPECT_EQ(ReadStockStream(stream, "(standard input)").values, (std::vector<float>{330.0f, 4700.0f}));
  std::rewind(stream);
  // This overwrites just the leading '#', so the comment becomes the line 'x from a pipe' and the
  // rest of the file stays as it was. Using the stream again here also relies on ReadStockStream
  // leaving it open; the test closes it at the end.
  std::fputs("x", stream);
  std::rewind(stream);
  try {
    (void)ReadStockStream(stream, "(standard input)");
    ADD_FAILURE() << "a bad line was accepted";
  } catch (const EStockError& e) {
    EXPECT_EQ(e.Message(), "(standard input):1: 'x from a pipe' is not a valid floating point value.");
  }
  std::fclose(stream);
}

// Plain notation covers 0.0001 up to but not including 1E9; outside that an exponent is written,
// with no plus sign or leading zeros. Digits past the shortest form are filled with zeros, so
// 123456789, held as 123456792, is written 123456790. 16777217 is already 16777216 as a single.
// Negative zero loses its sign.
TEST(FormatShortest, WritesTheShortestDecimalPlainlyOrWithAnExponent) {
  const struct { float value; char separator; const char* text; } cases[] = {
      {4.7f, '.', "4.7"},
      {4.7f, ',', "4,7"},
      {1.0f / 3.0f, '.', "0.33333334"},
      {123456789.0f, '.', "123456790"},
      {1.0f, '.', "1"},
      {4700.0f, '.', "4700"},
      {10000000.0f, '.', "10000000"},
      {16777217.0f, '.', "16777216"},
      {0.05f, '.', "0.05"},
      {0.0001f, '.', "0.0001"},
      {0.00012345f, ',', "0,00012345"},
      {0.000099999f, '.', "9.9999E-5"},
      {1.5e-5f, '.', "1.5E-5"},
      {1.5e-5f, ',', "1,5E-5"},
      {999999940.0f, '.', "999999940"},
      {1e9f, '.', "1E9"},
      {1.5e9f, '.', "1.5E9"},
      {1e30f, '.', "1E30"},
      {3.4028235e38f, '.', "3.4028235E38"},
      {1e-45f, '.', "1E-45"},
      {-4.7f, '.', "-4.7"},
      {-2.5e-7f, '.', "-2.5E-7"},
      {0.0f, '.', "0"},
      {-0.0f, '.', "0"},
      {INFINITY, '.', "INF"},
      {-INFINITY, '.', "-INF"},
      {NAN, '.', "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatShortest(c.value, c.separator), c.text) << c.value;
}

// Every text reads back to its single and has no more digits than to_chars'
// shortest: over random bit patterns and the ends of the plain range.
TEST(FormatShortest, ReadsBackToTheSameSingle) {
  std::mt19937 random(7);
  // These are the bit patterns of the finite singles without a sign, from zero to the largest; the
  // next pattern up is infinity, which has no decimal to read back.
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x7F7FFFFF);
  std::vector<float> values = {1e-4f, std::nextafter(1e-4f, 0.0f), 1e9f, std::nextafter(1e9f, 0.0f),
                               std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
  for (int k = 0; k < 20000; ++k) values.push_back(std::bit_cast<float>(bits(random)));
  for (const float value : values) {
    const std::string text = FormatShortest(value, '.');
    float back = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
    EXPECT_EQ(back, value) << text;
    char shortest[32];
    const auto written = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific);
    // Counts significant digits whatever the notation, by dropping the exponent and then the zeros
    // at both ends: 123456790 and 1.2345679e+08 both have 8, and 0.00012345 has 5. Zero has none
    // in either form.
    const auto digitCount = [](std::string_view t) {
      const std::string_view mantissa = t.substr(0, t.find_first_of("eE"));
      std::string digits;
      for (const char c : mantissa)
        if (c >= '0' && c <= '9') digits += c;
      // Zeros that only pad a plain whole number or lead a fraction are not significant.
      const auto first = digits.find_first_not_of('0');
      const auto last = digits.find_last_not_of('0');
      return first == std::string::npos ? std::size_t{0} : last - first + 1;
    };
    EXPECT_EQ(digitCount(text), digitCount(std::string_view(shortest, static_cast<std::size_t>(written.ptr - shortest))))
        << text;
  }
}

// Files saved on Windows end every line, blank and comment lines too, with
// "\r\n"; the line numbers in messages still count those lines.
TEST(StockText, ReadsWindowsLineEndsOnBlankAndCommentLines) {
  EXPECT_EQ(ParseStockText("1\r\n\r\n#c\r\n \t\r\n2\r\n", "s.txt").values, (std::vector<float>{1.0f, 2.0f}));
  const struct { const char* text; const char* message; } cases[] = {
      {"1\r\n\r\n#c\r\n \t\r\nx\r\n", "s.txt:5: 'x' is not a valid floating point value."},
      {"\r\n#c\r\n \t\r\n", "s.txt: no values."},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf(c.text), c.message) << c.text;
}

// Notepad and other editors may start a UTF-8 file with a byte order mark.
// It is read as if it were not there; anywhere else it is part of a line.
TEST(StockText, PassesOverAByteOrderMarkAtTheStart) {
  const std::string mark = "\xEF\xBB\xBF";
  // The mark has to go before lines are examined, or the '#' of the second case would not be the
  // first character of its line and the comment would be refused as a number.
  const struct { std::string text; std::vector<float> values; } read[] = {
      {mark + "4.7\n10\n", {4.7f, 10.0f}},
      {mark + "# drawer\r\n4k7\r\n", {4700.0f}},
      {mark + "\n1\n", {1.0f}},
      {mark + "  2.2\n", {2.2f}},
  };
  for (const auto& c : read) EXPECT_EQ(ParseStockText(c.text, "s.txt").values, c.values) << c.text;
  // Just one mark is removed, and only at the very start: a second one stays in the line and is
  // quoted in the message. Removing it does not shift the line numbers.
  const struct { std::string text; std::string message; } refused[] = {
      {mark + "1\nx\n", "s.txt:2: 'x' is not a valid floating point value."},
      {mark, "s.txt: no values."},
      {"1\n" + mark + "2\n", "s.txt:2: '" + mark + "2' is not a valid floating point value."},
      {mark + mark + "1\n", "s.txt:1: '" + mark + "1' is not a valid floating point value."},
  };
  for (const auto& c : refused) EXPECT_EQ(MessageOf(c.text), c.message) << c.text;
}

// The manual page promises files of up to 1 MiB: a file of exactly 1,048,576
// bytes is read to its last line, one byte more is refused whole.
TEST_F(StockFile, TakesAMebibyteAndRefusesOneByteMore) {
  const std::size_t limit = 1048576;
  const auto text = [](std::size_t size) {
    // A value, a comment that fills the file, and a value on the last line.
    const std::string head = "1\n#", tail = "\n2\n";
    // Head and tail take three bytes each, so size - 6 fill characters give exactly the size asked
    // for. Both files hold valid lines only, which leaves the size as the one reason for refusal,
    // and the final 2 would be missing if the reader stopped short.
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
  };
  const std::string fits = Write("fits.txt", text(limit));
  const std::string over = Write("over.txt", text(limit + 1));
  EXPECT_EQ(ReadStockFile(fits).values, (std::vector<float>{1.0f, 2.0f}));
  EXPECT_EQ(ReadMessage(over), over + ": larger than 1048576 bytes.");
}

}  // namespace
}  // namespace seriove
