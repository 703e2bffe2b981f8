// SPDX-License-Identifier: GPL-3.0-or-later
#include "stock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "eseries.h"
#include "letternotation.h"
#include "numbertext.h"

namespace seriove {

namespace {

bool IsBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::string Quoted(std::string_view text) { return '\'' + std::string(text) + '\''; }

// Every message is a sentence, as a value's message is.
std::string Sentence(std::string text) {
  if (!text.ends_with('.')) text += '.';
  return text;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    if (!joined.empty()) joined += '\n';
    joined += line;
  }
  return joined;
}

// A line's value or why it is bad.
struct LineReading {
  float value = 0.0f;
  std::string problem;
};

// A value with a letter is its exact decimal value in ohms, rounded once:
// the digits with the letter's power of ten go to std::from_chars, which
// rounds correctly (the number reader's steps in extended and the scaling
// after it would round up to three times).
LineReading LetterValue(std::string_view line, const LetterReading& reading) {
  std::string_view number = reading.number;
  if (number.starts_with('+')) number.remove_prefix(1);  // from_chars takes no plus
  std::string exact(number);
  if (reading.unitIndex == 1) exact += "e3";
  if (reading.unitIndex == 2) exact += "e6";
  float value = 0.0f;
  const auto [end, error] = std::from_chars(exact.data(), exact.data() + exact.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a single: the number says which.
    // Digits beyond the extended range are large too.
    const std::optional<Extended> typed = ReadNumberText(number, '.');
    if (!typed || typed->AtLeastOne()) return {0.0f, Quoted(line) + " does not fit a single-precision value"};
    value = 0.0f;
  } else if (error != std::errc() || end != exact.data() + exact.size()) {
    return {0.0f, Quoted(line) + " is not a valid floating point value"};  // not reached: the reader checked it
  }
  if (!(value > 0.0f)) return {0.0f, Quoted(line) + " is not a positive resistance"};
  return {value, {}};
}

// The value of one line, with the reader of typed values.
LineReading LineValue(std::string_view line, std::string& scratch) {
  if (line.find('\0') != std::string_view::npos)
    return {0.0f, "the line holds a NUL byte (files in UTF-16 are not read)"};
  const LetterReading reading = ReadLetterNotation(line, '.', scratch);
  if (reading.status == LetterStatus::Refused) return {0.0f, LetterRefusalMessage(line, reading)};
  if (reading.status == LetterStatus::Letter) return LetterValue(line, reading);
  float value = 0.0f;
  try {
    value = NarrowToSingle(ParseNumberText(line, '.'));
  } catch (const EConvertError& e) {
    return {0.0f, e.Message()};
  } catch (const EOverflow&) {
    return {0.0f, Quoted(line) + " does not fit a single-precision value"};
  }
  // Zero, negatives and values too small to be told from zero as a single.
  if (!(value > 0.0f)) return {0.0f, Quoted(line) + " is not a positive resistance"};
  return {value, {}};
}

std::string SystemMessage(std::string_view path, int error) {
  return std::string(path) + ": " + std::strerror(error) + '.';
}

// A file that cannot be read; `error` keeps its errno for LoadStock.
class EUnreadable : public EStockError {
 public:
  EUnreadable(std::string_view path, int error) : EStockError(SystemMessage(path, error)), error_(error) {}
  [[nodiscard]] int Error() const noexcept { return error_; }

 private:
  int error_;
};

std::string TooLarge(std::string_view name) {
  return std::string(name) + ": larger than " + std::to_string(MaxStockFileBytes) + " bytes.";
}

}  // namespace

EStockError::EStockError(std::vector<std::string> lines) : Exception(JoinLines(lines)), lines_(std::move(lines)) {}

std::optional<Stock> MakeSeriesStock(std::string_view name) {
  auto values = SeriesValues(name);
  if (!values) return std::nullopt;
  return Stock{std::string(name), std::move(*values)};
}

Stock ParseStockText(std::string_view text, std::string_view fileName) {
  // Editors on Windows may start a UTF-8 file with this mark: it is no part
  // of the first line, which would be refused with an invisible character
  // quoted in its message.
  constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(utf8ByteOrderMark)) text.remove_prefix(utf8ByteOrderMark.size());
  Stock stock{std::string(fileName), {}};
  std::vector<std::string> problems;
  std::size_t badLines = 0;
  const auto bad = [&](std::size_t lineNumber, std::string reason) {
    if (++badLines <= MaxStockErrorsShown)
      problems.push_back(Sentence(std::string(fileName) + ':' + std::to_string(lineNumber) + ": " + std::move(reason)));
  };
  std::string scratch;
  std::size_t lineNumber = 0;
  std::size_t valuesRead = 0;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const bool hasNul = line.find('\0') != std::string_view::npos;
    if (!hasNul && (IsBlank(line) || line.front() == '#')) continue;
    // Every line is still read after the 2000th value, so that each bad one is told.
    if (++valuesRead == MaxStockFileValues + 1) bad(lineNumber, "more than " + std::to_string(MaxStockFileValues) + " values");
    LineReading reading = LineValue(line, scratch);
    if (!reading.problem.empty()) bad(lineNumber, std::move(reading.problem));
    else if (valuesRead <= MaxStockFileValues) stock.values.push_back(reading.value);
  }
  if (badLines > MaxStockErrorsShown)
    problems.push_back(std::string(fileName) + ": " + std::to_string(badLines - MaxStockErrorsShown) + " more bad " +
                       (badLines - MaxStockErrorsShown == 1 ? "line." : "lines."));
  if (!problems.empty()) throw EStockError(std::move(problems));
  if (stock.values.empty()) throw EStockError(std::string(fileName) + ": no values.");
  std::sort(stock.values.begin(), stock.values.end());
  stock.values.erase(std::unique(stock.values.begin(), stock.values.end()), stock.values.end());
  return stock;
}

Stock ReadStockFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EUnreadable(path, errno);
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
  if (error != 0) throw EUnreadable(path, error);
  if (text.size() > MaxStockFileBytes) throw EStockError(TooLarge(path));
  return ParseStockText(text, path);
}

Stock ReadStockStream(std::FILE* stream, std::string_view name) {
  std::string text;
  std::string chunk(1 << 16, '\0');
  while (text.size() <= MaxStockFileBytes) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), stream);
    text.append(chunk.data(), got);
    if (got < chunk.size()) break;
  }
  if (std::ferror(stream)) throw EStockError(SystemMessage(name, errno != 0 ? errno : EIO));
  if (text.size() > MaxStockFileBytes) throw EStockError(TooLarge(name));
  return ParseStockText(text, name);
}

Stock LoadStock(const std::string& nameOrPath) {
  if (auto series = MakeSeriesStock(nameOrPath)) return std::move(*series);
  try {
    return ReadStockFile(nameOrPath);
  } catch (const EUnreadable& e) {
    // e24 or E 12 was meant as a series more likely than as a file.
    if (e.Error() != ENOENT || nameOrPath.find('/') != std::string::npos) throw;
    std::string names;
    for (std::size_t k = 0; k < SeriesNames.size(); ++k)
      names += std::string(k == 0 ? "" : k + 1 == SeriesNames.size() ? " or " : ", ") + std::string(SeriesNames[k]);
    throw EStockError(nameOrPath + ": " + std::strerror(ENOENT) + ", and not a series: " + names + '.');
  }
}

}  // namespace seriove
