// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "candidateindex.h"
#include "dividersearch.h"
#include "answersettings.h"
#include "pairmodel.h"
#include "rankorder.h"
#include "stock.h"

namespace seriove {

// Where a value came from, for its message: "argument 3: " or "line 7: ".
// A value typed into a window's box is the only one there: its message
// needs no place.
struct ValuePlace {
  enum class Kind { Argument, Line, Typed };
  Kind kind = Kind::Line;
  std::uint64_t number = 0;
};

// The work for one value, as a press of the window's button does it: text
// to target in the chosen unit, the ranking, the result lines. With a
// divider request each value is an output voltage instead, answered by the
// divider search over the same stock. A value that
// fails gets the window's error message on the error stream, and in the
// tab-separated form a row of its own, so that the rows stay one per value.
class ValueAnswerer {
 public:
  // The built-in stock. In series, rank 1 is its search's answer, with the
  // window's whole-number error and texts; any other choice of joins is
  // ranked as another stock is.
  ValueAnswerer(const PairModel& model, const AnswerSettings& settings, std::FILE* out, std::FILE* errors)
      : model_(&model), settings_(settings), out_(out), errors_(errors) {}
  // Another stock: every rank from the candidate index, in the shortest
  // texts that read back to the same singles. The stock must outlive this.
  ValueAnswerer(const Stock& stock, const AnswerSettings& settings, std::FILE* out, std::FILE* errors)
      : stock_(&stock), settings_(settings), out_(out), errors_(errors) {}

  // The header line of the tab-separated form; nothing for the captions.
  void WriteHeader();

  // Returns whether the value was answered.
  bool Answer(std::string_view text, ValuePlace place);

  // A value that could not even be held (its line did not fit in memory).
  void Fail(std::string_view text, ValuePlace place, std::string_view message);

  // The answers to the last value answered, best first.
  [[nodiscard]] const std::vector<Candidate>& Ranked() const { return ranked_; }
  // With a divider request, its answers to the last value answered, best
  // first: each leg's parts and how they are joined.
  [[nodiscard]] const std::vector<Divider>& Dividers() const { return dividers_; }
  // A window changes these from one value to the next; the stock, the joins
  // and the index built for them stay.
  void SetUnit(std::uint8_t unitIndex) { settings_.unitIndex = unitIndex; }
  void SetTop(int top) { settings_.top = top; }
  // The divider search and its index depend on the stock and the legs
  // only, so a new voltage, total or mode keeps them.
  void SetDivider(std::shared_ptr<const DividerRequest> divider) { settings_.divider = std::move(divider); }

 private:
  // The window's own answer: the built-in stock's search, in series.
  [[nodiscard]] bool WindowRule() const { return model_ != nullptr && settings_.joins == JoinChoice::Series; }
  CandidateIndex& Index();
  void Rank(float target);
  bool AnswerDivider(std::string_view text, ValuePlace place);
  void WriteDividers(std::string_view text);
  // The row of a failure names the unit the value was read in, if it got so far.
  void Fail(std::string_view text, ValuePlace place, std::initializer_list<std::string_view> message,
            std::optional<std::uint8_t> unitIndex = std::nullopt);

  const PairModel* model_ = nullptr;
  const Stock* stock_ = nullptr;
  AnswerSettings settings_;
  std::FILE* out_;
  std::FILE* errors_;
  // The answers for the current value: R1 in a, R2 in b.
  std::vector<Candidate> ranked_;
  // Where a value like 4k7 is rewritten as 4.7, reused from value to value.
  std::string letterScratch_;
  // Made on the first value that needs it.
  std::optional<CandidateIndex> index_;
  std::optional<DividerSearch> dividerSearch_;
  std::vector<Divider> dividers_;
};

// The built-in stock's answers in series, as the window gives the first:
// the search's answer as it is, then the next `count` - 1 pairs of an index
// of its values in series (the search's pair left out), each with the
// search's whole-number error.
void RankAsTheWindow(const PairModel& model, CandidateIndex& index, float target, int count,
                     std::vector<Candidate>& out);

// The name of a join in the tab-separated rows.
[[nodiscard]] std::string_view JoinName(Join join);

}  // namespace seriove
