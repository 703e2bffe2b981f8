// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>

namespace seriove {

// What the error boxes need of an error that escaped: its kind's name, its
// message (UTF-8) and whether it stands for a floating-point fault.
struct ErrorInfo {
  std::string kind;
  std::string message;
  bool floatingPointFault = false;
};

// Any escaped exception in terms of the program's error kinds: std::bad_alloc
// is EOutOfMemory, other standard exceptions are plain Exception.
[[nodiscard]] ErrorInfo DescribeError(std::exception_ptr error) noexcept;

}  // namespace seriove
