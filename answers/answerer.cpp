// SPDX-License-Identifier: GPL-3.0-or-later
#include "answerer.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "errors.h"
#include "letternotation.h"
#include "numbertext.h"
#include "target.h"
#include "voltagetext.h"

namespace seriove {

// Rethrowing the exception in flight lets its type pick the message, so this may only be called
// while one is being handled; with none, the bare throw ends the program. The catch for bad_alloc
// has to come before that for std::exception, its base class, which would otherwise take it.
std::string CurrentExceptionMessage() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return EOutOfMemory().Message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unexpected failure";
}

// The static is built once even if several threads arrive together, and a build that throws is
// tried again on the next call.
const PairModel& BuiltInModel() {
  // Too large for a stack, and never changed once built.
  static const auto model = [] {
    auto built = std::make_unique<PairModel>();
    built->BuildTables();
    return built;
  }();
  return *model;
}

// Both texts are read even when the first fails, so both messages can be set at once. Without a
// total the request keeps its defaults, 10000 ohms and that text.
DividerRequestReading ReadDividerRequest(DividerMode mode, std::string_view voltage,
                                         std::optional<std::string_view> total, char separator) {
  DividerRequestReading reading;
  auto request = std::make_shared<DividerRequest>();
  request->mode = mode;
  DecimalReading read = ReadVoltage(voltage, separator);
  if (read.value) {
    request->voltage = std::move(*read.value);
    request->voltageText = voltage;
  } else {
    reading.voltageMessage = read.Message(voltage);
  }
  if (total) {
    read = ReadTotal(*total, separator);
    if (read.value) {
      request->total = std::move(*read.value);
      request->totalText = *total;
    } else {
      reading.totalMessage = read.Message(*total);
    }
  }
  // An empty message stands for success here, so the request is handed over only when neither
  // reading left one.
  if (reading.voltageMessage.empty() && reading.totalMessage.empty()) reading.request = std::move(request);
  return reading;
}

Answerer::Answerer(const AnswerSettings& settings, std::shared_ptr<const Stock> stock)
    : settings_(settings), stock_(std::move(stock)) {
  // The copied settings may hold any count, so it goes through the clamp: 0 becomes 1 and 5000
  // becomes 1000.
  SetTop(settings.top);
}

void Answerer::SetTop(int top) { settings_.top = std::clamp(top, 1, MaxTop); }

// The index and the divider search were both built from the old stock's values, so both must go
// with it; the next value that needs one builds it again.
void Answerer::UseStock(std::shared_ptr<const Stock> stock) {
  stock_ = std::move(stock);
  index_.reset();
  dividerSearch_.reset();
}

void Answerer::UseJoins(JoinChoice joins) {
  if (joins == settings_.joins) return;
  settings_.joins = joins;
  index_.reset();
  dividerSearch_.reset();
}

std::vector<float> Answerer::Values() const { return stock_ ? stock_->values : BuiltInModel().DistinctValues(); }

void RankAsTheWindow(const PairModel& model, CandidateIndex& index, float target, int count,
                     std::vector<Candidate>& out) {
  // The search's own answer first, as the window shows it (R1 and R2 in its
  // order), then the next pairs of the ranking without that pair again,
  // each with the search's kind of error.
  const PairResult best = model.FindPair(target);
  const Candidate first{best.R1, best.R2, best.R1 + best.R2, Join::Series, best.Error};
  if (count <= 1) {
    out.assign(1, first);
    return;
  }
  index.Best(target, count, out);
  // The ranking is searched for the pair with its larger part in a, whichever way round the search
  // gave it: R1 = 100 and R2 = 220 is looked for as 220 and 100.
  const float larger = std::max(best.R1, best.R2);
  const float smaller = std::min(best.R1, best.R2);
  const auto same =
      std::find_if(out.begin(), out.end(), [&](const Candidate& c) { return c.a == larger && c.b == smaller; });
  // Either branch frees one place for the search's own pair. With a count of 5 and five ranked
  // pairs, four stay and the insertion below makes five again.
  if (same != out.end()) out.erase(same);
  else if (!out.empty()) out.pop_back();
  // Runs of equal x share their error.
  for (std::size_t k = 0; k < out.size(); ++k)
    out[k].error = k > 0 && out[k].x == out[k - 1].x ? out[k - 1].error : WholeMissError(target, out[k].x);
  out.insert(out.begin(), first);
}

void Answerer::Rank() {
  if (!index_) index_.emplace(Values(), settings_.joins);
  if (WindowRule()) RankAsTheWindow(BuiltInModel(), *index_, answer_.target, settings_.top, answer_.ranked);
  else index_->Best(answer_.target, settings_.top, answer_.ranked);
}

