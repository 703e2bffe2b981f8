// SPDX-License-Identifier: GPL-3.0-or-later
// A window keeps one answerer while the user types: its answers, written by
// the row writer, are seriove-calc's bytes for the same value and options,
// also when values, units, counts, stocks and joins change from one value
// to the next. The cells a table shows are the row's own texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answersettings.h"
#include "calcprogram.h"
#include "decimalseparator.h"
#include "errors.h"
#include "eseries.h"
#include "numbertext.h"
#include "answerer.h"
#include "rowwriter.h"
#include "stock.h"
#include "target.h"
#include "toolrun.h"
#include "voltagetext.h"

namespace seriove {
namespace {

namespace fs = std::filesystem;

using testing::RunTool;
using testing::ToolRun;

// A stock file of the test program's own, removed when it ends.
class StockFile {
 public:
  // The process id in the name keeps two runs of the test program at the same time from writing
  // and removing each other's file.
  StockFile() : path_(fs::temp_directory_path() / ("seriove-answerer-" + std::to_string(::getpid()) + ".txt")) {
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // LoadStock opens the path. The values stand out of order, with 2k2 (2200) before 33, and mix
    // plain numbers with letters, so the parser's sorting and both of its reading paths are used.
    std::ofstream(path_) << "# a drawer of odd parts\n0.47\n1.5\n2k2\n33\n100.25\n470R\n1M\n";
  }
  // The overload with an error code does not throw, which matters in a destructor: an exception
  // leaving it would end the program.
  ~StockFile() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  // A copy would hold the same path, and the first of the two to go would remove the file under
  // the other.
  StockFile(const StockFile&) = delete;
  StockFile& operator=(const StockFile&) = delete;
  [[nodiscard]] const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The file is written at the first call and removed when the program's statics are destroyed, so
// the returned reference and the path on disk stay good for every test, and a run that never asks
// for it writes nothing.
const fs::path& FractionsFile() {
  static const StockFile file;
  return file.Path();
}

// Where the answers come from, as the tool's --stock names it.
enum class From { BuiltIn, E3, E24, E192, File };

// One typed value with the choices made around it. ToolArguments turns it into a command line, Use
// and AnswerCase into calls on an answerer; both must tell the same story for the comparison to
// mean anything.
struct Case {
  const char* value;
  std::uint8_t unit;
  int rows;
  From from;
  JoinChoice joins;
};

// GoogleTest finds this by argument-dependent lookup and uses it for parameters and traces. The
// unit is cast because a std::uint8_t would print as a character, the enums because a scoped enum
// has no stream output of its own.
void PrintTo(const Case& c, std::ostream* out) {
  *out << '"' << c.value << "\" unit " << int(c.unit) << " rows " << c.rows << " from " << int(c.from) << " joins "
       << int(c.joins);
}

// Both sides take their stock from here, the tool as its --stock argument and the answerer through
// StockFor, so they cannot drift apart. Nothing means the built-in stock.
std::optional<std::string> StockArgument(From from) {
  switch (from) {
    case From::BuiltIn: return std::nullopt;
    case From::E3: return "E3";
    case From::E24: return "E24";
    case From::E192: return "E192";
    case From::File: return FractionsFile().string();
  }
  // Each enumerator has returned by now; this serves only a value outside them and gives the
  // function a result on every path.
  return std::nullopt;
}

// Series joins add no option, so the comparison relies on series being what the tool does when
// told nothing.
std::vector<std::string> ToolArguments(const Case& c) {
  std::vector<std::string> arguments = {"--tsv", "--top", std::to_string(c.rows), "-u", UnitNames[c.unit]};
  if (const auto stock = StockArgument(c.from)) arguments.insert(arguments.end(), {"--stock", *stock});
  if (c.joins == JoinChoice::Parallel) arguments.push_back("--parallel");
  if (c.joins == JoinChoice::Any) arguments.push_back("--any");
  // The "--" keeps "-5" from being taken for an option. The value comes last, so the size of the
  // list is also its place counted from 1: with "--tsv --top 10 -u", a unit, "--" and the value,
  // that is 7.
  arguments.insert(arguments.end(), {"--", c.value});
  return arguments;
}

// A null stock stands for the built-in one. Any other is loaded anew at each call, so an answerer
// gets a new object even when the series is the same as before.
std::shared_ptr<const Stock> StockFor(From from) {
  if (const auto stock = StockArgument(from)) return std::make_shared<const Stock>(LoadStock(*stock));
  return nullptr;
}

// These are only starting values, which the tests change through the answerer's setters. Without a
// divider request the answers are resistances.
AnswerSettings RowSettings(char separator, std::shared_ptr<const DividerRequest> divider = nullptr) {
  return {separator, 0, OutputForm::Tsv, 1, JoinChoice::Series, std::move(divider)};
}

// Kept apart from AnswerCase so that a test can ask for further values without touching the stock
// or the joins.
void Use(Answerer& answerer, const Case& c) {
  answerer.UseStock(StockFor(c.from));
  answerer.UseJoins(c.joins);
}

// The header and the answer as the writer writes them, with the place the
// tool gives a value that is its last argument.
ToolRun Written(const Answerer& answerer, const ValueAnswer& answer, std::size_t position) {
  // The settings are read here, after the answer was made, so the writer sees the unit and count
  // that the answer was made with.
  const RowWriter writer(answerer.Settings());
  TextOutput out, messages;
  writer.WriteHeader(out);
  writer.Write(answer, {ValuePlace::Kind::Argument, position}, out, messages);
  // Only one value is given to the tool, so its exit status follows from that value alone.
  return {answer.Answered() ? cli::ExitAnswered : cli::ExitSomeFailed, out.text, messages.text};
}

void ExpectSame(const ToolRun& written, const ToolRun& tool) {
  EXPECT_EQ(written.status, tool.status);
  EXPECT_EQ(written.out, tool.out);
  EXPECT_EQ(written.errors, tool.errors);
}

// Callers are done with the returned reference before they ask the same answerer for its next
// value.
const ValueAnswer& AnswerCase(Answerer& answerer, const Case& c) {
  answerer.SetUnit(c.unit);
  answerer.SetTop(c.rows);
  return answerer.Answer(c.value);
}

// Sets the unit and count but not the stock or joins: call Use with the same case first, or the
// tool's arguments describe another stock than the answerer holds.
void ExpectAsTheTool(Answerer& answerer, const Case& c) {
  const std::vector<std::string> arguments = ToolArguments(c);
  const ValueAnswer& answer = AnswerCase(answerer, c);
  ExpectSame(Written(answerer, answer, arguments.size()), RunTool(arguments));
  // A message is there exactly when the value failed.
  EXPECT_EQ(answer.Answered(), answer.message.empty());
}

// The order matters to the test that takes them in turn: the first eight share stock and joins and
// vary the rest, the later ones also switch stock and joins. "4k7" under unit 2 sets a letter
// against the chosen unit. The last seven are values that are refused or do not fit, for which the
// messages and exit status are compared instead of rows.
const std::vector<Case> Cases = {
    {"4700", 0, 10, From::BuiltIn, JoinChoice::Series},
    {"4.7", 1, 10, From::BuiltIn, JoinChoice::Series},
    {"4k7", 0, 10, From::BuiltIn, JoinChoice::Series},
    {"4k7", 2, 3, From::BuiltIn, JoinChoice::Series},
    {"0", 0, 10, From::BuiltIn, JoinChoice::Series},
    {"-5", 0, 4, From::BuiltIn, JoinChoice::Series},
    {"1e9", 0, 1, From::BuiltIn, JoinChoice::Series},
    {"12345.5", 0, 100, From::BuiltIn, JoinChoice::Series},
    {"1000", 0, 10, From::BuiltIn, JoinChoice::Parallel},
    {"330", 0, 10, From::BuiltIn, JoinChoice::Any},
    {"4.7", 1, 3, From::E24, JoinChoice::Series},
    {"4.7", 1, 10, From::E24, JoinChoice::Parallel},
    {"4.7", 1, 10, From::E24, JoinChoice::Any},
    {"R47", 0, 10, From::E24, JoinChoice::Any},
    {"12345", 0, 10, From::E192, JoinChoice::Any},
    {"2M2", 0, 100, From::E192, JoinChoice::Parallel},
    {"1", 2, 1, From::E3, JoinChoice::Series},
    {"0.47", 0, 10, From::File, JoinChoice::Parallel},
    {"0.3", 1, 10, From::File, JoinChoice::Any},
    {"abc", 0, 10, From::BuiltIn, JoinChoice::Series},
    {"", 0, 10, From::E24, JoinChoice::Any},
    {"4k7k", 1, 10, From::BuiltIn, JoinChoice::Series},
    {"4m7", 0, 10, From::E24, JoinChoice::Series},
    {"1e39", 0, 10, From::BuiltIn, JoinChoice::Series},
    {"1e33", 2, 10, From::E24, JoinChoice::Parallel},
    {"4.7\t1", 0, 10, From::BuiltIn, JoinChoice::Series},
};

class AnswererCaseTest : public ::testing::TestWithParam<Case> {};

// No earlier value can have left anything behind here, so a case that passes this test and fails
// the next one points to state carried from value to value.
TEST_P(AnswererCaseTest, AFreshAnswererWritesTheToolsRows) {
  Answerer answerer(RowSettings(ReadDecimalSeparator()));
  Use(answerer, GetParam());
  ExpectAsTheTool(answerer, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Values, AnswererCaseTest, ::testing::ValuesIn(Cases));

TEST(Answerer, OneAnswererAnswersEveryCaseInTurnAsTheTool) {
  // Values, units and counts change between values and keep the index;
  // stocks and joins start it afresh. Both ways the rows must stay the tool's.
  Answerer answerer(RowSettings(ReadDecimalSeparator()));
  // In the second round the first case follows the last, and each case meets an answerer that has
  // already been through all the others.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : Cases) {
      SCOPED_TRACE(::testing::PrintToString(c));
      Use(answerer, c);
      ExpectAsTheTool(answerer, c);
      // Same stock and joins, so Use is not called again. The unit moves on by one (2 becomes 0)
      // and the count always differs from the case's own: 10 becomes 4, 100 becomes 3, 1 becomes
      // 2. After a case that fails, this also shows that a good value still gets its rows.
      const Case again{"2200", static_cast<std::uint8_t>((c.unit + 1) % 3), c.rows % 7 + 1, c.from, c.joins};
      ExpectAsTheTool(answerer, again);
    }
  }
}

// Splits one row at its tabs and keeps empty cells, which a single resistor's row has. The row
// must end in a newline.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t tab; (tab = row.find('\t', start)) != std::string::npos; start = tab + 1)
    cells.push_back(row.substr(start, tab - start));
  // The last cell has no tab after it; the 1 taken off is the newline. For "a\tb\n" the size is 4
  // and start is 2, which leaves one character, "b".
  cells.push_back(row.substr(start, row.size() - start - 1));
  return cells;
}

TEST(Answerer, ATablesCellsAreTheRowsOwnTexts) {
  Answerer answerer(RowSettings('.'));
  for (const Case& c : Cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    Use(answerer, c);
    const ValueAnswer& answer = AnswerCase(answerer, c);
    const RowWriter writer(answerer.Settings());
    // A failed value has no answers, so its cases pass through here without a check.
    for (std::size_t k = 0; k < answer.Count(); ++k) {
      TextOutput row;
      writer.WriteAnswer(answer, k, row);
      const std::vector<std::string> cells = Cells(row.text);
      // This must stop the test, as the lines below index up to cells[8].
      ASSERT_EQ(cells.size(), 9u) << row.text;
      const Candidate& candidate = answer.ranked[k];
      EXPECT_EQ(cells[3], NumberText(candidate.a, answer.numbers, '.'));
      // A single resistor has no second part, and its cell is empty rather than "0".
      EXPECT_EQ(cells[4], candidate.join == Join::Single ? "" : NumberText(candidate.b, answer.numbers, '.'));
      EXPECT_EQ(cells[5], NumberText(candidate.error, answer.numbers, '.'));
      EXPECT_EQ(cells[7], JoinName(candidate.join));
      EXPECT_EQ(cells[8], PercentText(answer.target, candidate.error, '.'));
      // What R1 and R2 make, written by the same rule, reads back to it.
      const std::string made = NumberText(candidate.x, answer.numbers, '.');
      const std::optional<Extended> read = ReadNumberText(made, '.');
      ASSERT_TRUE(read.has_value()) << made;
      EXPECT_EQ(NarrowToSingle(*read), candidate.x) << made;
      // The greater part is passed first whichever of the two the candidate holds as a.
      EXPECT_EQ(candidate.x, JoinedValue(candidate.join, std::max(candidate.a, candidate.b),
                                         std::min(candidate.a, candidate.b)));
    }
  }
}

TEST(Answerer, TheBuiltInStockInSeriesWritesWholeNumbersAndEveryOtherTheShortest) {
  Answerer answerer(RowSettings('.'));
  EXPECT_EQ(answerer.Answer("4700").numbers, NumberRule::Whole);
  // From here one thing changes at a time: first the joins with the built-in stock, then the stock
  // with series joins. Either alone is enough to leave whole numbers.
  answerer.UseJoins(JoinChoice::Parallel);
  EXPECT_EQ(answerer.Answer("4700").numbers, NumberRule::Shortest);
  answerer.UseJoins(JoinChoice::Series);
  answerer.UseStock(std::make_shared<const Stock>(*MakeSeriesStock("E24")));
  EXPECT_EQ(answerer.Answer("4700").numbers, NumberRule::Shortest);
  EXPECT_EQ(NumberText(4700.0f, NumberRule::Whole, '.'), "4700");
  // The two rules part at large values: this one writes all the digits, while the shortest form
  // turns to an exponent from 10^9 on and gives "1E10" below.
  EXPECT_EQ(NumberText(1e10f, NumberRule::Whole, '.'), "10000000000");
  // The whole-number rule does not round a fraction away.
  EXPECT_EQ(NumberText(0.5f, NumberRule::Whole, ','), "0,5");
  EXPECT_EQ(NumberText(687.5f, NumberRule::Shortest, '.'), "687.5");
  EXPECT_EQ(NumberText(687.5f, NumberRule::Shortest, ','), "687,5");
  EXPECT_EQ(NumberText(1e10f, NumberRule::Shortest, '.'), "1E10");
  EXPECT_EQ(LegText({2200.0f, 200.0f, 2400.0f, Join::Series, 0.0f}, ','), "2200+200");
  // The joined value is given as 0 here and does not show: the text is made from the two parts and
  // the join.
  EXPECT_EQ(LegText({4.7f, 1.5f, 0.0f, Join::Parallel, 0.0f}, ','), "4,7||1,5");
  // A share of a zero target does not exist, so the text is empty. For 8 and 1 it is 1 / 8, or
  // 12.5 percent.
  EXPECT_EQ(PercentText(0.0f, 1.0f, '.'), "");
  EXPECT_EQ(PercentText(8.0f, 1.0f, ','), "12,5");
}

TEST(Answerer, ACommaSeparatorReadsCommaValuesAndTheRowsKeepTheirPoint) {
  Answerer point(RowSettings('.'));
  Answerer comma(RowSettings(','));
  for (Answerer* answerer : {&point, &comma}) {
    answerer->UseStock(std::make_shared<const Stock>(*MakeSeriesStock("E24")));
    answerer->UseJoins(JoinChoice::Any);
    answerer->SetUnit(1);
    answerer->SetTop(5);
  }
  const std::string byComma = Written(comma, comma.Answer("0,47"), 1).out;
  const std::string byPoint = Written(point, point.Answer("0.47"), 1).out;
  std::string expected = byPoint;
  // Only the echoed value may differ between the two outputs. The newline in the pattern ties it
  // to the first cell of a row, so a 0.47 further along is left alone. The point is at offset 2,
  // after the newline and the 0, and the pattern is 6 characters long.
  for (std::size_t at = 0; (at = expected.find("\n0.47\t", at)) != std::string::npos; at += 6) expected[at + 2] = ',';
  EXPECT_EQ(byComma, expected);
  // Equality alone would also hold if neither answerer had written a row, so a row with 5 in its
  // third cell is looked for, as five were asked for.
  EXPECT_NE(byComma.find("\n0,47\tkOhm\t5\t"), std::string::npos) << byComma;
  const ValueAnswer& pointInComma = comma.Answer("0.47");
  EXPECT_FALSE(pointInComma.Answered());
  EXPECT_EQ(pointInComma.failure, FailureKind::Unreadable);
  EXPECT_EQ(pointInComma.Message(), "'0.47' is not a valid floating point value");
}

// Zero is raised to 1 and MaxTop + 5 lowered to MaxTop. The second check needs at least MaxTop
// answers to choose from, or the count would show the supply and not the limit.
TEST(Answerer, TheCountOfAnswersIsKeptWithinTheToolsLimits) {
  Answerer answerer(RowSettings('.'));
  answerer.UseJoins(JoinChoice::Any);
  answerer.SetTop(0);
  EXPECT_EQ(answerer.Answer("100").Count(), 1u);
  answerer.SetTop(MaxTop + 5);
  EXPECT_EQ(answerer.Answer("100").Count(), static_cast<std::size_t>(MaxTop));
}

// The largest single is about 3.4E38, so 1e39 ohms does not fit, while 1e33 only becomes too large
// when unit 2 multiplies it by a million.
TEST(Answerer, AFailureIsTyped) {
  Answerer answerer(RowSettings('.'));
  const struct {
    const char* text;
    std::uint8_t chosen;
    FailureKind kind;
    std::uint8_t unit;
  } cases[] = {
      {"abc", 1, FailureKind::Unreadable, 1},
      // A refused letter names no unit: the chosen one stands.
      {"4m7", 2, FailureKind::Unreadable, 2},
      {"1e39", 0, FailureKind::Overflow, 0},
      {"1e33", 2, FailureKind::Overflow, 2},
      // A letter's unit is the value's, also when it fails.
      {"1000000000000000000000000000000000000k", 0, FailureKind::Overflow, 1},
  };
  for (const auto& c : cases) {
    answerer.SetUnit(c.chosen);
    const ValueAnswer& answer = answerer.Answer(c.text);
    EXPECT_FALSE(answer.Answered()) << c.text;
    EXPECT_EQ(answer.failure, c.kind) << c.text;
    EXPECT_EQ(int(answer.unitIndex), int(c.unit)) << c.text;
    EXPECT_EQ(answer.text, c.text);
    EXPECT_EQ(answer.Count(), 0u);
  }
}

struct DividerCase {
  DividerMode mode;
  const char* voltage;
  const char* total;  // empty: none given
  const char* value;
  int rows;
  From from;
  JoinChoice legs;  // Single or Any
};

void PrintTo(const DividerCase& c, std::ostream* out) {
  *out << "mode " << int(c.mode) << " at " << c.voltage << " total '" << c.total << "' for \"" << c.value << "\" rows "
       << c.rows << " from " << int(c.from) << " legs " << int(c.legs);
}

// Reads the texts with a point as separator, whatever the environment says.
std::shared_ptr<const DividerRequest> RequestFor(const DividerCase& c) {
  const std::optional<std::string_view> total = *c.total != '\0' ? std::optional<std::string_view>(c.total) : std::nullopt;
  DividerRequestReading reading = ReadDividerRequest(c.mode, c.voltage, total, '.');
  // ASSERT cannot be used in a function that returns a value. After a failed reading the request
  // is null, and an answerer given that would answer with resistances.
  EXPECT_TRUE(reading.request) << reading.voltageMessage << reading.totalMessage;
  return reading.request;
}

// Passes no -u and sets no unit, so the answerer must still stand at unit 0, where RowSettings
// starts it. The caller sets the stock, the legs and the request beforehand.
void ExpectAsTheTool(Answerer& answerer, const DividerCase& c) {
  // Any mode but the first two becomes "--adjust", so a new mode needs a branch of its own here.
  const char* const option = c.mode == DividerMode::Divider    ? "--divider"
                             : c.mode == DividerMode::Feedback ? "--feedback"
                                                               : "--adjust";
  std::vector<std::string> arguments = {"--tsv", "--top", std::to_string(c.rows), option, c.voltage};
  if (*c.total != '\0') arguments.insert(arguments.end(), {"--total", c.total});
  if (const auto stock = StockArgument(c.from)) arguments.insert(arguments.end(), {"--stock", *stock});
  if (c.legs == JoinChoice::Any) arguments.push_back("--any");
  arguments.insert(arguments.end(), {"--", c.value});
  answerer.SetTop(c.rows);
  const ValueAnswer& answer = answerer.Answer(c.value);
  ExpectSame(Written(answerer, answer, arguments.size()), RunTool(arguments));
  for (std::size_t k = 0; k < answer.Count(); ++k) {
    // A table's cells are the row's own.
    TextOutput row;
    RowWriter(answerer.Settings()).WriteAnswer(answer, k, row);
    const std::vector<std::string> cells = Cells(row.text);
    ASSERT_EQ(cells.size(), 9u) << row.text;
    // A divider row has nine cells too, but the fourth and fifth hold whole legs, each of which
    // may be two resistors, and the sixth holds the output voltage.
    EXPECT_EQ(cells[3], LegText(answer.dividers[k].top, '.'));
    EXPECT_EQ(cells[4], LegText(answer.dividers[k].bottom, '.'));
    EXPECT_EQ(cells[5], NumberText(answer.dividers[k].vout, NumberRule::Shortest, '.'));
  }
}

// Near the end come requests that no resistors can meet: 13 out of a divider fed with 12, and a
// feedback output of 0.5 below its reference of 0.8. There the tool's own output sets what is
// expected.
const std::vector<DividerCase> DividerCases = {
    {DividerMode::Divider, "12", "", "3.3", 10, From::BuiltIn, JoinChoice::Single},
    {DividerMode::Divider, "12", "", "3.3", 10, From::E24, JoinChoice::Single},
    {DividerMode::Divider, "12", "2k2", "5", 5, From::E24, JoinChoice::Any},
    {DividerMode::Feedback, "0.8", "", "3.3", 10, From::BuiltIn, JoinChoice::Any},
    {DividerMode::Feedback, "0.8", "100k", "1.8", 100, From::E192, JoinChoice::Single},
    {DividerMode::Adjust, "1.25", "1k", "5", 10, From::BuiltIn, JoinChoice::Single},
    {DividerMode::Adjust, "1.25", "470", "12", 3, From::E3, JoinChoice::Any},
    {DividerMode::Divider, "3.3", "4k7", "0.125", 20, From::File, JoinChoice::Any},
    {DividerMode::Divider, "12", "", "13", 10, From::BuiltIn, JoinChoice::Single},
    {DividerMode::Feedback, "0.8", "", "0.5", 10, From::E24, JoinChoice::Single},
    {DividerMode::Divider, "12", "1e20", "3.3", 10, From::BuiltIn, JoinChoice::Single},
    {DividerMode::Divider, "12", "", "3V3", 10, From::BuiltIn, JoinChoice::Any},
};

TEST(Answerer, ADividerRequestGivesTheToolsDividerRowsAlsoWhenEverythingChangesInTurn) {
  // One answerer: requests, stocks and legs change between values, and it
  // goes back to resistances and to dividers again.
  Answerer answerer(RowSettings('.'));
  for (int round = 0; round < 2; ++round) {
    for (const DividerCase& c : DividerCases) {
      SCOPED_TRACE(::testing::PrintToString(c));
      answerer.UseStock(StockFor(c.from));
      answerer.UseJoins(c.legs);
      answerer.SetDivider(RequestFor(c));
      ExpectAsTheTool(answerer, c);
      // The same request and stock arrive by the constructor here and by the setters above; both
      // ways must give the tool's rows.
      Answerer fresh(RowSettings('.', RequestFor(c)), StockFor(c.from));
      fresh.UseJoins(c.legs);
      ExpectAsTheTool(fresh, c);
    }
    // A null request brings resistances back. The joins and stock are reset as well, because the
    // check below describes them in its case but does not apply them. The next round then starts
    // dividers from this state.
    answerer.SetDivider(nullptr);
    answerer.UseJoins(JoinChoice::Series);
    answerer.UseStock(nullptr);
    ExpectAsTheTool(answerer, Case{"4700", 0, 10, From::BuiltIn, JoinChoice::Series});
  }
}

TEST(Answerer, ADividerRequestIsReadFromItsTexts) {
  const DividerRequestReading good = ReadDividerRequest(DividerMode::Feedback, "0,8", "4k7", ',');
  ASSERT_TRUE(good.request);
  EXPECT_EQ(good.request->mode, DividerMode::Feedback);
  EXPECT_EQ(good.request->voltageText, "0,8");
  EXPECT_EQ(good.request->totalText, "4k7");
  // With no total given, the request carries 10000 as its text.
  EXPECT_EQ(ReadDividerRequest(DividerMode::Divider, "12", std::nullopt, '.').request->totalText, "10000");
  // Each text has its own message; either keeps the request from being made.
  const DividerRequestReading bad = ReadDividerRequest(DividerMode::Divider, "12k", "x", '.');
  EXPECT_FALSE(bad.request);
  EXPECT_NE(bad.voltageMessage.find("is not a voltage"), std::string::npos) << bad.voltageMessage;
  EXPECT_EQ(bad.totalMessage, "'x' is not a valid floating point value");
  // With a good voltage, only the total's message is filled, so a window can show each message
  // beside its own field.
  const DividerRequestReading badTotal = ReadDividerRequest(DividerMode::Divider, "12", "-1", '.');
  EXPECT_FALSE(badTotal.request);
  EXPECT_TRUE(badTotal.voltageMessage.empty());
  EXPECT_FALSE(badTotal.totalMessage.empty());
}

TEST(Answerer, AnEscapingExceptionBecomesItsMessage) {
  // Calls the thrower and asks for the message inside the handler, the only place where there is a
  // current exception to ask about.
  const auto messageOf = [](auto thrower) {
    try {
      thrower();
    } catch (...) {
      return CurrentExceptionMessage();
    }
    // Reached only when nothing was thrown; the text matches none of the expected ones, so the
    // check fails. It is a std::string because all returns of the lambda must have one type.
    return std::string("nothing thrown");
  };
  EXPECT_EQ(messageOf([] { throw std::bad_alloc(); }), "Out of memory");
  EXPECT_EQ(messageOf([] { throw EOverflow(); }), "Floating point overflow");
  EXPECT_EQ(messageOf([] { throw std::runtime_error("a broken promise"); }), "a broken promise");
  // An int has no what() to ask, so a fixed text stands in.
  EXPECT_EQ(messageOf([] { throw 7; }), "unexpected failure");
}

}  // namespace
}  // namespace seriove
