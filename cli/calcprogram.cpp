#include "calcprogram.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "commandline.h"
#include "decimalseparator.h"
#include "errors.h"
#include "linesplitter.h"
#include "outputbuffer.h"
#include "pairmodel.h"
#include "valueanswerer.h"

namespace seriove::cli {

namespace {

constexpr std::string_view Prefix = "seriove-calc: ";

void WriteMessage(OutputBuffer& errors, std::string_view message) {
  errors.Append(Prefix);
  errors.Append(message);
  errors.EndLine();
}

std::string SystemError(std::string_view what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

// The status to end with once everything is written out.
int FlushOrComplain(OutputBuffer& out, OutputBuffer& errors, int status) {
  if (out.Flush()) return status;
  WriteMessage(errors, SystemError("cannot write the output", out.Error()));
  return ExitSomeFailed;
}

// Reads the values line by line; false when reading failed. The lines that
// lie whole inside a chunk are answered in batches before the next read
// reuses the chunk; a line cut by a chunk's end is answered on its own, as
// its text lives only until the splitter moves on.
bool AnswerLines(int inputFd, ValueAnswerer& answerer, OutputBuffer& out, OutputBuffer& errors,
                 bool& allAnswered) {
  LineSplitter splitter;
  std::uint64_t linesDone = 0;
  std::vector<std::string_view> batch;
  batch.reserve(ValueAnswerer::BatchSize);
  const auto answerBatch = [&] {
    if (batch.empty()) return;
    if (!answerer.AnswerBatch(batch, linesDone + 1)) allAnswered = false;
    linesDone += batch.size();
    batch.clear();
  };
  auto chunk = std::make_unique<std::array<char, 1 << 16>>();
  const char* const chunkBegin = chunk->data();
  const char* const chunkEnd = chunk->data() + chunk->size();
  const auto onLine = [&](std::string_view text) {
    if (std::less_equal<>()(chunkBegin, text.data()) && std::less_equal<>()(text.data(), chunkEnd)) {
      batch.push_back(text);
      if (batch.size() == ValueAnswerer::BatchSize) answerBatch();
    } else {
      answerBatch();
      if (!answerer.Answer(text, ++linesDone)) allAnswered = false;
    }
  };
  for (;;) {
    const ssize_t got = ::read(inputFd, chunk->data(), chunk->size());
    if (got < 0) {
      if (errno == EINTR) continue;
      WriteMessage(errors, SystemError("cannot read the input", errno));
      return false;
    }
    if (got == 0) break;
    splitter.Feed(std::string_view(chunk->data(), static_cast<std::size_t>(got)), onLine);
    answerBatch();
    // A reader that went away: nothing more is worth computing.
    if (out.Failed()) return true;
  }
  splitter.Finish(onLine);
  return true;
}

int Run(const CommandLine& commandLine, int inputFd, OutputBuffer& out, OutputBuffer& errors) {
  auto model = std::make_unique<PairModel>();
  model->BuildTables();
  ValueAnswerer answerer(*model, ReadDecimalSeparator(), commandLine.unitIndex, commandLine.form,
                         out, errors);
  answerer.WriteHeader();

  bool allAnswered = true;
  bool readOk = true;
  if (!commandLine.values.empty()) {
    allAnswered = answerer.AnswerBatch(commandLine.values, 0);
  } else {
    readOk = AnswerLines(inputFd, answerer, out, errors, allAnswered);
  }
  return FlushOrComplain(out, errors, allAnswered && readOk ? ExitAnswered : ExitSomeFailed);
}

}  // namespace

int RunCalc(std::span<const std::string_view> arguments, int inputFd, int outputFd,
            int errorFd) noexcept {
  // Messages go out a line at a time, so they keep their place among the
  // answers on a terminal.
  OutputBuffer errors(errorFd, true);
  try {
    const CommandLine commandLine = ParseCommandLine(arguments);
    OutputBuffer out(outputFd, ::isatty(outputFd) == 1);
    switch (commandLine.action) {
      case CommandLine::Action::UsageError:
        WriteMessage(errors, commandLine.usageError);
        errors.Append("Try 'seriove-calc --help' for more information.");
        errors.EndLine();
        return ExitUsage;
      case CommandLine::Action::Help:
        out.Append(HelpText());
        return FlushOrComplain(out, errors, ExitAnswered);
      case CommandLine::Action::Version:
        out.Append(VersionText());
        return FlushOrComplain(out, errors, ExitAnswered);
      case CommandLine::Action::Run:
        break;
    }
    return Run(commandLine, inputFd, out, errors);
  } catch (const std::bad_alloc&) {
    WriteMessage(errors, ErrorBoxText(EOutOfMemory().Message()));
  } catch (const std::exception& e) {
    WriteMessage(errors, ErrorBoxText(e.what()));
  } catch (...) {
    WriteMessage(errors, "unexpected failure");
  }
  return ExitSomeFailed;
}

}  // namespace seriove::cli
