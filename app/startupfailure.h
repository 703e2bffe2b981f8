// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "errorinfo.h"

namespace seriove {

// "Exception <kind> in module <module> at <offset>.\r\n<message><stop>\r\n":
// the offset as at least 8 upper-case hexadecimal digits, the stop a full
// stop unless the message is empty or ends in one. Built by concatenation,
// so nothing in the message is ever read as a format.
[[nodiscard]] std::string StartupFailureText(std::string_view kind, std::string_view module,
                                             std::uintptr_t offset, std::string_view message);

// The module holding `code` and the address relative to its start; outside
// every module, the executable and the address less 0x1000.
struct CodeLocation {
  std::string module;
  std::uintptr_t offset = 0;
};
[[nodiscard]] CodeLocation LocateCode(const void* code);

// Shows the "Application Error" box for a failed start-up step whose code is
// at `code` and gives the exit code that ends the run, 1. Without an
// application object the text goes to standard error instead.
[[nodiscard]] int ReportStartupFailure(const ErrorInfo& error, const void* code) noexcept;

}  // namespace seriove
