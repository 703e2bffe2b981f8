// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "commandline.h"

namespace seriove::cli {
namespace {

using Action = CommandLine::Action;

// argv as the program gets it, with its name first.
CommandLine Parse(std::vector<std::string> arguments) {
  // With the name at index 0, a value's position equals its place among the user's arguments,
  // counted from 1. This insert must come before the pointers are taken, as it moves the strings.
  arguments.insert(arguments.begin(), "seriove-calc");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  // argv ends with a null pointer that argc does not count, hence the size of arguments and not of
  // argv below.
  argv.push_back(nullptr);
  CommandLine line = ParseCommandLine(static_cast<int>(arguments.size()), argv.data());
  // The texts point into `arguments`; keep copies the caller can look at.
  static std::vector<std::string> kept;
  // The copies are shared by all calls, so the value texts of one result are good only until the
  // next Parse.
  kept.clear();
  // Without the reserve, growing could move short strings, whose characters lie inside the string
  // object, and leave the earlier views dangling.
  kept.reserve(line.values.size());
  for (ArgumentValue& value : line.values) value.text = kept.emplace_back(value.text);
  return line;
}

// Returns views and not copies, so the list lives no longer than the texts behind the line.
std::vector<std::string_view> Texts(const CommandLine& line) {
  std::vector<std::string_view> texts;
  for (const ArgumentValue& value : line.values) texts.push_back(value.text);
  return texts;
}

TEST(UnitIndexFromName, TakesTheThreeUnitsOnlyAsWritten) {
  // -1 stands for no unit. Case, spaces and length all count: "kOhms" and "Ohm " are refused, and
  // "mOhm" is not taken for "MOhm".
  const struct { std::string_view name; int index; } cases[] = {
      {"Ohm", 0},  {"kOhm", 1},   {"MOhm", 2},  {"ohm", -1},  {"OHM", -1},   {"KOHM", -1},
      {"kohm", -1}, {"mOhm", -1}, {"mohm", -1}, {"MOHM", -1}, {"", -1},      {"k", -1},
      {"kOhms", -1}, {"Ω", -1},   {" Ohm", -1}, {"GOhm", -1}, {"Ohm ", -1},
  };
  for (const auto& c : cases) {
    const auto index = UnitIndexFromName(c.name);
    EXPECT_EQ(index ? int{*index} : -1, c.index) << "'" << c.name << "'";
  }
}

TEST(ParseCommandLine, ReadsTheUnitInEveryForm) {
  // The empty list is a call with no arguments at all, which gives Ohm.
  const struct { std::vector<std::string> args; int unit; } cases[] = {
      {{}, 0},
      {{"-u", "kOhm"}, 1},
      {{"--unit", "MOhm"}, 2},
      {{"--unit=kOhm"}, 1},
      {{"-uMOhm"}, 2},
      {{"-u", "kOhm", "-u", "Ohm"}, 0},  // the last one counts
      {{"5", "-u", "MOhm", "6"}, 2},     // for every value, wherever it stands
      {{"--tsv", "-u", "kOhm"}, 1},
  };
  for (const auto& c : cases) {
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, Action::Run) << line.usageError;
    // The unit is widened to int so that a failure prints a number and not a character.
    EXPECT_EQ(int{line.unitIndex}, c.unit) << testing::PrintToString(c.args);
  }
}

TEST(ParseCommandLine, KeepsValuesInOrderWithTheirPlaces) {
  // Positions count options and their arguments too: in "--tsv 12 -u kOhm 3" the values stand at 2
  // and 5. A minus alone, or before a digit, a point, a comma or a space, starts a value. The
  // first "--" is dropped but keeps its place, and a second one is a value.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string_view> values;
    std::vector<int> positions;
  } cases[] = {
      {{"4.7", "1000"}, {"4.7", "1000"}, {1, 2}},
      {{"-5", "-.5", "-,5", "- 5", "-"}, {"-5", "-.5", "-,5", "- 5", "-"}, {1, 2, 3, 4, 5}},
      {{"--tsv", "12", "-u", "kOhm", "3"}, {"12", "3"}, {2, 5}},
      {{"--", "--tsv", "-u"}, {"--tsv", "-u"}, {2, 3}},
      {{"1", "--", "--"}, {"1", "--"}, {1, 3}},
      {{"-u", "--", "5"}, {"5"}, {3}},  // "--" is the unit here (refused), not the end of options
      {{""}, {""}, {1}},
      {{" 12 "}, {" 12 "}, {1}},
      {{"--top", "3", "7", "--top=2", "-8"}, {"7", "-8"}, {3, 5}},
      {{"--stock", "-5", "4.7", "--stock=E6", "1"}, {"4.7", "1"}, {3, 5}},
  };
  for (const auto& c : cases) {
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(Texts(line), c.values) << testing::PrintToString(c.args);
    std::vector<int> positions;
    for (const ArgumentValue& value : line.values) positions.push_back(value.position);
    EXPECT_EQ(positions, c.positions) << testing::PrintToString(c.args);
  }
}

