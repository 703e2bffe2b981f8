// SPDX-License-Identifier: GPL-3.0-or-later
// The rows a window gets for typed values are seriove-calc's rows for the
// same value and options, byte for byte, also when values, units, counts,
// stocks and joins change from one value to the next in one source.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answersettings.h"
#include "calcprogram.h"
#include "decimalseparator.h"
#include "eseries.h"
#include "numbertext.h"
#include "rowsource.h"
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
  // The process id in the name keeps test processes that run at the same time from writing or
  // removing each other's file.
  StockFile() : path_(fs::temp_directory_path() / ("seriove-rowsource-" + std::to_string(::getpid()) + ".txt")) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before anything reads it.
    std::ofstream(path_) << "# a drawer of odd parts\n0.47\n1.5\n2k2\n33\n100.25\n470R\n1M\n";
  }
  ~StockFile() {
    // With an error code, remove reports a failure here instead of throwing, which a destructor
    // must not do.
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  // A copy would hold the same path, and the first of the two to be destroyed would remove the
  // file under the other.
  StockFile(const StockFile&) = delete;
  StockFile& operator=(const StockFile&) = delete;
  [[nodiscard]] const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& FractionsFile() {
  // The file is written on the first call and removed when the program exits, so the returned
  // reference holds for every test, and both the tool and the source read the same file.
  static const StockFile file;
  return file.Path();
}

// Where the answers come from, as the tool's --stock names it.
enum class From { BuiltIn, E3, E24, E192, File };

// One question put to both the tool and a RowSource. The unit is an index into UnitNames for the
// tool and is passed as the bare number to the source; rows is the count asked for, not the count
// expected.
struct Case {
  const char* value;
  std::uint8_t unit;
  int rows;
  From from;
  JoinChoice joins;
};

// The unit is cast because a std::uint8_t would go to the stream as a character, not as a number.
void PrintTo(const Case& c, std::ostream* out) {
  *out << '"' << c.value << "\" unit " << int(c.unit) << " rows " << c.rows << " from " << int(c.from) << " joins "
       << int(c.joins);
}

// Gives the name that both the tool's --stock and LoadStock take. No value means the built-in
// stock, for which the tool gets no --stock at all.
std::optional<std::string> StockArgument(From from) {
  switch (from) {
    case From::BuiltIn: return std::nullopt;
    case From::E3: return "E3";
    case From::E24: return "E24";
    case From::E192: return "E192";
    case From::File: return FractionsFile().string();
  }
  // Reached only by a value that is none of the enumerators; without it the function could end
  // without returning.
  return std::nullopt;
}

ToolRun RunToolFor(const Case& c) {
  std::vector<std::string> arguments = {"--tsv", "--top", std::to_string(c.rows), "-u", UnitNames[c.unit]};
  if (const auto stock = StockArgument(c.from)) arguments.insert(arguments.end(), {"--stock", *stock});
  // Series adds no switch, so these cases rely on it being what the tool does when neither
  // --parallel nor --any is given.
  if (c.joins == JoinChoice::Parallel) arguments.push_back("--parallel");
  if (c.joins == JoinChoice::Any) arguments.push_back("--any");
  // The "--" ends the options, so that a value such as "-5" is taken as a value and not as a
  // switch.
  arguments.insert(arguments.end(), {"--", c.value});
  return RunTool(arguments);
}

// Sets both the stock and the joins every time, so that a source used for an earlier case carries
// neither over into this one.
void Use(RowSource& source, const Case& c) {
  if (const auto stock = StockArgument(c.from)) source.UseStock(LoadStock(*stock));
  else source.UseBuiltIn();
  source.UseJoins(c.joins);
}

// What the tool printed for a value that failed: its row's message without
// the place the tool gives it.
std::string ToolMessage(const ToolRun& run) {
  // The header ends at the first newline, and the row with the message starts right after it.
  const std::size_t rowStart = run.out.find('\n') + 1;
  std::string row = run.out.substr(rowStart);
  std::vector<std::string> cells;
  std::size_t start = 0;
  // A cell is collected only when a tab follows it, so the text after the last tab is left out.
  // That is enough because Message is not the last column of this table; if it were, at() below
  // would throw.
  for (std::size_t tab; (tab = row.find('\t', start)) != std::string::npos; start = tab + 1)
    cells.push_back(row.substr(start, tab - start));
  const std::string message = cells.at(static_cast<std::size_t>(RowColumn::Message));
  // The first ": " ends the place, so a further one inside the message itself is kept. The 2 below
  // skips the colon and the space.
  const std::size_t colon = message.find(": ");
  EXPECT_TRUE(message.starts_with("argument ")) << message;
  return message.substr(colon + 2);
}

// Rebuilds the tool's whole output, header first and a newline after each line, so that one
// comparison covers the header, the rows, their order and their number.
std::string Written(const RowSource& source, const TypedAnswer& answer) {
  std::string text = source.Header() + '\n';
  for (const AnswerRow& row : answer.rows) text += row.Line() + '\n';
  return text;
}

// The tool is the reference for everything, including whether the value can be answered at all:
// its exit status decides which branch applies. An answer must have rows and no message as the
// tool printed them, a failure a message and no rows.
void ExpectAsTheTool(RowSource& source, const Case& c) {
  const ToolRun tool = RunToolFor(c);
  const TypedAnswer& answer = source.Answer(c.value, c.unit, c.rows);
  EXPECT_EQ(answer.answered, tool.status == cli::ExitAnswered) << tool.errors;
  if (answer.answered) {
    EXPECT_EQ(Written(source, answer), tool.out);
    EXPECT_TRUE(answer.message.empty());
  } else {
    EXPECT_TRUE(answer.rows.empty());
    EXPECT_EQ(answer.message, ToolMessage(tool));
    EXPECT_FALSE(answer.message.empty());
  }
}

// No expected rows stand here, since each case is compared with a run of the tool. Values that may
// fail are mixed in, so in the test that uses one source they also come between good ones: "1e39"
// lies above the largest float, about 3.4e38, and "4.7\t1" holds the character that separates the
// output's cells.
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

class RowSourceCaseTest : public ::testing::TestWithParam<Case> {};

TEST_P(RowSourceCaseTest, AFreshSourceWritesTheToolsRows) {
  RowSource source(ReadDecimalSeparator());
  Use(source, GetParam());
  ExpectAsTheTool(source, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Values, RowSourceCaseTest, ::testing::ValuesIn(Cases));

TEST(RowSource, OneSourceAnswersEveryCaseInTurnAsTheTool) {
  // Values, units and counts change between values without a new answerer;
  // stocks and joins change it. Both ways the rows must stay the tool's.
  RowSource source(ReadDecimalSeparator());
  // The second round makes the first case follow the last one, so it too is answered by a source
  // that has already been used.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : Cases) {
      SCOPED_TRACE(::testing::PrintToString(c));
      Use(source, c);
      ExpectAsTheTool(source, c);
      // The same stock and joins again, with another value: the kept index.
      const Case again{"2200", static_cast<std::uint8_t>((c.unit + 1) % 3), c.rows % 7 + 1, c.from, c.joins};
      // Use is not called in between, so stock and joins stay as they are while value, unit and
      // count move. A case with unit 0 and 10 rows is followed by unit 1 and 10 % 7 + 1 = 4 rows.
      ExpectAsTheTool(source, again);
    }
  }
}

