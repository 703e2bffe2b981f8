// SPDX-License-Identifier: GPL-3.0-or-later
#include "valueanswerer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <new>
#include <stdexcept>

#include "errors.h"
#include "letternotation.h"
#include "numbertext.h"
#include "shown.h"
#include "target.h"
#include "voltagetext.h"
#include "wholelines.h"

namespace seriove {

namespace {

std::string_view UnitName(std::uint8_t unitIndex) {
  return UnitNames[unitIndex < UnitNames.size() ? unitIndex : 0];
}

void Write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// The most a place takes: "argument " and 20 digits, then ": ".
constexpr std::size_t PlaceLength = 31;

void WritePlace(std::FILE* stream, ValuePlace place) {
  if (place.kind == ValuePlace::Kind::Typed) return;
  std::array<char, 24> digits;
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), place.number).ptr;
  Write(stream, place.kind == ValuePlace::Kind::Line ? "line " : "argument ");
  Write(stream, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
  Write(stream, ": ");
}

// The error box's text of a message given in pieces, written without
// joining them: a long line's message is as long as the line.
void WriteMessage(std::FILE* stream, ValuePlace place, std::initializer_list<std::string_view> message,
                  bool tabsAsSpaces, ShownFormats formats) {
  WritePlace(stream, place);
  std::string_view last;
  for (const std::string_view piece : message) {
    WriteShown(stream, piece, tabsAsSpaces, formats);
    if (!piece.empty()) last = piece;
  }
  if (ErrorBoxNeedsFullStop(last)) std::fputc('.', stream);
}

// WriteMessage writes at most this much: a shown piece is never longer than
// the piece.
std::size_t MessageLength(std::initializer_list<std::string_view> message) {
  std::size_t length = PlaceLength + 1;
  for (const std::string_view piece : message) length += piece.size();
  return length;
}

// What a failure's line holds besides its message: "seriove-calc: " and the
// line end on the error stream; the tabs, the unit and the rank in a row,
// whose echo is counted apart.
constexpr std::size_t FailureLineRoom = 32;

// One output line, made on the stack and handed to stdio in one piece. The
// longest is a row's end: three numbers of at most 40 characters, the unit,
// the rank and the join; a value's echo is written on its own.
class Line {
 public:
  void Add(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(text_.end() - end_)) throw std::length_error("output line too long");
    end_ = std::copy(text.begin(), text.end(), end_);
  }
  void Add(char c) { Add(std::string_view(&c, 1)); }
  void AddWhole(std::int64_t n) { end_ = std::to_chars(end_, text_.end(), n).ptr; }
  void WriteTo(std::FILE* stream) const {
    std::fwrite(text_.data(), 1, static_cast<std::size_t>(end_ - text_.data()), stream);
  }
  [[nodiscard]] std::size_t Size() const { return static_cast<std::size_t>(end_ - text_.data()); }

 private:
  std::array<char, 256> text_;
  char* end_ = text_.data();
};

// FormatNumberText writes a whole number below 10^8 in magnitude as its
// plain digits (it keeps 8 significant digits in fixed notation, and a
// negative zero is "0"), which std::to_chars gives without the 17-digit
// conversion FormatNumberText starts from. R1, R2 and nearly every error
// are such numbers, and that conversion was the largest cost of a line.
void AddCaptionNumber(Line& line, float value, char separator) {
  if (std::fabs(value) < 1e8f) {
    const auto whole = static_cast<std::int32_t>(value);
    if (static_cast<float>(whole) == value) return line.AddWhole(whole);
  }
  line.Add(FormatNumberText(value, separator));
}