// The lists of ranked answers and dividers keep what an earlier value left in them, so the outcome
// must be checked before they are read. The message is copied, so a temporary string may be
// passed.
const ValueAnswer& Answerer::Fail(FailureKind kind, std::string_view message, bool quotesText) {
  answer_.outcome = Outcome::Failed;
  answer_.failure = kind;
  answer_.quotesText = quotesText;
  answer_.message.assign(message);
  return answer_;
}

// There is no text to show, but the unit and the divider are still set, because a failed row takes
// its layout and columns from them.
const ValueAnswer& Answerer::Unheld() {
  answer_.text = {};
  answer_.unitIndex = settings_.unitIndex;
  answer_.divider = settings_.divider;
  return Fail(FailureKind::OutOfMemory, EOutOfMemory().Message());
}

const ValueAnswer& Answerer::Answer(std::string_view text) {
  // The answer's room is kept from value to value: a long run allocates
  // nothing per value once it has seen its longest.
  answer_.text = text;
  answer_.unitIndex = settings_.unitIndex;
  answer_.target = 0.0f;
  answer_.message.clear();
  // Comparing first spares the shared count an update for each value while the request stays the
  // same.
  if (answer_.divider != settings_.divider) answer_.divider = settings_.divider;
  answer_.numbers = WindowRule() ? NumberRule::Whole : NumberRule::Shortest;
  try {
    if (settings_.divider) {
      AnswerDivider();
      return answer_;
    }
    // A bad value is common in a long input and costs no exception.
    // A value with a letter (4k7) is its number read in the letter's unit,
    // which wins over the one chosen for every value.
    const LetterReading letters = ReadLetterNotation(text, settings_.separator, letterScratch_);
    if (letters.status == LetterStatus::Refused) return Fail(FailureKind::Unreadable, LetterRefusalMessage(text, letters));
    const std::uint8_t unitIndex = letters.status == LetterStatus::Letter ? letters.unitIndex : settings_.unitIndex;
    const TargetReading reading = ReadTarget(letters.number, unitIndex, settings_.separator);
    switch (reading.failure) {
      case TargetFailure::None: break;
      case TargetFailure::NotAFloat:
        answer_.unitIndex = unitIndex;
        // The message passed is only what follows the value; the opening quote and the text are
        // put before it when the message is written.
        return Fail(FailureKind::Unreadable, NotAFloatTail, true);
      case TargetFailure::Overflow:
        answer_.unitIndex = unitIndex;
        return Fail(FailureKind::Overflow, EOverflow().Message());
    }
    answer_.target = reading.target;
    Rank();
    // The letter's unit is stored only after the ranking, so if Rank throws, the failure carries
    // the unit from the settings.
    answer_.unitIndex = unitIndex;
    answer_.outcome = Outcome::Ranked;
  } catch (const std::bad_alloc&) {
    return Fail(FailureKind::OutOfMemory, EOutOfMemory().Message());
  } catch (...) {
    // Not one of the value's own failures: still only this value's.
    return Fail(FailureKind::Unexpected, CurrentExceptionMessage());
  }
  return answer_;
}

// Needs a divider request in the settings, and runs inside Answer's try block, which turns
// anything thrown here into this value's failure.
void Answerer::AnswerDivider() {
  const DividerRequest& request = *settings_.divider;
  DecimalReading wanted = ReadVoltage(answer_.text, settings_.separator);
  if (!wanted.value) {
    Fail(FailureKind::Unreadable, wanted.tail, true);
    return;
  }
  if (!dividerSearch_) {
    dividerSearch_.emplace(Values(), settings_.joins == JoinChoice::Any ? JoinChoice::Any : JoinChoice::Single);
  }
  switch (dividerSearch_->Best({request.mode, request.voltage, *wanted.value, request.total}, settings_.top,
                               answer_.dividers)) {
    case DividerStatus::Answered: answer_.outcome = Outcome::Dividers; return;
    case DividerStatus::OutOfRange:
      // The divider's range has two ends and the regulator's only a lower one. If 7 is refused
      // against a voltage given as 5, the whole message reads '7' is outside the divider's range:
      // above 0 and below 5.
      if (request.mode == DividerMode::Divider)
        Fail(FailureKind::OutOfRange, "' is outside the divider's range: above 0 and below " + request.voltageText, true);
      else
        Fail(FailureKind::OutOfRange, "' is outside the regulator's range: above " + request.voltageText, true);
      return;
    case DividerStatus::NoDivider:
      // For a total of 10000 ohms, a factor of sqrt(10) either way spans about 3162 to 31623 ohms.
      Fail(FailureKind::NoDivider,
           "' has no divider: no two legs total within a factor of sqrt(10) of " + request.totalText + " ohms", true);
      return;
  }
}

}  // namespace seriove
