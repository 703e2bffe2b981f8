// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "target.h"

namespace seriove::cli {

namespace {

// The order of the table, which is the order of --help.
enum class Id : std::uint8_t { Unit, Tsv, Top, Stock, Parallel, Any, Divider, Feedback, Adjust, Total, Help, Version };

}  // namespace

// Each option once: getopt_long's table, the messages of a missing
// argument and --help are made from it.
constexpr OptionEntry OptionEntries[] = {
    {"unit", 'u', "UNIT", "a unit",
     "unit of every value: Ohm (default), kOhm or MOhm,\n"
     "written exactly so"},
    {"tsv", 0, "", "",
     "tab-separated output with a header line and one row\n"
     "per value and answer: value, unit, rank, r1, r2,\n"
     "error (whole ohms for the built-in stock in series),\n"
     "message (of a value that failed), join (single,\n"
     "series or parallel), percent (100 * error / |VALUE|)"},
    {"top", 0, "N", "a number", "the N best answers for each value (1 to 1000, default 1)"},
    {"stock", 0, "NAME|FILE", "a series or a file",
     "pick from another stock than the built-in one: the\n"
     "series E3, E6, E12, E24, E48, E96 or E192 (each decade\n"
     "from 1 ohm to 1 Mohm, then 10 Mohm), or the values\n"
     "listed in FILE ('-' for standard input, when the\n"
     "VALUEs are given as arguments)"},
    {"parallel", 0, "", "", "two parts in parallel instead of in series"},
    {"any", 0, "", "",
     "every single part, every pair in series and every\n"
     "pair in parallel compete"},
    {"divider", 0, "VIN", "a voltage",
     "a voltage divider: Vout = VIN * R2 / (R1 + R2),\n"
     "0 < VOLTAGE < VIN"},
    {"feedback", 0, "VREF", "a voltage",
     "a regulator whose feedback pin sees R2 (most\n"
     "switchers and LDOs): Vout = VREF * (R1 + R2) / R2"},
    {"adjust", 0, "VREF", "a voltage",
     "a regulator whose reference spans R1 (the\n"
     "three-pin adjustable kind, the adjust pin's current\n"
     "neglected): Vout = VREF * (R1 + R2) / R1"},
    {"total", 0, "R", "a resistance",
     "the wanted R1 + R2 in ohms (default 10000; 47k\n"
     "works): only totals between R / sqrt(10) and\n"
     "R * sqrt(10) compete"},
    {"help", 'h', "", "", "show this help and exit"},
    {"version", 'V', "", "", "show the version and exit"},
};

// The span covers an array with static storage, so it stays valid for the whole run.
std::span<const OptionEntry> OptionTable() { return OptionEntries; }

namespace {

constexpr std::size_t OptionCount = std::size(OptionEntries);

// getopt_long's value of an option: its letter, or past every character.
constexpr int OptionValue(std::size_t index) {
  // Letters stay below 256, so the two kinds of value cannot meet: --unit gives 'u', while --tsv,
  // at index 1 without a letter, gives 257. They also stay clear of '?', ':' and -1, which
  // getopt_long returns for its own reports.
  return OptionEntries[index].letter != 0 ? OptionEntries[index].letter : 256 + static_cast<int>(index);
}

constexpr auto LongOptions = [] {
  // One element more than there are options: the braces zero it, and getopt_long needs that
  // all-zero element to find the end of the table.
  std::array<option, OptionCount + 1> options{};
  for (std::size_t k = 0; k < OptionCount; ++k) {
    // The null flag pointer makes getopt_long return the option's value instead of storing it
    // somewhere, which is what EntryOfValue works from.
    options[k] = {OptionEntries[k].name, OptionEntries[k].argument.empty() ? no_argument : required_argument,
                  nullptr, OptionValue(k)};
  }
  return options;
}();

// "+": stop at anything that is not an option, as values are taken out
// here before getopt sees them; ":": report a missing argument apart.
const std::string ShortOptions = [] {
  std::string letters = "+:";
  // With the present table this ends as "+:u:hV": a ':' after a letter tells getopt that the
  // option takes an argument. The string is built at program start-up, so ParseCommandLine must
  // not be called from another static initializer.
  for (const OptionEntry& entry : OptionEntries) {
    if (entry.letter == 0) continue;
    letters += entry.letter;
    if (!entry.argument.empty()) letters += ':';
  }
  return letters;
}();

// The inverse of OptionValue. The '?' that getopt_long returns for an option it cannot accept
// matches no entry, so it comes out as nullopt and the caller reports an unknown option.
std::optional<std::size_t> EntryOfValue(int value) {
  for (std::size_t k = 0; k < OptionCount; ++k)
    if (OptionValue(k) == value) return k;
  return std::nullopt;
}

// Works only while Id and OptionEntries have the same order; an option inserted in one but not at
// the same place in the other would silently pick its neighbour. The switch in ParseCommandLine
// rests on the same rule.
const OptionEntry& Entry(Id id) { return OptionEntries[static_cast<std::size_t>(id)]; }

std::string LongName(Id id) { return "--" + std::string(Entry(id).name); }

std::string NeedsArgument(std::string_view written, const OptionEntry& entry) {
  return "option '" + std::string(written) + "' needs " + std::string(entry.noun);
}

// Compares ranges instead of calling isalpha, so the answer does not change with the locale and a
// negative char does no harm.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool LooksLikeOption(std::string_view arg) {
  // A lone "-" is too short and counts as a value, as does "-5"; "-u", "--top" and "--" itself go
  // on to the option handling.
  return arg.size() >= 2 && arg[0] == '-' && (IsAsciiLetter(arg[1]) || arg[1] == '-');
}

// getopt_long takes any unambiguous prefix of a long option; the tool has
// always wanted the whole name, so "--ts" stays an unknown option.
bool IsWholeLongName(std::string_view arg, int longIndex) {
  if (!arg.starts_with("--")) return true;
  const std::string_view nameAndValue = arg.substr(2);
  // For "--top=5" the part before '=' is "top". Without a '=' find returns npos, and substr then
  // takes the whole rest.
  return nameAndValue.substr(0, nameAndValue.find('=')) == LongOptions[longIndex].name;
}

std::optional<int> TopFromText(std::string_view text) {
  int top = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), top);
  // The whole text must be the number: "5x" stops before the end, "+5" and an empty text do not
  // parse, and a number too large for int comes back as an error, so all of them are refused along
  // with 0.
  if (error != std::errc() || end != text.data() + text.size() || top < 1 || top > MaxTop) return std::nullopt;
  return top;
}

}  // namespace