// The window's captions, joined by two spaces; one part has no R2.
// `addNumber(line, x)` writes each number.
template <class AddNumber>
void WriteCaptions(std::FILE* stream, const Candidate& c, AddNumber addNumber) {
  Line line;
  line.Add(R1Caption);
  addNumber(line, c.a);
  if (c.join != Join::Single) {
    line.Add("  ");
    line.Add(R2Caption);
    addNumber(line, c.b);
  }
  line.Add("  ");
  line.Add(ErrorCaption(c.join));
  addNumber(line, c.error);
  line.Add('\n');
  BeginLine(stream, line.Size());
  line.WriteTo(stream);
  EndLine(stream, line.Size());
}

// The error as a share of the target: the single nearest 100 * error /
// |target|, in its shortest text; nothing for a target of 0.
void AddPercent(Line& line, float target, float error) {
  if (target == 0.0f) return;
  const float percent = NearestSingleQuotient(100.0 * static_cast<double>(error), std::fabs(static_cast<double>(target)));
  line.Add(FormatShortest(percent, '.'));
}

// A row; the value's text at its start is written on its own, uncopied.
template <class AddNumber>
void WriteRow(std::FILE* stream, std::string_view text, ShownFormats formats, std::string_view unit,
              std::size_t rank, float target, const Candidate& c, AddNumber addNumber) {
  Line line;
  line.Add('\t');
  line.Add(unit);
  line.Add('\t');
  line.AddWhole(static_cast<std::int64_t>(rank));
  line.Add('\t');
  addNumber(line, c.a);
  line.Add('\t');
  if (c.join != Join::Single) addNumber(line, c.b);
  line.Add('\t');
  addNumber(line, c.error);
  line.Add("\t\t");
  line.Add(JoinName(c.join));
  line.Add('\t');
  AddPercent(line, target, c.error);
  line.Add('\n');
  const std::size_t length = text.size() + line.Size();
  BeginLine(stream, length);
  WriteShown(stream, text, true, formats);
  line.WriteTo(stream);
  EndLine(stream, length);
}

}  // namespace

std::string_view JoinName(Join join) {
  switch (join) {
    case Join::Single: return "single";
    case Join::Parallel: return "parallel";
    case Join::Series: break;
  }
  return "series";
}

void ValueAnswerer::WriteHeader() {
  if (settings_.form != OutputForm::Tsv) return;
  if (!settings_.divider) return Write(out_, "value\tunit\trank\tr1\tr2\terror\tmessage\tjoin\tpercent\n");
  Write(out_, settings_.divider->mode == DividerMode::Divider ? "value\tvin" : "value\tvref");
  Write(out_, "\trank\tr1\tr2\tvout\terror\tpercent\tmessage\n");
}

CandidateIndex& ValueAnswerer::Index() {
  if (!index_) {
    if (stock_ != nullptr) index_.emplace(stock_->values, settings_.joins);
    else index_.emplace(model_->DistinctValues(), settings_.joins);
  }
  return *index_;
}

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
  const float larger = std::max(best.R1, best.R2);
  const float smaller = std::min(best.R1, best.R2);
  const auto same =
      std::find_if(out.begin(), out.end(), [&](const Candidate& c) { return c.a == larger && c.b == smaller; });
  if (same != out.end()) out.erase(same);
  else if (!out.empty()) out.pop_back();
  // Runs of equal x share their error.
  for (std::size_t k = 0; k < out.size(); ++k)
    out[k].error = k > 0 && out[k].x == out[k - 1].x ? out[k - 1].error : WholeMissError(target, out[k].x);
  out.insert(out.begin(), first);
}

void ValueAnswerer::Rank(float target) {
  if (WindowRule()) RankAsTheWindow(*model_, Index(), target, settings_.top, ranked_);
  else Index().Best(target, settings_.top, ranked_);
}

