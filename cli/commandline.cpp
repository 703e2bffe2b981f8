#include "commandline.h"

#include <cctype>

#include "target.h"

namespace seriove::cli {

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const auto x = static_cast<unsigned char>(a[k]);
    const auto y = static_cast<unsigned char>(b[k]);
    // ASCII only: the user's locale must not decide what "kohm" means.
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (lower(x) != lower(y)) return false;
  }
  return true;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

CommandLine UsageError(std::string message) {
  CommandLine result;
  result.action = CommandLine::Action::UsageError;
  result.usageError = std::move(message);
  return result;
}

}  // namespace

std::optional<std::uint8_t> UnitIndexFromName(std::string_view name) {
  for (std::size_t k = 0; k < UnitNames.size(); ++k)
    if (EqualIgnoringCase(name, UnitNames[k])) return static_cast<std::uint8_t>(k);
  return std::nullopt;
}

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine result;
  bool optionsEnded = false;
  bool helpAsked = false;
  bool versionAsked = false;

  const auto setUnit = [&result](std::string_view name) -> bool {
    const auto index = UnitIndexFromName(name);
    if (!index) return false;
    result.unitIndex = *index;
    return true;
  };
  const auto unknownUnit = [](std::string_view name) {
    return UsageError("unknown unit '" + std::string(name) + "' (choose Ohm, kOhm or MOhm)");
  };

  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view arg = arguments[k];
    const bool looksLikeOption =
        !optionsEnded && arg.size() >= 2 && arg[0] == '-' && (IsAsciiLetter(arg[1]) || arg[1] == '-');
    if (!looksLikeOption) {
      result.values.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--tsv") {
      result.form = OutputForm::Tsv;
    } else if (arg == "--help" || arg == "-h") {
      helpAsked = true;
    } else if (arg == "--version" || arg == "-V") {
      versionAsked = true;
    } else if (arg == "-u" || arg == "--unit") {
      if (k + 1 == arguments.size()) return UsageError("option '" + std::string(arg) + "' needs a unit");
      const std::string_view name = arguments[++k];
      if (!setUnit(name)) return unknownUnit(name);
    } else if (arg.starts_with("--unit=")) {
      const std::string_view name = arg.substr(7);
      if (!setUnit(name)) return unknownUnit(name);
    } else if (arg.starts_with("-u")) {
      const std::string_view name = arg.substr(2);
      if (!setUnit(name)) return unknownUnit(name);
    } else {
      return UsageError("unknown option '" + std::string(arg) + "'");
    }
  }

  // Asking for help wins over everything else on the line, as most tools do.
  if (helpAsked) result.action = CommandLine::Action::Help;
  else if (versionAsked) result.action = CommandLine::Action::Version;
  return result;
}

std::string_view HelpText() {
  return "Usage: seriove-calc [-u Ohm|kOhm|MOhm] [--tsv] [VALUE...]\n"
         "Find the two stock resistors whose series sum comes closest to each VALUE.\n"
         "\n"
         "Without VALUEs, reads one value per line from standard input until its end.\n"
         "Values use the decimal separator of the locale (LC_ALL, LC_NUMERIC, LANG).\n"
         "\n"
         "  -u, --unit=UNIT  unit of every value: Ohm (default), kOhm or MOhm,\n"
         "                   in any case\n"
         "      --tsv        tab-separated output with a header line:\n"
         "                   value, unit, r1, r2, error (whole ohms)\n"
         "  -h, --help       show this help and exit\n"
         "  -V, --version    show the version and exit\n"
         "  --               treat every later argument as a value\n"
         "\n"
         "A value that fails is reported on standard error and skipped.\n"
         "Exit status: 0 when every value was answered, 1 when any failed,\n"
         "2 for a usage error.\n";
}

std::string VersionText() { return std::string("seriove-calc ") + SERIOVE_VERSION + "\n"; }

}  // namespace seriove::cli