std::string_view ModeOption(DividerMode mode) {
  switch (mode) {
    case DividerMode::Feedback: return "--feedback";
    case DividerMode::Adjust: return "--adjust";
    case DividerMode::Divider: break;
  }
  // Divider leaves the switch to arrive here, so the function returns a literal on every path.
  return "--divider";
}

std::optional<std::uint8_t> UnitIndexFromName(std::string_view name) {
  for (std::size_t k = 0; k < UnitNames.size(); ++k)
    if (name == UnitNames[k]) return static_cast<std::uint8_t>(k);
  return std::nullopt;
}

// Works in two steps: the loop takes the arguments in order and notes what was asked, then the
// rules between options are checked once all are known, so their order on the command line does
// not matter to those rules.
CommandLine ParseCommandLine(int argc, char* const argv[]) {
  CommandLine result;
  bool helpAsked = false;
  bool versionAsked = false;
  bool parallelAsked = false;
  bool anyAsked = false;
  bool unitAsked = false;
  std::optional<DividerMode> otherMode;  // a second mode, for its complaint
  const auto complain = [&result](std::string message) {
    // The first complaint stays. Parsing goes on after it, since a later --help or --version still
    // has to be seen.
    if (result.usageError.empty()) result.usageError = std::move(message);
  };

  // glibc starts afresh only when optind is 0, and then begins at argv[1]
  // itself; a call on no arguments resets it without reading any, so that
  // the values before the first option can be taken out here.
  opterr = 0;
  optind = 0;
  getopt_long(1, argv, ShortOptions.c_str(), LongOptions.data(), nullptr);
  optind = 1;

  bool optionsEnded = false;
  bool insideGroup = false;  // getopt is in the middle of "-hV"
  // Each pass takes one value, the "--" or one option. Values and "--" advance optind here; for
  // options getopt_long does it.
  while (optind < argc) {
    const int element = optind;
    const std::string_view arg = argv[element];
    // Inside a group the element has been started by getopt and must go back to it, whatever it
    // looks like. After "--" everything is a value, a second "--" included.
    if (!insideGroup && (optionsEnded || !LooksLikeOption(arg))) {
      // The "+" keeps getopt from reordering argv, so the index is the place the user typed: in
      // "-u kOhm 47" the value 47 has position 3.
      result.values.push_back({arg, element});
      ++optind;
      continue;
    }
    if (!insideGroup && arg == "--") {
      // Consumed here because getopt_long would answer "--" with -1, which ends the loop and would
      // lose the values after it.
      optionsEnded = true;
      ++optind;
      continue;
    }
    // getopt_long writes this only when it accepts a long option, so -1 still marks a short option
    // or a failure afterwards.
    int longIndex = -1;
    const int got = getopt_long(argc, argv, ShortOptions.c_str(), LongOptions.data(), &longIndex);
    // After the 'h' of "-hV" optind has not moved yet, so the next pass continues with 'V'; after
    // the last letter it has moved on and this becomes false.
    insideGroup = optind == element;
    if (got == -1) break;  // not reached: every element here is an option
    if (longIndex >= 0 && !IsWholeLongName(arg, longIndex)) {
      complain("unknown option '" + std::string(arg) + "'");
      // optind is already past the option and any separate argument, so in "--uni kOhm" the word
      // kOhm is not taken for a value.
      continue;
    }
    // An option without an argument leaves optarg null, and a string_view must not be made from a
    // null char pointer.
    const std::string_view given = optarg != nullptr ? std::string_view(optarg) : std::string_view();
    if (got == ':') {
      // A missing argument: getopt names the option by its letter, or by
      // the element, which may be a prefix such as --to.
      const auto named = [&](const OptionEntry& entry) {
        return arg.starts_with("--") ? arg == "--" + std::string(entry.name) : optopt == entry.letter;
      };
      // In "-hu" at the end of the line optopt is 'u', and the message names "-u", not the group.
      // A shortened long name equals no entry's name and is reported as unknown.
      const auto entry = std::find_if(std::begin(OptionEntries), std::end(OptionEntries), named);
      if (entry == std::end(OptionEntries)) complain("unknown option '" + std::string(arg) + "'");
      else if (arg.starts_with("--")) complain(NeedsArgument(arg, *entry));
      else complain(NeedsArgument("-" + std::string(1, entry->letter), *entry));
      continue;
    }
    const std::optional<std::size_t> index = EntryOfValue(got);
    if (!index) {
      // Quotes the whole element, so an unknown letter in a group is shown with its neighbours.
      complain("unknown option '" + std::string(arg) + "'");
      continue;
    }
    switch (const Id id = static_cast<Id>(*index)) {
      case Id::Help: helpAsked = true; break;
      case Id::Version: versionAsked = true; break;
      case Id::Tsv: result.form = OutputForm::Tsv; break;
      case Id::Parallel: parallelAsked = true; break;
      case Id::Any: anyAsked = true; break;
      case Id::Divider:
      case Id::Feedback:
      case Id::Adjust: {
        const DividerMode mode = id == Id::Divider    ? DividerMode::Divider
                                 : id == Id::Feedback ? DividerMode::Feedback
                                                      : DividerMode::Adjust;
        // The first mode given is kept and the first different one is remembered for the
        // complaint. "--divider 5 --feedback 1.25" keeps Divider with "5" and notes Feedback;
        // "--divider 5 --divider 12" is no conflict, and the later "12" counts.
        if (result.dividerMode && *result.dividerMode != mode && !otherMode) otherMode = mode;
        if (!result.dividerMode || *result.dividerMode == mode) result.dividerMode = mode;
        if (*result.dividerMode == mode) result.dividerVoltage = given;
        break;
      }
      // Even an empty text, as from "--total=", fills the optional and so counts as given in the
      // check after the loop.
      case Id::Total: result.dividerTotal = given; break;
      case Id::Unit:
        unitAsked = true;
        if (const auto unit = UnitIndexFromName(given)) result.unitIndex = *unit;
        else complain("unknown unit '" + std::string(given) + "' (choose Ohm, kOhm or MOhm)");
        break;
      case Id::Top:
        if (const auto top = TopFromText(given)) result.top = *top;
        else complain("invalid number of pairs '" + std::string(given) + "' (choose 1 to 1000)");
        break;
      case Id::Stock:
        // "--stock=" hands over an empty argument that getopt accepts, so it gets the message of a
        // missing one here.
        if (!given.empty()) result.stock = std::string(given);
        else complain(NeedsArgument(LongName(Id::Stock), Entry(Id::Stock)));
        break;
    }
  }

  // These checks come after the loop so that "-u kOhm --divider 5" and "--divider 5 -u kOhm" are
  // refused alike. A complaint made inside the loop still comes first.
  if (result.dividerMode) {
    const std::string mode(ModeOption(*result.dividerMode));
    if (otherMode) complain("options '" + mode + "' and '" + std::string(ModeOption(*otherMode)) + "' exclude each other");
    if (unitAsked) complain("option '-u' does not apply to '" + mode + "': voltages are in volts, '--total' in ohms");
    if (parallelAsked)
      complain("option '--parallel' does not apply to '" + mode + "': a leg is one part, or any with '--any'");
  } else if (result.dividerTotal) {
    complain("option '--total' needs '--divider', '--feedback' or '--adjust'");
  }
  if (parallelAsked && anyAsked) complain("options '--parallel' and '--any' exclude each other");
  else if (parallelAsked) result.joins = JoinChoice::Parallel;
  else if (anyAsked) result.joins = JoinChoice::Any;

  // usageError may hold a text even when the action is Help or Version, so a caller has to go by
  // action.
  if (helpAsked) result.action = CommandLine::Action::Help;
  else if (versionAsked) result.action = CommandLine::Action::Version;
  else if (!result.usageError.empty()) result.action = CommandLine::Action::UsageError;
  return result;
}