bool ValueAnswerer::Answer(std::string_view text, ValuePlace place) {
  if (settings_.divider) return AnswerDivider(text, place);
  // Everything that can fail happens before the first byte is written, so
  // a value that fails leaves no half answer behind. A bad value is common
  // in a long input and costs no exception.
  // A value with a letter (4k7) is its number read in the letter's unit,
  // which wins over the one chosen for every value.
  LetterReading letters;
  try {
    letters = ReadLetterNotation(text, settings_.separator, letterScratch_);
  } catch (const std::bad_alloc&) {
    Fail(text, place, EOutOfMemory().Message());
    return false;
  }
  const std::uint8_t unitIndex = letters.status == LetterStatus::Letter ? letters.unitIndex : settings_.unitIndex;
  if (letters.status == LetterStatus::Refused) {
    Fail(text, place, {LetterRefusalMessage(text, letters)});
    return false;
  }
  const TargetReading reading = ReadTarget(letters.number, unitIndex, settings_.separator);
  switch (reading.failure) {
    case TargetFailure::None: break;
    case TargetFailure::NotAFloat: Fail(text, place, {"'", text, NotAFloatTail}, unitIndex); return false;
    case TargetFailure::Overflow: Fail(text, place, {EOverflow().Message()}, unitIndex); return false;
  }
  try {
    Rank(reading.target);
  } catch (const std::bad_alloc&) {
    Fail(text, place, EOutOfMemory().Message());
    return false;
  } catch (const std::exception& e) {
    // Not one of the program's own kinds: still only this value's failure.
    Fail(text, place, e.what());
    return false;
  }

  const std::string_view unit = UnitName(unitIndex);
  const bool rows = settings_.form == OutputForm::Tsv;
  const auto write = [&](auto addNumber) {
    for (std::size_t k = 0; k < ranked_.size(); ++k) {
      if (rows) WriteRow(out_, text, settings_.formats, unit, k + 1, reading.target, ranked_[k], addNumber);
      else WriteCaptions(out_, ranked_[k], addNumber);
    }
  };
  if (WindowRule()) {
    if (rows) {
      write([](Line& line, float x) {
        std::array<char, 64> room;
        line.Add(ExactDecimal(x, room));
      });
    } else {
      write([separator = settings_.separator](Line& line, float x) { AddCaptionNumber(line, x, separator); });
    }
  } else {
    // Values and parallel results may have fractions: the window's texts
    // would round 4.7 to 5, so the shortest text that reads back the same
    // is used.
    const char separator = rows ? '.' : settings_.separator;
    write([separator](Line& line, float x) { line.Add(FormatShortest(x, separator)); });
  }
  if (!rows && settings_.top > 1) WriteLines(out_, "\n");
  return true;
}

bool ValueAnswerer::AnswerDivider(std::string_view text, ValuePlace place) {
  const DividerRequest& request = *settings_.divider;
  try {
    const DecimalReading wanted = ReadVoltage(text, settings_.separator);
    if (!wanted.value) {
      Fail(text, place, {"'", text, wanted.tail});
      return false;
    }
    if (!dividerSearch_) {
      const JoinChoice legs = settings_.joins == JoinChoice::Any ? JoinChoice::Any : JoinChoice::Single;
      if (stock_ != nullptr) dividerSearch_.emplace(stock_->values, legs);
      else dividerSearch_.emplace(model_->DistinctValues(), legs);
    }
    switch (dividerSearch_->Best({request.mode, request.voltage, *wanted.value, request.total}, settings_.top,
                                 dividers_)) {
      case DividerStatus::Answered: break;
      case DividerStatus::OutOfRange:
        if (request.mode == DividerMode::Divider)
          Fail(text, place, {"'", text, "' is outside the divider's range: above 0 and below ", request.voltageText});
        else
          Fail(text, place, {"'", text, "' is outside the regulator's range: above ", request.voltageText});
        return false;
      case DividerStatus::NoDivider:
        Fail(text, place, {"'", text, "' has no divider: no two legs total within a factor of sqrt(10) of ",
                               request.totalText, " ohms"});
        return false;
    }
  } catch (const std::bad_alloc&) {
    Fail(text, place, EOutOfMemory().Message());
    return false;
  } catch (const std::exception& e) {
    Fail(text, place, e.what());
    return false;
  }
  WriteDividers(text);
  return true;
}