TEST(RowSource, TheHeaderIsTheToolsFirstLine) {
  RowSource source('.');
  // The value does not matter here; only the text up to and including the first newline is
  // compared.
  const ToolRun tool = RunTool({"--tsv", "--", "1"});
  EXPECT_EQ(source.Header() + '\n', tool.out.substr(0, tool.out.find('\n') + 1));
}

TEST(RowSource, EachRowKnowsItsAnswerAndWhatItMakes) {
  RowSource source('.');
  for (const Case& c : Cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    Use(source, c);
    const TypedAnswer& answer = source.Answer(c.value, c.unit, c.rows);
    // A case that fails has no rows, so nothing is checked for it here; ExpectAsTheTool covers its
    // message.
    for (const AnswerRow& row : answer.rows) {
      const Candidate& candidate = row.Answer();
      // The numbers of the row are the writer's texts of the answer's numbers.
      EXPECT_EQ(source.NumberText(candidate.a), row.Cell(RowColumn::R1));
      EXPECT_EQ(row.Cell(RowColumn::R2), candidate.join == Join::Single ? "" : source.NumberText(candidate.b));
      EXPECT_EQ(source.NumberText(candidate.error), row.Cell(RowColumn::Error));
      EXPECT_EQ(row.Cell(RowColumn::Join), JoinName(candidate.join));
      // What R1 and R2 make reads back to the answer's value.
      EXPECT_EQ(row.Made(), source.NumberText(candidate.x));
      // The text is read in higher precision and then narrowed to a float, and has to give exactly
      // the candidate's value. A text with too few figures would land on a neighbouring float.
      const std::optional<Extended> made = ReadNumberText(row.Made(), '.');
      ASSERT_TRUE(made.has_value()) << row.Made();
      EXPECT_EQ(NarrowToSingle(*made), candidate.x) << row.Made();
      // JoinedValue gets the larger part first, whichever of a and b holds it, and must give the
      // same float bit for bit in value, so no tolerance is used.
      EXPECT_EQ(candidate.x, JoinedValue(candidate.join, std::max(candidate.a, candidate.b),
                                         std::min(candidate.a, candidate.b)));
    }
  }
}

