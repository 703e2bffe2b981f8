// SPDX-License-Identifier: GPL-3.0-or-later
#include "startupfailure.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <array>
#include <cstdio>

namespace seriove {
namespace {

// Reports a start-up step that threw. The address of the step's code becomes a module name and an
// offset, which join the exception's kind and message in one text. That text goes into a modal
// box, or to standard error while no QApplication exists. The exit code is 1 on every path, even
// when building the report throws.
[[nodiscard]] std::string Hex8(std::uintptr_t value) {
  constexpr std::string_view Digits = "0123456789ABCDEF";
  std::string text;
  // Runs at least once, so zero still gives a digit. 0x1A2B becomes 1A2B and is then padded to
  // 00001A2B; longer values keep all their digits.
  do {
    text.insert(text.begin(), Digits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  if (text.size() < 8) text.insert(0, 8 - text.size(), '0');
  return text;
}

[[nodiscard]] std::string BaseName(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

[[nodiscard]] std::string ExecutablePath() {
  std::array<char, 4096> buffer{};
  // readlink writes no terminating zero, so the returned length alone bounds the string; a failure
  // gives an empty path.
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

std::string StartupFailureText(std::string_view kind, std::string_view module,
                               std::uintptr_t offset, std::string_view message) {
  std::string text = "Exception ";
  text += kind;
  text += " in module ";
  text += module;
  text += " at ";
  text += Hex8(offset);
  text += ".\r\n";
  text += message;
  if (!message.empty() && message.back() != '.') text += '.';
  text += "\r\n";
  return text;
}

CodeLocation LocateCode(const void* code) {
  Dl_info info{};
  const auto address = reinterpret_cast<std::uintptr_t>(code);
  if (dladdr(code, &info) != 0 && info.dli_fbase != nullptr) {
    // The main program's entry has an empty name.
    const std::string path = info.dli_fname != nullptr && info.dli_fname[0] != '\0'
                                 ? std::string(info.dli_fname)
                                 : ExecutablePath();
    // Measured from the module's load base, the offset stays the same wherever the module is
    // loaded.
    return {BaseName(path), address - reinterpret_cast<std::uintptr_t>(info.dli_fbase)};
  }
  return {BaseName(ExecutablePath()), address - 0x1000};
}

int ReportStartupFailure(const ErrorInfo& error, const void* code) noexcept {
  constexpr int FailureExitCode = 1;
  try {
    const CodeLocation where = LocateCode(code);
    const std::string text = StartupFailureText(error.kind, where.module, where.offset, error.message);
    // Making the application object may be the step that failed, and a message box cannot exist
    // without it.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
      std::fputs(text.c_str(), stderr);
      return FailureExitCode;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  } catch (...) {
    // A fixed text, because the exception may have come from building the full one.
    std::fputs("Application Error\n", stderr);
  }
  return FailureExitCode;
}

}  // namespace seriove
