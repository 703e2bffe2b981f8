#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "commandline.h"
#include "outputbuffer.h"
#include "pairmodel.h"
#include "resulttexts.h"
#include "target.h"

namespace seriove::cli {

// The work for one value, as a press of the window's button does it: text
// to target in the chosen unit, the pair search, the result line. A value
// that fails gets the window's error message on the error output instead.
class ValueAnswerer {
 public:
  ValueAnswerer(const PairModel& model, char separator, std::uint8_t unitIndex, OutputForm form,
                OutputBuffer& out, OutputBuffer& errors)
      : model_(model), separator_(separator), unitIndex_(unitIndex), form_(form), out_(out),
        errors_(errors), unit_(UnitNames[unitIndex < UnitNames.size() ? unitIndex : 0]),
        texts_(form == OutputForm::Tsv ? ResultTexts::Style::Exact : ResultTexts::Style::Caption, separator) {}

  // The header line of the tab-separated form; nothing for the captions.
  void WriteHeader();

  // lineNumber 0: the value came from the command line, so the message names
  // no line. Returns whether the value was answered.
  bool Answer(std::string_view text, std::uint64_t lineNumber);

  // The same as Answer for each text in turn (line numbers counting up from
  // firstLineNumber, or all 0), with the same output in the same order.
  // Returns whether every value was answered. Reading all targets first and
  // then searching them in one tight loop lets the searches overlap and keeps
  // the search tables in the caches, which per value work in between spoils.
  bool AnswerBatch(std::span<const std::string_view> texts, std::uint64_t firstLineNumber);

  // Values per round of AnswerBatch: small enough for the targets and results
  // to stay in the first-level cache.
  static constexpr std::size_t BatchSize = 256;

 private:
  void WriteCaptions(const PairResult& result);
  void WriteRow(std::string_view text, const PairResult& result);
  // Writes at `at`, inside room taken from out_; returns where the text
  // ends, with at least roomAfter bytes of room from there.
  char* WriteNumber(char* at, float value, std::size_t roomAfter);
  [[gnu::noinline]] char* WriteOtherNumber(char* at, float value, std::size_t roomAfter);
  char* WriteStockNumber(char* at, float value);
  [[gnu::noinline]] char* RememberStockNumber(char* at, float value);
  void WriteFailure(std::string_view message, std::uint64_t lineNumber);

  // The kept text of one stock value.
  struct StockText {
    std::uint32_t bits = 0;
    std::uint8_t length = 0;  // 0: empty
    char text[11];
  };
  static constexpr int StockIndexBits = 12;
  // Room for a line written straight into the output (but the echo of a
  // long value), with the slack of the fixed-size copies.
  static constexpr std::size_t LineRoom = 128;

  const PairModel& model_;
  char separator_;
  std::uint8_t unitIndex_;
  OutputForm form_;
  OutputBuffer& out_;
  OutputBuffer& errors_;
  std::string_view unit_;
  ResultTexts texts_;
  std::unique_ptr<std::array<StockText, std::size_t{1} << StockIndexBits>> stockTexts_ =
      std::make_unique<std::array<StockText, std::size_t{1} << StockIndexBits>>();
};

}  // namespace seriove::cli
