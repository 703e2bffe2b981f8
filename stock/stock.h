// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors.h"

namespace seriove {

// The resistor values one can pick from: a standard series or a user's file.
struct Stock {
  // The series name or the file's path as given, for messages and captions.
  std::string name;
  // Ascending, each value once, each positive and finite.
  std::vector<float> values;
};

// A stock file that cannot be read or holds bad lines. Each of its lines is
// one sentence that names the file, and the line where there is one:
// "stock.txt:3: ...". Message() joins them with newlines. For seriove-calc
// this is a usage error, reported before any answer.
class EStockError : public Exception {
 public:
  explicit EStockError(std::string message) : Exception(message), lines_{std::move(message)} {}
  explicit EStockError(std::vector<std::string> lines);
  [[nodiscard]] const char* KindName() const noexcept override { return "EStockError"; }
  // The sentences one by one, for writing each on its own line: a file's
  // name or line may hold a newline itself.
  [[nodiscard]] const std::vector<std::string>& Lines() const noexcept { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// A bad file's bad lines are all told, up to this many; then how many more.
inline constexpr std::size_t MaxStockErrorsShown = 20;

// A stock file holds at most this many values, repeated ones included.
inline constexpr std::size_t MaxStockFileValues = 2000;
// Reading stops here: a stock file of this size is not one (think /dev/zero).
inline constexpr std::size_t MaxStockFileBytes = std::size_t{1} << 20;

// The standard series `name` (E3 ... E192), or nothing for any other name.
[[nodiscard]] std::optional<Stock> MakeSeriesStock(std::string_view name);

// The text of a stock file: one value in ohms per line, read as a typed value
// but always with '.' as the decimal separator. A value with a letter (4k7,
// 470R) is the single nearest its exact decimal value in ohms. Empty lines,
// lines of spaces and tabs, and lines whose first byte is '#' are skipped;
// one "\r" before a line's end is ignored; a line holding a NUL byte is bad.
// A UTF-8 byte order mark at the start of the text is passed over.
// Throws EStockError naming `fileName` and every bad line (see
// MaxStockErrorsShown).
[[nodiscard]] Stock ParseStockText(std::string_view text, std::string_view fileName);

// Reads the file at `path` and parses it as above. Throws EStockError when it
// cannot be read, is larger than MaxStockFileBytes or holds a bad line.
[[nodiscard]] Stock ReadStockFile(const std::string& path);

// Reads a stock from an open stream to its end (standard input, say), as a
// file of that `name`.
[[nodiscard]] Stock ReadStockStream(std::FILE* stream, std::string_view name);

// What --stock ARG means: a series when ARG is a series name, else a file.
// A missing file whose name has no '/' is told with the series' names.
[[nodiscard]] Stock LoadStock(const std::string& nameOrPath);

}  // namespace seriove
