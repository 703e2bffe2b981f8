// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

#include "answerer.h"
#include "rowwriter.h"
#include "shown.h"

namespace seriove {

// A stdio stream as the row writer's output, every line written whole
// (see wholelines.h).
class StreamOutput final : public LineOutput {
 public:
  StreamOutput(std::FILE* stream, ShownFormats formats) : stream_(stream), formats_(formats) {}
  void BeginLine(std::size_t bound) override;
  void EndLine(std::size_t bound) override;
  void Write(std::string_view bytes) override;
  void WriteShown(std::string_view text, bool tabsAsSpaces) override;
  void WriteLine(std::string_view line) override;

 private:
  std::FILE* stream_;
  ShownFormats formats_;
};

// The answerer and the row writer on the tool's output and error streams:
// each value's answers on the output, a failure's message on the error
// stream (and in its row with --tsv).
class ToolAnswerer {
 public:
  // No stock: the built-in one.
  ToolAnswerer(const AnswerSettings& settings, std::shared_ptr<const Stock> stock, std::FILE* out,
               std::FILE* errors)
      : answerer_(settings, std::move(stock)),
        writer_(answerer_.Settings()),
        out_(out, settings.formats),
        errors_(errors, settings.formats) {}

  void WriteHeader() { writer_.WriteHeader(out_); }
  // Returns whether the value was answered.
  bool Answer(std::string_view text, ValuePlace place) {
    const ValueAnswer& answer = answerer_.Answer(text);
    writer_.Write(answer, place, out_, errors_);
    return answer.Answered();
  }
  // A value that could not even be held (its line did not fit in memory).
  void Unheld(ValuePlace place) { writer_.Write(answerer_.Unheld(), place, out_, errors_); }

 private:
  Answerer answerer_;
  RowWriter writer_;
  StreamOutput out_;
  StreamOutput errors_;
};

}  // namespace seriove