TEST(RowSource, TheBuiltInStockInSeriesWritesWholeNumbersAndEveryOtherTheShortest) {
  RowSource source('.');
  EXPECT_EQ(source.NumberText(4700.0f), "4700");
  // 1e10 is exactly representable as a float, so the two texts expected for it in this test differ
  // only in the way of writing, not in the number.
  EXPECT_EQ(source.NumberText(1e10f), "10000000000");
  source.UseJoins(JoinChoice::Parallel);
  EXPECT_EQ(source.NumberText(687.5f), "687.5");
  EXPECT_EQ(source.NumberText(1e10f), "1E10");
  source.UseJoins(JoinChoice::Series);
  // Joins are back to Series, so the stock alone now decides the format. The float nearest to 4.7
  // is about 4.6999998, and the shortest text that reads back to it is "4.7".
  source.UseStock(*MakeSeriesStock("E24"));
  EXPECT_EQ(source.NumberText(4.7f), "4.7");
}

TEST(RowSource, ACommaSeparatorReadsCommaValuesAndTheRowsKeepTheirPoint) {
  RowSource point('.');
  RowSource comma(',');
  for (RowSource* source : {&point, &comma}) {
    source->UseStock(*MakeSeriesStock("E24"));
    source->UseJoins(JoinChoice::Any);
  }
  const TypedAnswer& byComma = comma.Answer("0,47", 1, 5);
  const TypedAnswer& byPoint = point.Answer("0.47", 1, 5);
  ASSERT_TRUE(byComma.answered) << byComma.message;
  ASSERT_TRUE(byPoint.answered) << byPoint.message;
  ASSERT_EQ(byComma.rows.size(), byPoint.rows.size());
  for (std::size_t k = 0; k < byComma.rows.size(); ++k) {
    EXPECT_EQ(byComma.rows[k].Cell(RowColumn::Value), "0,47");
    // The value is the first cell, and "0,47" and "0.47" are both four characters long. Cutting
    // them off leaves the cells after the value, which must be equal although the two sources read
    // different separators.
    EXPECT_EQ(byComma.rows[k].Line().substr(4), byPoint.rows[k].Line().substr(4));
  }
  // With a comma as separator the point is refused rather than taken as a second way to write the
  // value.
  const TypedAnswer& pointInComma = comma.Answer("0.47", 1, 2);
  EXPECT_FALSE(pointInComma.answered);
  EXPECT_EQ(pointInComma.message, "'0.47' is not a valid floating point value.");
}

