// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commandline.h"
#include "pairmodel.h"
#include "pairranking.h"
#include "stock.h"
#include "stockpairindex.h"

namespace seriove::cli {

// Where a value came from, for its message: "argument 3: " or "line 7: ".
struct ValuePlace {
  enum class Kind { Argument, Line };
  Kind kind = Kind::Line;
  std::uint64_t number = 0;
};

struct AnswerSettings {
  char separator = '.';
  std::uint8_t unitIndex = 0;
  OutputForm form = OutputForm::Captions;
  int top = 1;
};

// The work for one value, as a press of the window's button does it: text
// to target in the chosen unit, the pair search (and with a top above 1 the
// next best pairs), the result lines. A value that fails gets the window's
// error message on the error stream, and in the tab-separated form a row
// of its own, so that the rows stay one per value.
class ValueAnswerer {
 public:
  // The built-in stock: its search's answer, its rounded errors and texts.
  ValueAnswerer(const PairModel& model, const AnswerSettings& settings, std::FILE* out, std::FILE* errors)
      : model_(&model), settings_(settings), out_(out), errors_(errors) {}
  // Another stock: every rank from its pair index, in the shortest texts
  // that read back to the same singles. The stock must outlive this.
  ValueAnswerer(const Stock& stock, const AnswerSettings& settings, std::FILE* out, std::FILE* errors)
      : stock_(&stock), settings_(settings), out_(out), errors_(errors) {}

  // The header line of the tab-separated form; nothing for the captions.
  void WriteHeader();

  // Returns whether the value was answered.
  bool Answer(std::string_view text, ValuePlace place);

  // A value that could not even be held (its line did not fit in memory).
  void Fail(std::string_view text, ValuePlace place, std::string_view message);

 private:
  const PairRanking& Ranking();
  StockPairIndex& Index();

  const PairModel* model_ = nullptr;
  const Stock* stock_ = nullptr;
  AnswerSettings settings_;
  std::FILE* out_;
  std::FILE* errors_;
  std::vector<PairResult> ranked_;
  std::vector<RankedPair> stockRanked_;
  // Made on the first value that needs them.
  std::optional<PairRanking> ranking_;
  std::optional<StockPairIndex> index_;
};

// The exact decimal value of a float that holds a whole number, with no
// exponent and no separator, written into `room`. Any other value is written
// with as many decimals as tell it apart; none arises from the search.
[[nodiscard]] std::string_view ExactDecimal(float value, std::array<char, 64>& room);

}  // namespace seriove::cli
