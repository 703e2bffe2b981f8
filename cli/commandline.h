// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "answersettings.h"
#include "dividersearch.h"
#include "rankorder.h"

namespace seriove::cli {

// A value to answer and its place among the arguments ($1 is 1), for its
// message. The text points into argv, which outlives the run.
struct ArgumentValue {
  std::string_view text;
  int position = 0;

  friend bool operator==(const ArgumentValue&, const ArgumentValue&) = default;
};

struct CommandLine {
  enum class Action { Run, Help, Version, UsageError };

  Action action = Action::Run;
  std::uint8_t unitIndex = 0;
  OutputForm form = OutputForm::Captions;
  int top = 1;
  JoinChoice joins = JoinChoice::Series;
  // The argument of the last --stock: a series name or a file; nothing for
  // the built-in stock.
  std::optional<std::string> stock;
  // --divider, --feedback or --adjust with its voltage's text, and the
  // text of --total: read with the locale's separator once it is known.
  std::optional<DividerMode> dividerMode;
  std::string_view dividerVoltage;
  std::optional<std::string_view> dividerTotal;
  std::vector<ArgumentValue> values;
  // For UsageError: the first complaint, without the program name or the hint.
  std::string usageError;
};

// The unit's index in UnitNames, for its exact name only: "m" means milli
// and "M" mega, so guessing from another case would answer a thousand
// million times off.
[[nodiscard]] std::optional<std::uint8_t> UnitIndexFromName(std::string_view name);

// Options may stand anywhere before "--". An argument that starts with "-"
// followed by anything but a letter or a second "-" (such as -5, -.5 or
// - 5) is a value: negative targets are legal texts, and the window answers
// them too. Help and version win over everything else, usage errors
// included. --divider, --feedback and --adjust exclude each other, and
// -u and --parallel, which have no meaning for a divider. Uses getopt_long, so it is not reentrant.
[[nodiscard]] CommandLine ParseCommandLine(int argc, char* const argv[]);

// The option that chooses a divider mode, as the user writes it.
[[nodiscard]] std::string_view ModeOption(DividerMode mode);

// One option of seriove-calc.
struct OptionEntry {
  // Its long name, without the dashes.
  const char* name;
  // Its short form, or 0.
  char letter;
  // What --help calls its argument; empty for an option without one.
  std::string_view argument;
  // What a missing argument is, in its message: "option '--top' needs a number".
  std::string_view noun;
  // Its lines in --help.
  std::string_view help;
};

// Every option, in the order of --help.
[[nodiscard]] std::span<const OptionEntry> OptionTable();

[[nodiscard]] std::string_view HelpText();
[[nodiscard]] std::string VersionText();

}  // namespace seriove::cli