TEST(ParseCommandLine, ChoosesTheOutputFormAndTheNumberOfPairs) {
  // The form and the number of pairs are independent and may come in either order. After "--",
  // "--tsv" is a value and the captions stay.
  const struct { std::vector<std::string> args; OutputForm form; int top; } cases[] = {
      {{}, OutputForm::Captions, 1},
      {{"--tsv"}, OutputForm::Tsv, 1},
      {{"1", "--tsv", "2"}, OutputForm::Tsv, 1},
      {{"--", "--tsv"}, OutputForm::Captions, 1},
      {{"--top", "10"}, OutputForm::Captions, 10},
      {{"--top=1000", "--tsv"}, OutputForm::Tsv, 1000},
      {{"--top=1"}, OutputForm::Captions, 1},
      {{"--top", "5", "--top", "2"}, OutputForm::Captions, 2},
  };
  for (const auto& c : cases) {
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, Action::Run) << line.usageError;
    EXPECT_EQ(line.form, c.form) << testing::PrintToString(c.args);
    EXPECT_EQ(line.top, c.top) << testing::PrintToString(c.args);
  }
}

TEST(ParseCommandLine, TakesTheLastStockAsGiven) {
  // nullopt means that the option was not given. The text is kept exactly as typed, and "-5" goes
  // to the option here although it would be a value elsewhere.
  const struct { std::vector<std::string> args; std::optional<std::string> stock; } cases[] = {
      {{}, std::nullopt},
      {{"--stock", "E24"}, "E24"},
      {{"--stock=drawer.txt"}, "drawer.txt"},
      {{"--stock", "e12"}, "e12"},  // a file, not a series: told apart later
      {{"--stock", "E6", "5", "--stock", "./E12"}, "./E12"},
      {{"--stock", "-5"}, "-5"},  // the option's argument, not a value
      {{"--", "--stock", "E24"}, std::nullopt},
  };
  for (const auto& c : cases) {
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, Action::Run) << line.usageError;
    EXPECT_EQ(line.stock, c.stock) << testing::PrintToString(c.args);
  }
}

TEST(ParseCommandLine, HelpAndVersionWinOverTheRest) {
  // Help beats version in either order, even within one group as in "-Vh". A usage error must
  // therefore not end the reading, or "-x --help" would never reach the help. A word taken as an
  // option's argument, or standing after "--", does not count as a request.
  const struct { std::vector<std::string> args; Action action; } cases[] = {
      {{"--help"}, Action::Help},
      {{"-h"}, Action::Help},
      {{"--version"}, Action::Version},
      {{"-V"}, Action::Version},
      {{"5", "--help", "6"}, Action::Help},
      {{"--version", "--help"}, Action::Help},
      {{"-Vh"}, Action::Help},
      {{"-u", "kOhm", "--version"}, Action::Version},
      {{"--", "--help"}, Action::Run},
      // over usage errors too, wherever they stand
      {{"-h", "-x"}, Action::Help},
      {{"-x", "--help"}, Action::Help},
      {{"-u", "mOhm", "-V"}, Action::Version},
      {{"--top=0", "--version"}, Action::Version},
      {{"--stock", "--help"}, Action::Run},  // the stock's name, however odd
      {{"--stock=", "-h"}, Action::Help},
      {{"--version", "-u"}, Action::Version},
  };
  // Only the action is compared, so a usage error met on the way may leave its message behind.
  for (const auto& c : cases) EXPECT_EQ(Parse(c.args).action, c.action) << testing::PrintToString(c.args);
}

