#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace seriove::cli {

enum class OutputForm { Captions, Tsv };

// What the arguments ask for. The value texts point into the argument
// strings, which outlive the run.
struct CommandLine {
  enum class Action { Run, Help, Version, UsageError };

  Action action = Action::Run;
  std::uint8_t unitIndex = 0;
  OutputForm form = OutputForm::Captions;
  std::vector<std::string_view> values;
  // For UsageError: the complaint, without the program name or the hint.
  std::string usageError;
};

// The unit's index in UnitNames for a name given in any case, if it is one.
[[nodiscard]] std::optional<std::uint8_t> UnitIndexFromName(std::string_view name);

// Options may stand anywhere before "--". An argument that starts with "-"
// followed by anything but a letter or a second "-" (such as -5, -.5 or
// - 5) is a value: negative targets are legal texts, and the window answers
// them too.
[[nodiscard]] CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

[[nodiscard]] std::string_view HelpText();
[[nodiscard]] std::string VersionText();

}  // namespace seriove::cli
