// SPDX-License-Identifier: GPL-3.0-or-later
#include "calcprogram.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "answerer.h"
#include "commandline.h"
#include "decimalseparator.h"
#include "errors.h"
#include "eseries.h"
#include "shown.h"
#include "stock.h"
#include "toolstreams.h"
#include "wholelines.h"

namespace seriove::cli {

namespace {

// A line buffer larger than this is given back after its line, so that one
// long line does not keep its memory for the rest of the run.
constexpr std::size_t KeptLineCapacity = std::size_t{1} << 16;

// --stock - reads the stock from standard input.
constexpr std::string_view StandardInputStock = "-";

// A usage error quotes the argument, which must not steer the terminal
// either.
void Complain(std::FILE* errors, std::string_view message) {
  constexpr std::string_view prefix = "seriove-calc: ";
  const std::size_t length = prefix.size() + message.size() + 1;  // shown text is never longer
  BeginLine(errors, length);
  std::fwrite(prefix.data(), 1, prefix.size(), errors);
  WriteShown(errors, message, false, ShownFormats::HoldBack);
  std::fputc('\n', errors);
  EndLine(errors, length);
}

// A write failed because the output's reader went away (| head). Where
// SIGPIPE ends the process, as it ends other filters, main blocks it for
// the run and lets it do so once the messages are out: it is pending now
// (a blocked signal is kept even when ignored, hence the action too), and
// nothing more is to be said. Where it is ignored, the failed write is told
// like any other.
bool ClosedOutputEndsTheProcess(int error) {
  sigset_t pending;
  struct sigaction action {};
  return error == EPIPE && ::sigpending(&pending) == 0 && ::sigismember(&pending, SIGPIPE) == 1 &&
         ::sigaction(SIGPIPE, nullptr, &action) == 0 && action.sa_handler == SIG_DFL;
}

// Notes the reason of the first failed write: by the end of the run errno
// may say something else.
class WriteWatch {
 public:
  explicit WriteWatch(std::FILE* out) : out_(out) {}
  bool Failed() {
    if (error_ == 0 && std::ferror(out_)) error_ = errno != 0 ? errno : EIO;
    return error_ != 0;
  }
  // The status to end with once everything is written out.
  int Finish(std::FILE* errors, int status) {
    if (std::fflush(out_) != 0 && error_ == 0) error_ = errno;
    if (!Failed()) return status;
    if (ClosedOutputEndsTheProcess(error_)) return ExitSomeFailed;
    Complain(errors, std::string("cannot write the output: ") + std::strerror(error_));
    return ExitSomeFailed;
  }

