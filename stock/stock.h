// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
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

// A stock file that cannot be read or holds a bad line. The message names the
// file, and the line where there is one: "stock.txt:3: ...". For seriove-calc
// this is a usage error, reported before any answer.
class EStockError : public Exception {
 public:
  using Exception::Exception;
  [[nodiscard]] const char* KindName() const noexcept override { return "EStockError"; }
};

// A stock file holds at most this many values, repeated ones included.
inline constexpr std::size_t MaxStockFileValues = 2000;
// Reading stops here: a stock file of this size is not one (think /dev/zero).
inline constexpr std::size_t MaxStockFileBytes = std::size_t{1} << 20;

// The standard series `name` (E3 ... E192), or nothing for any other name.
[[nodiscard]] std::optional<Stock> MakeSeriesStock(std::string_view name);

// The text of a stock file: one value in ohms per line, read as a typed value
// but always with '.' as the decimal separator. Empty lines, lines of spaces
// and tabs, and lines whose first byte is '#' are skipped; one "\r" before a
// line's end is ignored. Throws EStockError naming `fileName` and the line.
[[nodiscard]] Stock ParseStockText(std::string_view text, std::string_view fileName);

// Reads the file at `path` and parses it as above. Throws EStockError when it
// cannot be read, is larger than MaxStockFileBytes or holds a bad line.
[[nodiscard]] Stock ReadStockFile(const std::string& path);

// What --stock ARG means: a series when ARG is a series name, else a file.
[[nodiscard]] Stock LoadStock(const std::string& nameOrPath);

}  // namespace seriove