namespace {

// This text and HelpAfter are written by hand around the generated option list: a new option
// appears in the list through its table entry, but the usage lines here need their own change.
constexpr std::string_view HelpBefore =
    "Usage: seriove-calc [-u Ohm|kOhm|MOhm] [--tsv] [--top N] [--stock NAME|FILE]\n"
    "                    [--parallel | --any] [VALUE...]\n"
    "       seriove-calc --divider VIN | --feedback VREF | --adjust VREF\n"
    "                    [--total R] [--any] [--tsv] [--top N] [--stock NAME|FILE]\n"
    "                    [VOLTAGE...]\n"
    "Find the two stock resistors whose series sum comes closest to each VALUE;\n"
    "or two in parallel, or the best of one part, two in series and two in\n"
    "parallel. With a divider mode, find the top leg R1 and the bottom leg R2\n"
    "(to ground) that give each output VOLTAGE.\n"
    "\n"
    "Without VALUEs, reads one value per line from standard input until its end.\n"
    "Values use the decimal separator of the locale (LC_ALL, LC_NUMERIC, LANG).\n"
    "A value may carry its unit as a letter, as parts lists write it: R or r\n"
    "(ohm), k or K (kilo-ohm), M (mega-ohm), in place of the decimal separator\n"
    "(4k7, 2M2, R47) or after the number (470R, 4.7k); the letter's unit wins\n"
    "over -u. A lowercase m (milli or mega?) and other letters are refused.\n"
    "\n";

// The limits named here are plain text, not taken from constants, so a change of a limit in the
// code must be repeated here.
constexpr std::string_view HelpAfter =
    "  --               treat every later argument as a value\n"
    "\n"
    "A stock FILE holds one value in ohms per line, always with '.' as the\n"
    "decimal separator, or with a letter (4k7 is 4700 ohms); blank lines and\n"
    "lines starting with '#' are skipped; at most 2000 values. Every bad line\n"
    "is reported (up to 20).\n"
    "\n"
    "Answers are ranked by how far their value X, in single precision, lies\n"
    "from VALUE: X is R1 alone, R1 + R2, or R1 * R2 / (R1 + R2), each rounded\n"
    "once. Equal misses rank fewer parts first, then the lower X, series\n"
    "before parallel, the greater R1, the greater R2; R1 >= R2. The built-in\n"
    "stock in series answers first as the desktop program does, with whole\n"
    "ohms; every other answer writes R1, R2 and the error in the fewest\n"
    "digits that read back the same (4.7, 687.5, 1.5E-5), in --tsv too.\n"
    "\n"
    "A divider's legs are one part each, or with --any one part, two in\n"
    "series or two in parallel. Voltages and R are exact decimals (3.3 is\n"
    "33/10), read with the locale's separator, above 0 and at most\n"
    "3.4028235E38; volts take no letter. Dividers rank by the exact miss\n"
    "|Vout - VOLTAGE|, then fewer parts, the total nearer R, the greater R2,\n"
    "then each leg's own tie order (R1's, then R2's). Legs are written 2200,\n"
    "2200+200 or 4700||1000; Vout, the error and the percent are the singles\n"
    "nearest their exact values. --tsv columns: value, vin (vref for the\n"
    "regulators), rank, r1, r2, vout, error, percent, message. -u and\n"
    "--parallel do not apply, nor two modes at once.\n"
    "\n"
    "A value that fails is reported on standard error (and in its row with\n"
    "--tsv), and the next one is answered.\n"
    "Exit status: 0 when every value was answered, 1 when any failed,\n"
    "2 for a usage error (a stock that cannot be read is one).\n";

}  // namespace

