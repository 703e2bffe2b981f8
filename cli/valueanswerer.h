#pragma once

#include <cstdint>
#include <string_view>

#include "commandline.h"
#include "outputbuffer.h"
#include "pairmodel.h"
#include "resulttexts.h"

namespace seriove::cli {

// The work for one value, as a press of the window's button does it: text
// to target in the chosen unit, the pair search, the result line. A value
// that fails gets the window's error message on the error output instead.
class ValueAnswerer {
 public:
  ValueAnswerer(const PairModel& model, char separator, std::uint8_t unitIndex, OutputForm form,
                OutputBuffer& out, OutputBuffer& errors)
      : model_(model), separator_(separator), unitIndex_(unitIndex), form_(form), out_(out),
        errors_(errors),
        texts_(form == OutputForm::Tsv ? ResultTexts::Style::Exact : ResultTexts::Style::Caption, separator) {}

  // The header line of the tab-separated form; nothing for the captions.
  void WriteHeader();

  // lineNumber 0: the value came from the command line, so the message names
  // no line. Returns whether the value was answered.
  bool Answer(std::string_view text, std::uint64_t lineNumber);

 private:
  void WriteCaptions(const PairResult& result);
  void WriteRow(std::string_view text, const PairResult& result);
  void WriteFailure(std::string_view message, std::uint64_t lineNumber);

  const PairModel& model_;
  char separator_;
  std::uint8_t unitIndex_;
  OutputForm form_;
  OutputBuffer& out_;
  OutputBuffer& errors_;
  ResultTexts texts_;
};

}  // namespace seriove::cli
