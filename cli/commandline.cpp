// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include <getopt.h>

#include <charconv>
#include <cstring>

#include "target.h"

namespace seriove::cli {

namespace {

// Turns the argument list into a CommandLine that says whether to run, show help or the version,
// or report a usage error, and holds the texts for the last three. ParseCommandLine walks argv
// itself, keeps the values with their positions and hands only options to getopt_long, whose codes
// from the option table drive one switch. A mistake is noted and reading goes on; rules about
// combinations are checked after the walk, so the order of options does not matter, and the action
// is chosen last. The walk shares getopt's global optind as its cursor, so two parses must not run
// at the same time.
enum LongOnly : int {
  // Starts above any character code, so these can share one switch with 'h', 'V', 'u' and getopt's
  // own ':' and '?'.
  TsvOption = 256,
  TopOption,
  StockOption,
  ParallelOption,
  AnyOption,
  DividerOption,
  FeedbackOption,
  AdjustOption,
  TotalOption,
};

// With a null flag getopt_long returns the last field, so --unit, --help and --version land in the
// cases of their letters. The all-zero row ends the table. A new option needs a row here, a case
// in the switch and, if it takes an argument, a branch under ':'.
constexpr option LongOptions[] = {
    {"unit", required_argument, nullptr, 'u'},
    {"tsv", no_argument, nullptr, TsvOption},
    {"top", required_argument, nullptr, TopOption},
    {"stock", required_argument, nullptr, StockOption},
    {"parallel", no_argument, nullptr, ParallelOption},
    {"any", no_argument, nullptr, AnyOption},
    {"divider", required_argument, nullptr, DividerOption},
    {"feedback", required_argument, nullptr, FeedbackOption},
    {"adjust", required_argument, nullptr, AdjustOption},
    {"total", required_argument, nullptr, TotalOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// "+": stop at anything that is not an option, as values are taken out
// here before getopt sees them; ":": report a missing argument apart.
constexpr const char* ShortOptions = "+:hVu:";

// Compares ranges instead of asking the locale, so a byte above 127 is not a letter under any
// LC_CTYPE.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A dash counts only before a letter or a second dash: "-5", "-.5" and a lone "-" are values,
// while "-u", "--" and "--top" go the option way.
bool LooksLikeOption(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && (IsAsciiLetter(arg[1]) || arg[1] == '-');
}

// getopt_long takes any unambiguous prefix of a long option; the tool has
// always wanted the whole name, so "--ts" stays an unknown option.
bool IsWholeLongName(std::string_view arg, int longIndex) {
  // Short options have no name to compare, so they pass before the table is indexed.
  if (!arg.starts_with("--")) return true;
  const std::string_view nameAndValue = arg.substr(2);
  // For "--top=5" the '=' is at 3 and "top" is compared; without '=' find gives npos and substr
  // keeps the whole name.
  return nameAndValue.substr(0, nameAndValue.find('=')) == LongOptions[longIndex].name;
}

// from_chars takes no leading space or plus sign and reports overflow as an error. The end check
// refuses trailing text: "10x" reads 10 but stops before the x. Empty text and "0" are refused
// too.
std::optional<int> TopFromText(std::string_view text) {
  int top = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), top);
  if (error != std::errc() || end != text.data() + text.size() || top < 1 || top > MaxTop) return std::nullopt;
  return top;
}

}  // namespace

// The returned view is of a literal, so it stays valid for the whole run. Divider leaves the
// switch for the last return, which also covers a value outside the enumerators.
std::string_view ModeOption(DividerMode mode) {
  switch (mode) {
    case DividerMode::Feedback: return "--feedback";
    case DividerMode::Adjust: return "--adjust";
    case DividerMode::Divider: break;
  }
  return "--divider";
}

// The match is exact, so "kohm" finds nothing. The result is the position in UnitNames, whose
// order therefore carries meaning.
std::optional<std::uint8_t> UnitIndexFromName(std::string_view name) {
  for (std::size_t k = 0; k < UnitNames.size(); ++k)
    if (name == UnitNames[k]) return static_cast<std::uint8_t>(k);
  return std::nullopt;
}

CommandLine ParseCommandLine(int argc, char* const argv[]) {
  CommandLine result;
  bool helpAsked = false;
  bool versionAsked = false;
  bool parallelAsked = false;
  bool anyAsked = false;
  bool unitAsked = false;
  std::optional<DividerMode> otherMode;  // a second mode, for its complaint
  const auto complain = [&result](std::string message) {
    // Only the first complaint is kept, so the checks that run earlier decide which message the
    // user sees.
    if (result.usageError.empty()) result.usageError = std::move(message);
  };

  // glibc starts afresh only when optind is 0, and then begins at argv[1]
  // itself; a call on no arguments resets it without reading any, so that
  // the values before the first option can be taken out here.
  opterr = 0;
  optind = 0;
  getopt_long(1, argv, ShortOptions, LongOptions, nullptr);
  // Element 0 is the program's name; the walk begins after it.
  optind = 1;

  bool optionsEnded = false;
  bool insideGroup = false;  // getopt is in the middle of "-hV"
  while (optind < argc) {
    // Remembered because getopt moves optind on; it is also the position a value is later reported
    // under.
    const int element = optind;
    const std::string_view arg = argv[element];
    // An argument such as the 5 of "--top 5" never gets here as a value, since getopt has already
    // moved optind past it. Inside a group the element has been judged once and must go back to
    // getopt.
    if (!insideGroup && (optionsEnded || !LooksLikeOption(arg))) {
      result.values.push_back({arg, element});
      ++optind;
      continue;
    }
    // Taken out here because getopt would answer -1 to it, which ends the loop and would leave the
    // values behind it unread.
    if (!insideGroup && arg == "--") {
      optionsEnded = true;
      ++optind;
      continue;
    }
    // Set afresh on each pass: getopt_long writes it only for a long option it accepted, so -1
    // marks a letter or an error.
    int longIndex = -1;
    const int got = getopt_long(argc, argv, ShortOptions, LongOptions, &longIndex);
    // For "-hV" at element 1 the first call returns 'h' and leaves optind at 1, so the group is
    // still open; the second returns 'V' and moves optind to 2, which closes it.
    insideGroup = optind == element;
    if (got == -1) break;  // not reached: every element here is an option
    // Must come before the switch, so that an abbreviated option has no effect. "--ts" arrives as
    // TsvOption with the index of "tsv", and the names differ.
    if (longIndex >= 0 && !IsWholeLongName(arg, longIndex)) {
      complain("unknown option '" + std::string(arg) + "'");
      continue;
    }
    // optarg is null for an option without an argument, and a string_view must not be built from a
    // null pointer.
    const std::string_view given = optarg != nullptr ? std::string_view(optarg) : std::string_view();
    switch (got) {
      case 'h': helpAsked = true; break;
      case 'V': versionAsked = true; break;
      case TsvOption: result.form = OutputForm::Tsv; break;
      case ParallelOption: parallelAsked = true; break;
      case AnyOption: anyAsked = true; break;
      case DividerOption:
      case FeedbackOption:
      case AdjustOption: {
        const DividerMode mode = got == DividerOption    ? DividerMode::Divider
                                 : got == FeedbackOption ? DividerMode::Feedback
                                                         : DividerMode::Adjust;
        // The first mode wins and keeps its voltage. After "--divider 5 --feedback 0.8" the mode
        // is Divider, the voltage 5 and otherMode Feedback; a third mode changes nothing.
        // Repeating the same mode, as in "--divider 5 --divider 9", replaces the voltage with 9.
        if (result.dividerMode && *result.dividerMode != mode && !otherMode) otherMode = mode;
        if (!result.dividerMode || *result.dividerMode == mode) result.dividerMode = mode;
        // The line before has filled dividerMode by now, so it can be read without a test.
        if (*result.dividerMode == mode) result.dividerVoltage = given;
        break;
      }
      case TotalOption: result.dividerTotal = given; break;
      case 'u':
        // Noted apart from unitIndex, because an explicit "-u Ohm" may leave the index as it was
        // and must still be refused with a divider mode.
        unitAsked = true;
        if (const auto index = UnitIndexFromName(given)) result.unitIndex = *index;
        else complain("unknown unit '" + std::string(given) + "' (choose Ohm, kOhm or MOhm)");
        break;
      case TopOption:
        // A refused number leaves the earlier one in place; of several good ones the last wins.
        // The range in the message is plain text and must follow MaxTop by hand.
        if (const auto top = TopFromText(given)) result.top = *top;
        else complain("invalid number of pairs '" + std::string(given) + "' (choose 1 to 1000)");
        break;
      case StockOption:
        // "--stock=" does give an argument, an empty one, so it comes here and not to ':'.
        if (!given.empty()) result.stock = std::string(given);
        else complain("option '--stock' needs a series or a file");
        break;
      // The argument is missing at the end of the list. longIndex is still -1 then, so the name is
      // compared here, and an abbreviation falls through to the last branch. Among the letters
      // only u takes an argument, hence "needs a unit".
      case ':':
        if (!arg.starts_with("--")) complain("option '-" + std::string(1, static_cast<char>(optopt)) + "' needs a unit");
        else if (arg == "--top") complain("option '--top' needs a number");
        else if (arg == "--unit") complain("option '--unit' needs a unit");
        else if (arg == "--stock") complain("option '--stock' needs a series or a file");
        else if (arg == "--divider" || arg == "--feedback" || arg == "--adjust")
          complain("option '" + std::string(arg) + "' needs a voltage");
        else if (arg == "--total") complain("option '--total' needs a resistance");
        else complain("unknown option '" + std::string(arg) + "'");  // a prefix such as --to
        break;
      // Besides unknown names, '?' stands for an ambiguous prefix and for an argument given to an
      // option that takes none, such as "--help=x".
      default: complain("unknown option '" + std::string(arg) + "'"); break;
    }
  }

  // --any is let through with a divider mode, where it widens the choice for each leg; -u and
  // --parallel are refused.
  if (result.dividerMode) {
    const std::string mode(ModeOption(*result.dividerMode));
    if (otherMode) complain("options '" + mode + "' and '" + std::string(ModeOption(*otherMode)) + "' exclude each other");
    if (unitAsked) complain("option '-u' does not apply to '" + mode + "': voltages are in volts, '--total' in ohms");
    if (parallelAsked)
      complain("option '--parallel' does not apply to '" + mode + "': a leg is one part, or any with '--any'");
  } else if (result.dividerTotal) {
    complain("option '--total' needs '--divider', '--feedback' or '--adjust'");
  }
  // When both are given joins keeps its initial value, as it does when neither is.
  if (parallelAsked && anyAsked) complain("options '--parallel' and '--any' exclude each other");
  else if (parallelAsked) result.joins = JoinChoice::Parallel;
  else if (anyAsked) result.joins = JoinChoice::Any;

  // Help goes before the version and both before a mistake, so "--top x --help" shows the help and
  // exits with success.
  if (helpAsked) result.action = CommandLine::Action::Help;
  else if (versionAsked) result.action = CommandLine::Action::Version;
  else if (!result.usageError.empty()) result.action = CommandLine::Action::UsageError;
  return result;
}

// The limits and defaults in this text are written out, so a change to MaxTop, the units or the
// option table has to be repeated here.
std::string_view HelpText() {
  return "Usage: seriove-calc [-u Ohm|kOhm|MOhm] [--tsv] [--top N] [--stock NAME|FILE]\n"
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
         "\n"
         "  -u, --unit=UNIT  unit of every value: Ohm (default), kOhm or MOhm,\n"
         "                   written exactly so\n"
         "      --tsv        tab-separated output with a header line and one row\n"
         "                   per value and answer: value, unit, rank, r1, r2,\n"
         "                   error (whole ohms for the built-in stock in series),\n"
         "                   message (of a value that failed), join (single,\n"
         "                   series or parallel), percent (100 * error / |VALUE|)\n"
         "      --top=N      the N best answers for each value (1 to 1000, default 1)\n"
         "      --stock=NAME|FILE\n"
         "                   pick from another stock than the built-in one: the\n"
         "                   series E3, E6, E12, E24, E48, E96 or E192 (each decade\n"
         "                   from 1 ohm to 1 Mohm, then 10 Mohm), or the values\n"
         "                   listed in FILE ('-' for standard input, when the\n"
         "                   VALUEs are given as arguments)\n"
         "      --parallel   two parts in parallel instead of in series\n"
         "      --any        every single part, every pair in series and every\n"
         "                   pair in parallel compete\n"
         "      --divider=VIN\n"
         "                   a voltage divider: Vout = VIN * R2 / (R1 + R2),\n"
         "                   0 < VOLTAGE < VIN\n"
         "      --feedback=VREF\n"
         "                   a regulator whose feedback pin sees R2 (most\n"
         "                   switchers and LDOs): Vout = VREF * (R1 + R2) / R2\n"
         "      --adjust=VREF\n"
         "                   a regulator whose reference spans R1 (the\n"
         "                   three-pin adjustable kind, the adjust pin's current\n"
         "                   neglected): Vout = VREF * (R1 + R2) / R1\n"
         "      --total=R    the wanted R1 + R2 in ohms (default 10000; 47k\n"
         "                   works): only totals between R / sqrt(10) and\n"
         "                   R * sqrt(10) compete\n"
         "  -h, --help       show this help and exit\n"
         "  -V, --version    show the version and exit\n"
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
}

// The first piece is made a std::string because two character pointers cannot be added. The text
// is built at run time, so it is returned by value, unlike the help.
std::string VersionText() { return std::string("seriove-calc ") + SERIOVE_VERSION + "\n"; }

}  // namespace seriove::cli