std::string_view HelpText() {
  // Built on the first call and kept, so the returned view stays valid after the function returns.
  static const std::string text = [] {
    // An option's name in a column of its own; its lines after the first,
    // and all of them when the name does not leave room, start under the
    // first.
    constexpr std::size_t NameWidth = 15;
    // 19 spaces: the two before the name, the name column of 15 and the gap of two.
    const std::string indent(2 + NameWidth + 2, ' ');
    std::string help(HelpBefore);
    for (const OptionEntry& entry : OptionEntries) {
      // Options without a letter get four spaces, the width of "-u, ", so that the long names line
      // up.
      std::string name = entry.letter != 0 ? std::string{'-', entry.letter, ',', ' '} : std::string(4, ' ');
      name += "--" + std::string(entry.name);
      if (!entry.argument.empty()) name += "=" + std::string(entry.argument);
      help += "  " + name;
      // "-u, --unit=UNIT" has exactly 15 characters and gets the two spaces of the gap;
      // "--divider=VIN" with its four leading spaces has 17, so its text starts on the next line.
      // The test also keeps the unsigned subtraction from wrapping.
      if (name.size() <= NameWidth) help += std::string(NameWidth - name.size() + 2, ' ');
      else help += "\n" + indent;
      for (const char c : entry.help) {
        help += c;
        // The table's texts carry no indentation and no final newline; a newline at the end of one
        // would leave a line of bare spaces.
        if (c == '\n') help += indent;
      }
      help += '\n';
    }
    return help + std::string(HelpAfter);
  }();
  return text;
}

std::string VersionText() { return std::string("seriove-calc ") + SERIOVE_VERSION + "\n"; }

}  // namespace seriove::cli
