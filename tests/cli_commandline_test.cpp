#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "commandline.h"

namespace seriove::cli {
namespace {

using Action = CommandLine::Action;

CommandLine Parse(std::vector<std::string_view> arguments) { return ParseCommandLine(arguments); }

TEST(UnitIndexFromName, MatchesTheThreeUnitsInAnyCase) {
  const struct { std::string_view name; int index; } cases[] = {
      {"Ohm", 0},  {"ohm", 0},   {"OHM", 0},  {"kOhm", 1}, {"KOHM", 1}, {"kohm", 1},
      {"MOhm", 2}, {"mohm", 2},  {"mOhM", 2}, {"", -1},    {"k", -1},   {"kOhms", -1},
      {"Ω", -1},   {" Ohm", -1}, {"GOhm", -1}};
  for (const auto& c : cases) {
    const auto index = UnitIndexFromName(c.name);
    EXPECT_EQ(index ? int{*index} : -1, c.index) << "'" << c.name << "'";
  }
}

TEST(ParseCommandLine, ReadsTheUnitInEveryForm) {
  const struct { std::vector<std::string_view> args; int unit; } cases[] = {
      {{}, 0},
      {{"-u", "kOhm"}, 1},
      {{"--unit", "MOHM"}, 2},
      {{"--unit=kohm"}, 1},
      {{"-umohm"}, 2},
      {{"-u", "kOhm", "-u", "Ohm"}, 0},  // the last one counts
      {{"5", "-u", "MOhm", "6"}, 2},     // for every value, wherever it stands
  };
  for (const auto& c : cases) {
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, Action::Run);
    EXPECT_EQ(int{line.unitIndex}, c.unit) << testing::PrintToString(c.args);
  }
}

TEST(ParseCommandLine, KeepsValuesInOrderAndTellsThemFromOptions) {
  const struct { std::vector<std::string_view> args; std::vector<std::string_view> values; } cases[] = {
      {{"4.7", "1000"}, {"4.7", "1000"}},
      {{"-5", "-.5", "-,5", "- 5", "-"}, {"-5", "-.5", "-,5", "- 5", "-"}},
      {{"--tsv", "12", "-u", "kOhm", "3"}, {"12", "3"}},
      {{"--", "--tsv", "-u"}, {"--tsv", "-u"}},
      {{""}, {""}},
      {{" 12 "}, {" 12 "}},
  };
  for (const auto& c : cases) {
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, Action::Run) << line.usageError;
    EXPECT_EQ(line.values, c.values) << testing::PrintToString(c.args);
  }
}

TEST(ParseCommandLine, ChoosesTheOutputForm) {
  EXPECT_EQ(Parse({}).form, OutputForm::Captions);
  EXPECT_EQ(Parse({"--tsv"}).form, OutputForm::Tsv);
  EXPECT_EQ(Parse({"1", "--tsv", "2"}).form, OutputForm::Tsv);
  EXPECT_EQ(Parse({"--", "--tsv"}).form, OutputForm::Captions);
}

TEST(ParseCommandLine, HelpAndVersionWinOverTheRest) {
  const struct { std::vector<std::string_view> args; Action action; } cases[] = {
      {{"--help"}, Action::Help},          {{"-h"}, Action::Help},
      {{"--version"}, Action::Version},    {{"-V"}, Action::Version},
      {{"5", "--help", "6"}, Action::Help}, {{"--version", "--help"}, Action::Help},
      {{"-u", "kOhm", "--version"}, Action::Version},
      {{"--", "--help"}, Action::Run},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.args).action, c.action) << testing::PrintToString(c.args);
}

TEST(ParseCommandLine, RejectsWhatItDoesNotKnowWithAReason) {
  const struct { std::vector<std::string_view> args; std::string_view message; } cases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"--tsvx"}, "unknown option '--tsvx'"},
      {{"--Unit=kOhm"}, "unknown option '--Unit=kOhm'"},
      {{"-e5"}, "unknown option '-e5'"},
      {{"-u"}, "option '-u' needs a unit"},
      {{"5", "--unit"}, "option '--unit' needs a unit"},
      {{"-u", "kilo"}, "unknown unit 'kilo' (choose Ohm, kOhm or MOhm)"},
      {{"--unit="}, "unknown unit '' (choose Ohm, kOhm or MOhm)"},
      {{"-uk"}, "unknown unit 'k' (choose Ohm, kOhm or MOhm)"},
      {{"--help", "-x"}, "unknown option '-x'"},
  };
  for (const auto& c : cases) {
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, Action::UsageError) << testing::PrintToString(c.args);
    EXPECT_EQ(line.usageError, c.message);
  }
}

TEST(HelpText, ShowsTheUsageLineAndEveryOption) {
  const std::string_view help = HelpText();
  EXPECT_TRUE(help.starts_with("Usage: seriove-calc [-u Ohm|kOhm|MOhm] [--tsv] [VALUE...]\n"));
  for (const std::string_view option : {"--unit", "--tsv", "--help", "--version"})
    EXPECT_NE(help.find(option), std::string_view::npos) << option;
}

TEST(VersionText, NamesTheProgramAndTheProjectVersion) {
  EXPECT_EQ(VersionText(), std::string("seriove-calc ") + SERIOVE_TEST_VERSION + "\n");
}

}  // namespace
}  // namespace seriove::cli