TEST(RowSource, TheCountOfRowsIsKeptWithinTheToolsLimits) {
  RowSource source('.');
  source.UseJoins(JoinChoice::Any);
  // A count of 0 is raised to 1, and one above MaxTop is lowered to it. Joins of either kind are
  // allowed so that there are enough answers to reach MaxTop.
  EXPECT_EQ(source.Answer("100", 0, 0).rows.size(), 1u);
  EXPECT_EQ(source.Answer("100", 0, MaxTop + 5).rows.size(), static_cast<std::size_t>(MaxTop));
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

// The request carries each voltage and total both as a number and as typed. Both texts of a case
// must be readable, as the results are dereferenced without a check; a case meant to fail on
// unreadable text has to do so through its value. Without a total, those two fields keep their
// defaults.
std::shared_ptr<const DividerRequest> RequestFor(const DividerCase& c) {
  auto request = std::make_shared<DividerRequest>();
  request->mode = c.mode;
  request->voltage = *ReadVoltage(c.voltage, '.').value;
  request->voltageText = c.voltage;
  if (*c.total != '\0') {
    request->total = *ReadTotal(c.total, '.').value;
    request->totalText = c.total;
  }
  return request;
}

void ExpectAsTheTool(RowSource& source, const DividerCase& c) {
  const char* const option = c.mode == DividerMode::Divider    ? "--divider"
                             : c.mode == DividerMode::Feedback ? "--feedback"
                                                               : "--adjust";
  std::vector<std::string> arguments = {"--tsv", "--top", std::to_string(c.rows), option, c.voltage};
  if (*c.total != '\0') arguments.insert(arguments.end(), {"--total", c.total});
  if (const auto stock = StockArgument(c.from)) arguments.insert(arguments.end(), {"--stock", *stock});
  if (c.legs == JoinChoice::Any) arguments.push_back("--any");
  arguments.insert(arguments.end(), {"--", c.value});
  const ToolRun tool = RunTool(arguments);

  // The unit is 0 because the divider arguments above carry no -u.
  const TypedAnswer& answer = source.Answer(c.value, 0, c.rows);
  EXPECT_EQ(source.Header() + '\n', tool.out.substr(0, tool.out.find('\n') + 1));
  EXPECT_EQ(answer.answered, tool.status == cli::ExitAnswered) << tool.errors;
  if (answer.answered) {
    EXPECT_EQ(Written(source, answer), tool.out);
    for (const AnswerRow& row : answer.rows) {
      // The legs kept with each row are the ones it writes.
      const Divider& legs = row.Legs();
      // Only the start is compared, since a joined leg writes its second part after the first.
      EXPECT_TRUE(row.Cell(DividerColumn::R1).starts_with(FormatShortest(legs.top.a, '.'))) << row.Line();
      // A "+" or "|" in the cell marks a leg made of two parts, so one must be there exactly when
      // the bottom leg is joined.
      EXPECT_EQ(row.Cell(DividerColumn::R2).find_first_of("+|") != std::string_view::npos,
                legs.bottom.join != Join::Single)
          << row.Line();
      EXPECT_EQ(row.Cell(DividerColumn::Vout), FormatShortest(legs.vout, '.'));
    }
  } else {
    EXPECT_TRUE(answer.rows.empty());
    // The tool's message is its row's last cell, after the place.
    const std::string row = tool.out.substr(tool.out.find('\n') + 1);
    // The length leaves out the final newline: in "a\tbc\n" the size is 5 and the tab is at 1, so
    // the cell starts at 2 and has 5 - 1 - 2 = 2 characters, "bc".
    const std::string message = row.substr(row.rfind('\t') + 1, row.size() - row.rfind('\t') - 2);
    ASSERT_TRUE(message.starts_with("argument ")) << message;
    EXPECT_EQ(answer.message, message.substr(message.find(": ") + 2));
  }
}

// Neighbouring cases differ in mode, stock, total or legs, so walking the list in order makes one
// source change them between values. Targets such as 13 from 12 volts leave it to the tool's exit
// status whether there is an answer.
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

TEST(RowSource, ADividerRequestGivesTheToolsDividerRowsAlsoWhenEverythingChangesInTurn) {
  // One source: requests, stocks and legs change between values, and the
  // source goes back to resistances and to dividers again.
  RowSource source('.');
  for (int round = 0; round < 2; ++round) {
    for (const DividerCase& c : DividerCases) {
      SCOPED_TRACE(::testing::PrintToString(c));
      if (const auto stock = StockArgument(c.from)) source.UseStock(LoadStock(*stock));
      else source.UseBuiltIn();
      source.UseJoins(c.legs);
      source.UseDivider(RequestFor(c));
      ExpectAsTheTool(source, c);
      // A new source gives the same question without any earlier state, so a failure of the shared
      // source alone points to something kept from a previous case. It needs no UseBuiltIn, as a
      // source starts with the built-in stock.
      RowSource fresh('.');
      if (const auto stock = StockArgument(c.from)) fresh.UseStock(LoadStock(*stock));
      fresh.UseJoins(c.legs);
      fresh.UseDivider(RequestFor(c));
      ExpectAsTheTool(fresh, c);
    }
    // A null request returns the source to resistances. Joins and stock are set again too, because
    // the last divider case leaves its own behind, and the next round then goes from resistances
    // to dividers.
    source.UseDivider(nullptr);
    source.UseJoins(JoinChoice::Series);
    source.UseBuiltIn();
    ExpectAsTheTool(source, Case{"4700", 0, 10, From::BuiltIn, JoinChoice::Series});
  }
}

}  // namespace
}  // namespace seriove