 private:
  std::FILE* out_;
  int error_ = 0;
};

void SkipRestOfLine(std::FILE* in) {
  for (int c = ::getc_unlocked(in); c != EOF && c != '\n'; c = ::getc_unlocked(in)) {
  }
}

// Answers the lines of `in`; false when reading failed.
bool AnswerLines(std::FILE* in, ToolAnswerer& answerer, WriteWatch& output, std::FILE* errors,
                 bool& allAnswered) {
  char* line = nullptr;
  std::size_t capacity = 0;
  bool readOk = true;
  for (std::uint64_t number = 1;; ++number) {
    errno = 0;
    const ssize_t length = ::getline(&line, &capacity, in);
    if (length < 0) {
      if (std::feof(in)) break;
      if (std::ferror(in) && errno != ENOMEM) {
        Complain(errors, std::string("cannot read the input: ") + std::strerror(errno));
        readOk = false;
        break;
      }
      // The line did not fit in memory: give back what it took, pass over
      // the rest of it and go on with the next one.
      std::clearerr(in);
      std::free(line);
      line = nullptr;
      capacity = 0;
      SkipRestOfLine(in);
      answerer.Unheld({ValuePlace::Kind::Line, number});
      allAnswered = false;
      continue;
    }
    std::string_view text(line, static_cast<std::size_t>(length));
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (!answerer.Answer(text, {ValuePlace::Kind::Line, number})) allAnswered = false;
    if (capacity > KeptLineCapacity) {
      std::free(line);
      line = nullptr;
      capacity = 0;
    }
    // A reader that went away: nothing more is worth computing.
    if (output.Failed()) break;
  }
  std::free(line);
  return readOk;
}

void UsageError(std::FILE* errors, std::string_view message) {
  Complain(errors, message);
  WriteLines(errors, "Try 'seriove-calc --help' for more information.\n");
}

// A bad stock file may have many bad lines: each on a line of its own, each
// shown as an echo is (the file's name and its lines are the user's bytes).
void StockUsageError(std::FILE* errors, const EStockError& error) {
  const std::vector<std::string>& lines = error.Lines();
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) Complain(errors, lines[k]);
  UsageError(errors, lines.empty() ? error.Message() : lines.back());
}

// Whether --stock names standard input while the values are to be read from
// it too: "-", or a path to the very file standard input is (/dev/stdin,
// /dev/fd/0, the pipe's /proc entry, the file it was redirected from),
// found by device and inode, so that every spelling and link counts.
bool StockIsTheValuesInput(const CommandLine& commandLine, std::FILE* in) {
  if (!commandLine.stock || !commandLine.values.empty()) return false;
  const std::string& name = *commandLine.stock;
  if (name == StandardInputStock) return true;
  if (std::find(SeriesNames.begin(), SeriesNames.end(), name) != SeriesNames.end()) return false;
  const int fd = ::fileno(in);
  struct stat named {}, input {};
  return fd >= 0 && ::stat(name.c_str(), &named) == 0 && ::fstat(fd, &input) == 0 && named.st_dev == input.st_dev &&
         named.st_ino == input.st_ino;
}

// The stock of --stock: "-" is read from standard input, which the values
// then do not use. Throws EStockError.
Stock LoadChosenStock(const std::string& name, std::FILE* in) {
  if (name == StandardInputStock) return ReadStockStream(in, "(standard input)");
  return LoadStock(name);
}

int Run(const CommandLine& commandLine, const AnswerSettings& settings, std::shared_ptr<const Stock> stock,
        std::FILE* in, std::FILE* out, std::FILE* errors) {
  ToolAnswerer answerer(settings, std::move(stock), out, errors);
  WriteWatch output(out);
  answerer.WriteHeader();

  bool allAnswered = true;
  bool readOk = true;
  if (!commandLine.values.empty()) {
    for (const ArgumentValue& value : commandLine.values) {
      const ValuePlace place{ValuePlace::Kind::Argument, static_cast<std::uint64_t>(value.position)};
      if (!answerer.Answer(value.text, place)) allAnswered = false;
      if (output.Failed()) break;
    }
  } else {
    readOk = AnswerLines(in, answerer, output, errors, allAnswered);
  }
  return output.Finish(errors, allAnswered && readOk ? ExitAnswered : ExitSomeFailed);
}

// The divider's voltage and total, read with the locale's separator: a
// complaint for a usage error, or nothing when both read.
std::optional<std::string> ReadDividerOptions(const CommandLine& commandLine, AnswerSettings& settings) {
  const DividerMode mode = *commandLine.dividerMode;
  DividerRequestReading reading =
      ReadDividerRequest(mode, commandLine.dividerVoltage, commandLine.dividerTotal, settings.separator);
  if (!reading.voltageMessage.empty()) return "option '" + std::string(ModeOption(mode)) + "': " + reading.voltageMessage;
  if (!reading.totalMessage.empty()) return "option '--total': " + reading.totalMessage;
  settings.divider = std::move(reading.request);
  return std::nullopt;
}

int RunCalcUnflushed(int argc, char* argv[], std::FILE* in, std::FILE* out, std::FILE* errors) noexcept {
  try {
    const CommandLine commandLine = ParseCommandLine(argc, argv);
    WriteWatch output(out);
    switch (commandLine.action) {
      case CommandLine::Action::UsageError:
        UsageError(errors, commandLine.usageError);
        return ExitUsage;
      case CommandLine::Action::Help:
        WriteLines(out, HelpText());
        return output.Finish(errors, ExitAnswered);
      case CommandLine::Action::Version:
        WriteLines(out, VersionText());
        return output.Finish(errors, ExitAnswered);
      case CommandLine::Action::Run:
        break;
    }
    AnswerSettings settings{ReadDecimalSeparator(), commandLine.unitIndex, commandLine.form, commandLine.top,
                            commandLine.joins, nullptr, ShownFormats::HoldBack};
    if (commandLine.dividerMode) {
      if (const auto complaint = ReadDividerOptions(commandLine, settings)) {
        UsageError(errors, *complaint);
        return ExitUsage;
      }
    }
    // Loaded before any value is read, so a bad stock stops the run before
    // the first answer, as a bad option does.
    std::shared_ptr<const Stock> stock;
    if (StockIsTheValuesInput(commandLine, in)) {
      UsageError(errors, "the stock and the values cannot both come from standard input; give the values as arguments");
      return ExitUsage;
    }
    if (commandLine.stock) {
      try {
        stock = std::make_shared<const Stock>(LoadChosenStock(*commandLine.stock, in));
      } catch (const EStockError& e) {
        StockUsageError(errors, e);
        return ExitUsage;
      }
    }
    return Run(commandLine, settings, std::move(stock), in, out, errors);
  } catch (...) {
    Complain(errors, ErrorBoxText(CurrentExceptionMessage()));
  }
  return ExitSomeFailed;
}

}  // namespace

int RunCalc(int argc, char* argv[], std::FILE* in, std::FILE* out, std::FILE* errors) noexcept {
  const int status = RunCalcUnflushed(argc, argv, in, out, errors);
  // The error stream may be fully buffered: its messages go out before exit.
  std::fflush(errors);
  return status;
}

}  // namespace seriove::cli