namespace {

// A leg as parts lists write it: 2200, 2200+200 or 4700||1000.
void AddLeg(Line& line, const Candidate& leg, char separator) {
  line.Add(FormatShortest(leg.a, separator));
  if (leg.join == Join::Single) return;
  line.Add(leg.join == Join::Series ? "+" : "||");
  line.Add(FormatShortest(leg.b, separator));
}

}  // namespace

void ValueAnswerer::WriteDividers(std::string_view text) {
  const bool rows = settings_.form == OutputForm::Tsv;
  const char separator = rows ? '.' : settings_.separator;
  for (std::size_t k = 0; k < dividers_.size(); ++k) {
    const Divider& d = dividers_[k];
    Line line;
    // A row starts with the echoes of the value and of the voltage, each
    // written on its own; the bound of the whole line counts them.
    std::size_t echoes = 0;
    if (rows) {
      echoes = text.size() + 1 + settings_.divider->voltageText.size();
      line.Add('\t');
      line.AddWhole(static_cast<std::int64_t>(k + 1));
      line.Add('\t');
      AddLeg(line, d.top, separator);
      line.Add('\t');
      AddLeg(line, d.bottom, separator);
      for (const float number : {d.vout, d.error, d.percent}) {
        line.Add('\t');
        line.Add(FormatShortest(number, separator));
      }
      line.Add("\t\n");
    } else {
      line.Add(R1Caption);
      AddLeg(line, d.top, separator);
      line.Add("  ");
      line.Add(R2Caption);
      AddLeg(line, d.bottom, separator);
      line.Add("  ");
      line.Add(VoutCaption);
      line.Add(FormatShortest(d.vout, separator));
      line.Add("  ");
      line.Add(VoltageErrorCaption);
      line.Add(FormatShortest(d.error, separator));
      line.Add('\n');
    }
    const std::size_t length = echoes + line.Size();
    BeginLine(out_, length);
    if (rows) {
      WriteShown(out_, text, true, settings_.formats);
      Write(out_, "\t");
      WriteShown(out_, settings_.divider->voltageText, true, settings_.formats);
    }
    line.WriteTo(out_);
    EndLine(out_, length);
  }
  if (!rows && settings_.top > 1) WriteLines(out_, "\n");
}

void ValueAnswerer::Fail(std::string_view text, ValuePlace place, std::string_view message) {
  Fail(text, place, {message});
}

void ValueAnswerer::Fail(std::string_view text, ValuePlace place, std::initializer_list<std::string_view> message,
                         std::optional<std::uint8_t> unitIndex) {
  const std::size_t messageLength = MessageLength(message) + FailureLineRoom;
  BeginLine(errors_, messageLength);
  Write(errors_, "seriove-calc: ");
  WriteMessage(errors_, place, message, false, settings_.formats);
  std::fputc('\n', errors_);
  EndLine(errors_, messageLength);
  if (settings_.form != OutputForm::Tsv) return;
  const std::size_t rowLength =
      text.size() + messageLength + (settings_.divider ? settings_.divider->voltageText.size() : 0);
  BeginLine(out_, rowLength);
  WriteShown(out_, text, true, settings_.formats);
  Write(out_, "\t");
  if (settings_.divider) {
    WriteShown(out_, settings_.divider->voltageText, true, settings_.formats);
    Write(out_, "\t1\t\t\t\t\t\t");
    WriteMessage(out_, place, message, true, settings_.formats);
    Write(out_, "\n");
    EndLine(out_, rowLength);
    return;
  }
  Write(out_, UnitName(unitIndex.value_or(settings_.unitIndex)));
  Write(out_, "\t1\t\t\t\t");
  WriteMessage(out_, place, message, true, settings_.formats);
  Write(out_, "\t\t\n");
  EndLine(out_, rowLength);
}

}  // namespace seriove
