// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answersettings.h"
#include "candidateindex.h"
#include "dividersearch.h"
#include "pairmodel.h"
#include "rankorder.h"
#include "stock.h"

namespace seriove {

// How an answer's resistances are written: the built-in stock in series
// answers as the classic window does, in whole ohms; every other answer in
// the shortest text that reads back to the same single.
enum class NumberRule : std::uint8_t { Whole, Shortest };

enum class Outcome : std::uint8_t { Ranked, Dividers, Failed };

enum class FailureKind : std::uint8_t {
  Unreadable,   // not a number, a refused letter, not a voltage
  Overflow,     // beyond the singles once in ohms
  OutOfRange,   // a voltage the mode cannot give
  NoDivider,    // no two legs near the wanted total
  OutOfMemory,
  Unexpected,   // anything else that was thrown
};

// One value's answer, typed: what was asked and either the ranked answers
// or why there are none.
struct ValueAnswer {
  // The value's text as given: the caller's, which must outlive the
  // answer's use (a line of input may be as long as memory allows, and is
  // held once).
  std::string_view text;
  // The unit it was read in: its letter's, or the one chosen for every value.
  std::uint8_t unitIndex = 0;
  // The resistance asked for, in ohms.
  float target = 0.0f;
  // Set when the value is a divider's output voltage.
  std::shared_ptr<const DividerRequest> divider;
  Outcome outcome = Outcome::Failed;
  NumberRule numbers = NumberRule::Shortest;
  // Best first; R1 in a, R2 in b.
  std::vector<Candidate> ranked;
  std::vector<Divider> dividers;
  FailureKind failure = FailureKind::Unexpected;
  // Without a place or a full stop, as a message box's text before them;
  // after the value's text in quotes when it quotes it, which is then not
  // copied.
  bool quotesText = false;
  std::string message;

  // The whole message.
  [[nodiscard]] std::string Message() const {
    return quotesText ? "'" + std::string(text) + message : message;
  }

  [[nodiscard]] bool Answered() const { return outcome != Outcome::Failed; }
  // How many answers there are: none for a failure.
  [[nodiscard]] std::size_t Count() const {
    switch (outcome) {
      case Outcome::Ranked: return ranked.size();
      case Outcome::Dividers: return dividers.size();
      case Outcome::Failed: break;
    }
    return 0;
  }
};

// The message of the exception being handled, for use in a catch block:
// the program's own kinds by their messages, running out of memory as
// EOutOfMemory says it, anything else as "unexpected failure".
[[nodiscard]] std::string CurrentExceptionMessage();

// The built-in stock's search, its tables built on the first call and kept
// for the run.
[[nodiscard]] const PairModel& BuiltInModel();

// A divider request read from the texts a user gives: the mode's voltage
// and, when given, the total. The request is there when both read; each
// message says why its text does not.
struct DividerRequestReading {
  std::shared_ptr<const DividerRequest> request;
  std::string voltageMessage;
  std::string totalMessage;
};
[[nodiscard]] DividerRequestReading ReadDividerRequest(DividerMode mode, std::string_view voltage,
                                                       std::optional<std::string_view> total, char separator);

// Answers values one at a time, as a press of the window's button does:
// text to target in the chosen unit, then the ranking; with a divider
// request each value is an output voltage, answered by the divider search
// over the same stock. The candidate index and the divider search are built
// on the first value that needs them and kept while the stock and the joins
// stay, so the next value costs only its ranking. Not for two threads at
// once; one thread at a time is fine.
class Answerer {
 public:
  // No stock: the built-in one. In series, rank 1 is its search's answer,
  // with the window's whole-number error; any other choice of joins is
  // ranked as another stock is.
  explicit Answerer(const AnswerSettings& settings, std::shared_ptr<const Stock> stock = nullptr);

  // The answer to `text`, valid until the next call.
  const ValueAnswer& Answer(std::string_view text);
  // A value that could not even be held (its line did not fit in memory).
  const ValueAnswer& Unheld();

  [[nodiscard]] const AnswerSettings& Settings() const { return settings_; }
  // A window changes these from one value to the next. The unit and the
  // count keep the index; so do a new voltage, total or mode, as the divider
  // search depends on the stock and the legs only.
  void SetUnit(std::uint8_t unitIndex) { settings_.unitIndex = unitIndex; }
  // Kept within 1 and MaxTop.
  void SetTop(int top);
  void SetDivider(std::shared_ptr<const DividerRequest> divider) { settings_.divider = std::move(divider); }
  // These start the index and the search afresh. No stock: the built-in one.
  void UseStock(std::shared_ptr<const Stock> stock);
  void UseJoins(JoinChoice joins);

 private:
  [[nodiscard]] bool WindowRule() const { return !stock_ && settings_.joins == JoinChoice::Series; }
  [[nodiscard]] std::vector<float> Values() const;
  void Rank();
  void AnswerDivider();
  // The message goes into the answer's own room, kept from value to value.
  const ValueAnswer& Fail(FailureKind kind, std::string_view message, bool quotesText = false);

  AnswerSettings settings_;
  std::shared_ptr<const Stock> stock_;
  ValueAnswer answer_;
  // Where a value like 4k7 is rewritten as 4.7, reused from value to value.
  std::string letterScratch_;
  std::optional<CandidateIndex> index_;
  std::optional<DividerSearch> dividerSearch_;
};

// The built-in stock's answers in series, as the window gives the first:
// the search's answer as it is, then the next `count` - 1 pairs of an index
// of its values in series (the search's pair left out), each with the
// search's whole-number error.
void RankAsTheWindow(const PairModel& model, CandidateIndex& index, float target, int count,
                     std::vector<Candidate>& out);

}  // namespace seriove
