// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace seriove {

// The program's error kinds. Each carries only its message; KindName() is
// what the start-up failure box prints.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  [[nodiscard]] const std::string& Message() const noexcept { return message_; }
  [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }
  [[nodiscard]] virtual const char* KindName() const noexcept { return "Exception"; }

 private:
  std::string message_;
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
  [[nodiscard]] const char* KindName() const noexcept override { return "EConvertError"; }
};

class EExternal : public Exception {
 public:
  using Exception::Exception;
  [[nodiscard]] const char* KindName() const noexcept override { return "EExternal"; }
};

class EMathError : public EExternal {
 public:
  using EExternal::EExternal;
  [[nodiscard]] const char* KindName() const noexcept override { return "EMathError"; }
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
  [[nodiscard]] const char* KindName() const noexcept override { return "EOverflow"; }
};

class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
  [[nodiscard]] const char* KindName() const noexcept override { return "EOutOfMemory"; }
};

// The text the error box shows: a full stop is added only when the message is
// not empty and its last byte's code is above that of the full stop (46).
[[nodiscard]] std::string ErrorBoxText(std::string_view message);

// Whether ErrorBoxText adds the full stop, for writing a long message
// without copying it.
[[nodiscard]] bool ErrorBoxNeedsFullStop(std::string_view message);

}  // namespace seriove
