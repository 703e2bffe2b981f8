// SPDX-License-Identifier: GPL-3.0-or-later
#include "stock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "eseries.h"
#include "numbertext.h"

namespace seriove {

namespace {

bool IsBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

[[noreturn]] void BadLine(std::string_view fileName, std::size_t lineNumber, std::string_view reason) {
  throw EStockError(std::string(fileName) + ':' + std::to_string(lineNumber) + ": " + std::string(reason));
}

std::string Quoted(std::string_view text) { return '\'' + std::string(text) + '\''; }

// The value of one line, with the reader of typed values.
float LineValue(std::string_view line, std::string_view fileName, std::size_t lineNumber) {
  float value = 0.0f;
  try {
    value = NarrowToSingle(ParseNumberText(line, '.'));
  } catch (const EConvertError& e) {
    BadLine(fileName, lineNumber, e.Message());
  } catch (const EOverflow&) {
    BadLine(fileName, lineNumber, Quoted(line) + " does not fit a single-precision value");
  }
  // Zero, negatives and values too small to be told from zero as a single.
  if (!(value > 0.0f)) BadLine(fileName, lineNumber, Quoted(line) + " is not a positive resistance");
  return value;
}

std::string SystemMessage(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

}  // namespace

std::optional<Stock> MakeSeriesStock(std::string_view name) {
  auto values = SeriesValues(name);
  if (!values) return std::nullopt;
  return Stock{std::string(name), std::move(*values)};
}

Stock ParseStockText(std::string_view text, std::string_view fileName) {
  Stock stock{std::string(fileName), {}};
  std::size_t lineNumber = 0;
  std::size_t valuesRead = 0;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (IsBlank(line) || line.front() == '#') continue;
    if (++valuesRead > MaxStockFileValues)
      BadLine(fileName, lineNumber, "more than " + std::to_string(MaxStockFileValues) + " values");
    stock.values.push_back(LineValue(line, fileName, lineNumber));
  }
  if (stock.values.empty()) throw EStockError(std::string(fileName) + ": no values");
  std::sort(stock.values.begin(), stock.values.end());
  stock.values.erase(std::unique(stock.values.begin(), stock.values.end()), stock.values.end());
  return stock;
}

Stock ReadStockFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EStockError(SystemMessage(path, errno));
  std::string text;
  std::string chunk(1 << 16, '\0');
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (got == 0) break;
    text.append(chunk.data(), static_cast<std::size_t>(got));
    if (text.size() > MaxStockFileBytes) break;
  }
  ::close(fd);
  if (error != 0) throw EStockError(SystemMessage(path, error));
  if (text.size() > MaxStockFileBytes)
    throw EStockError(path + ": larger than " + std::to_string(MaxStockFileBytes) + " bytes");
  return ParseStockText(text, path);
}

Stock LoadStock(const std::string& nameOrPath) {
  if (auto series = MakeSeriesStock(nameOrPath)) return std::move(*series);
  return ReadStockFile(nameOrPath);
}

}  // namespace seriove