TEST(ParseCommandLine, RejectsWhatItDoesNotKnowWithAReason) {
  // An argument left empty after "=" is treated by option: "--stock=" counts as missing, while
  // "--unit=" and "--top=" are told as bad values. "-uk" takes the rest of its group as the unit,
  // 'k'. 99999999999 does not fit a 32-bit int, yet it must be refused with its digits as typed.
  const struct { std::vector<std::string> args; std::string_view message; } cases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"--tsvx"}, "unknown option '--tsvx'"},
      {{"--ts"}, "unknown option '--ts'"},  // no abbreviations
      {{"--un=kOhm"}, "unknown option '--un=kOhm'"},
      {{"--tsv=1"}, "unknown option '--tsv=1'"},
      {{"--Unit=kOhm"}, "unknown option '--Unit=kOhm'"},
      {{"-e5"}, "unknown option '-e5'"},
      {{"-u"}, "option '-u' needs a unit"},
      {{"5", "--unit"}, "option '--unit' needs a unit"},
      {{"--top"}, "option '--top' needs a number"},
      {{"--to"}, "unknown option '--to'"},
      {{"--stock"}, "option '--stock' needs a series or a file"},
      {{"--stock="}, "option '--stock' needs a series or a file"},
      {{"--stock", ""}, "option '--stock' needs a series or a file"},
      {{"--sto", "E24"}, "unknown option '--sto'"},
      {{"-u", "kilo"}, "unknown unit 'kilo' (choose Ohm, kOhm or MOhm)"},
      {{"-u", "kohm"}, "unknown unit 'kohm' (choose Ohm, kOhm or MOhm)"},
      {{"--unit=mOhm", "1"}, "unknown unit 'mOhm' (choose Ohm, kOhm or MOhm)"},
      {{"--unit="}, "unknown unit '' (choose Ohm, kOhm or MOhm)"},
      {{"-uk"}, "unknown unit 'k' (choose Ohm, kOhm or MOhm)"},
      {{"--top", "0"}, "invalid number of pairs '0' (choose 1 to 1000)"},
      {{"--top=1001"}, "invalid number of pairs '1001' (choose 1 to 1000)"},
      {{"--top=-1"}, "invalid number of pairs '-1' (choose 1 to 1000)"},
      {{"--top", "3x"}, "invalid number of pairs '3x' (choose 1 to 1000)"},
      {{"--top", " 3"}, "invalid number of pairs ' 3' (choose 1 to 1000)"},
      {{"--top="}, "invalid number of pairs '' (choose 1 to 1000)"},
      {{"--top=99999999999"}, "invalid number of pairs '99999999999' (choose 1 to 1000)"},
      {{"-x", "-u", "kilo"}, "unknown option '-x'"},  // the first one is told
  };
  for (const auto& c : cases) {
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, Action::UsageError) << testing::PrintToString(c.args);
    // The message is compared whole, so the quotes and the list of choices are part of what is
    // fixed here.
    EXPECT_EQ(line.usageError, c.message) << testing::PrintToString(c.args);
  }
}

TEST(HelpText, ShowsTheUsageLineAndEveryOption) {
  const std::string_view help = HelpText();
  // Fixes the start of the help to the letter, line break and indent included, so a new option in
  // the usage line needs a change here as well.
  EXPECT_TRUE(help.starts_with("Usage: seriove-calc [-u Ohm|kOhm|MOhm] [--tsv] [--top N] [--stock NAME|FILE]\n"
                               "                    [--parallel | --any] [VALUE...]\n"));
  for (const std::string_view option :
       {"--unit", "--tsv", "--top", "--stock", "--parallel", "--any", "--help", "--version"})
    EXPECT_NE(help.find(option), std::string_view::npos) << option;
}

std::string ManualPage() {
  // The page is read from the source tree. If the file cannot be opened the result is an empty
  // string, which the search for the OPTIONS heading then turns into a failure.
  std::ifstream file(SERIOVE_SOURCE_DIR "/cli/seriove-calc.1");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The manual page's text of an option, with groff's dashes.
std::string InGroff(std::string_view option) {
  // Each dash gets a backslash, so "--top" becomes "\-\-top", as the page's source spells it.
  std::string text;
  for (const char c : option) text += c == '-' ? std::string("\\-") : std::string(1, c);
  return text;
}

TEST(OptionTable, EveryOptionIsInTheManualPageAndInTheHelp) {
  const std::string manual = ManualPage();
  // Later searches start at this offset, so a mention in an earlier section does not count as
  // documentation.
  const std::size_t options = manual.find("\n.SH OPTIONS\n");
  ASSERT_NE(options, std::string::npos);
  const std::string_view help = HelpText();
  // An empty table would let the loop below pass without checking anything.
  ASSERT_FALSE(OptionTable().empty());
  for (const OptionEntry& entry : OptionTable()) {
    const std::string name = "--" + std::string(entry.name);
    SCOPED_TRACE(name);
    // An item of its own among the options: a tag line that starts with it.
    const std::string tag = InGroff(entry.letter != 0 ? std::string{'-', entry.letter} : name);
    // The tag may be set with any of three font macros. It is the short form where the option has
    // a letter and the long name otherwise, and the match covers only the start of the line.
    const bool tagged = manual.find("\n.TP\n.B " + tag, options) != std::string::npos ||
                        manual.find("\n.TP\n.BI " + tag, options) != std::string::npos ||
                        manual.find("\n.TP\n.BR " + tag, options) != std::string::npos;
    EXPECT_TRUE(tagged);
    // Looks for the long name separately, because the tag of an option with a letter was searched
    // by that letter alone.
    EXPECT_NE(manual.find(InGroff(name), options), std::string::npos);
    // A line of the help's own for it, its name in the column.
    std::string line = "\n  " + (entry.letter != 0 ? std::string{'-', entry.letter, ',', ' '} : std::string(4, ' ')) + name;
    // Four spaces stand in for "-u, " where there is no letter, so the long names line up. An
    // argument follows its name after "=".
    if (!entry.argument.empty()) line += "=" + std::string(entry.argument);
    EXPECT_NE(help.find(line), std::string_view::npos) << line;
    EXPECT_FALSE(entry.help.empty());
    // An option has both an argument and a noun or neither: the noun completes the "needs ..."
    // message when the argument is missing.
    EXPECT_EQ(entry.argument.empty(), entry.noun.empty());
  }
}

TEST(OptionTable, AMissingArgumentIsNamedByTheTable) {
  for (const OptionEntry& entry : OptionTable()) {
    // An option without an argument has nothing to miss.
    if (entry.argument.empty()) continue;
    const std::string name = "--" + std::string(entry.name);
    // The option is the last word, so nothing is left for it to take.
    EXPECT_EQ(Parse({name}).usageError, "option '" + name + "' needs " + std::string(entry.noun));
    if (entry.letter != 0) {
      // The message quotes the option as it was typed, letter or long name, so both spellings are
      // tried.
      const std::string letter{'-', entry.letter};
      EXPECT_EQ(Parse({letter}).usageError, "option '" + letter + "' needs " + std::string(entry.noun));
    }
  }
  // The loop takes its expected nouns from the table and would agree with any wording; these lines
  // fix the actual text of two of them.
  EXPECT_EQ(Parse({"--top"}).usageError, "option '--top' needs a number");
  EXPECT_EQ(Parse({"-u"}).usageError, "option '-u' needs a unit");
  EXPECT_EQ(Parse({"--to"}).usageError, "unknown option '--to'");
}

TEST(VersionText, NamesTheProgramAndTheProjectVersion) {
  // The expected version comes from a build definition, so the test follows the project's number
  // without an edit.
  EXPECT_EQ(VersionText(), std::string("seriove-calc ") + SERIOVE_TEST_VERSION + "\n");
}

}  // namespace
}  // namespace seriove::cli
