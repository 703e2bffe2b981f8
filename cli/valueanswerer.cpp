// SPDX-License-Identifier: GPL-3.0-or-later
#include "valueanswerer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <span>
#include <stdexcept>

#include "errors.h"
#include "numbertext.h"
#include "shortesttext.h"
#include "shown.h"
#include "target.h"

namespace seriove::cli {

namespace {

std::string_view UnitName(std::uint8_t unitIndex) {
  return UnitNames[unitIndex < UnitNames.size() ? unitIndex : 0];
}

void Write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

void WritePlace(std::FILE* stream, ValuePlace place) {
  std::array<char, 24> digits;
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), place.number).ptr;
  Write(stream, place.kind == ValuePlace::Kind::Line ? "line " : "argument ");
  Write(stream, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
  Write(stream, ": ");
}

// The error box's text of the message, written without copying it: a long
// line's message is as long as the line.
void WriteMessage(std::FILE* stream, ValuePlace place, std::string_view message, bool tabsAsSpaces) {
  WritePlace(stream, place);
  WriteShown(stream, message, tabsAsSpaces);
  if (ErrorBoxNeedsFullStop(message)) std::fputc('.', stream);
}

// One output line, made on the stack and handed to stdio in one piece. The
// longest is a row's end: three numbers of at most 40 characters, the unit
// and the rank; a value's echo is written on its own.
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

// The window's three captions, joined by two spaces; `addNumber(line, x)`
// writes each number.
template <class AddNumber>
void WriteCaptions(std::FILE* stream, float r1, float r2, float error, AddNumber addNumber) {
  Line line;
  line.Add("R1 = ");
  addNumber(line, r1);
  line.Add("  R2 = ");
  addNumber(line, r2);
  line.Add("  Chyba abs(R-(R1+R2)) = ");
  addNumber(line, error);
  line.Add('\n');
  line.WriteTo(stream);
}

// A row; the value's text at its start is written on its own, uncopied.
template <class AddNumber>
void WriteRow(std::FILE* stream, std::string_view text, std::string_view unit, int rank, float r1, float r2,
              float error, AddNumber addNumber) {
  WriteShown(stream, text, true);
  Line line;
  line.Add('\t');
  line.Add(unit);
  line.Add('\t');
  line.AddWhole(rank);
  line.Add('\t');
  addNumber(line, r1);
  line.Add('\t');
  addNumber(line, r2);
  line.Add('\t');
  addNumber(line, error);
  line.Add("\t\n");
  line.WriteTo(stream);
}

}  // namespace

std::string_view ExactDecimal(float value, std::array<char, 64>& room) {
  // Adding zero turns a negative zero into zero: "-0" is no whole number a
  // spreadsheet expects.
  const double widened = static_cast<double>(value) + 0.0;
  char* const begin = room.data();
  char* const end = room.data() + room.size();
  std::to_chars_result written{};
  if (std::fabs(widened) < 0x1p63 && widened == std::trunc(widened))
    written = std::to_chars(begin, end, static_cast<std::int64_t>(widened));
  else if (widened == std::trunc(widened))
    written = std::to_chars(begin, end, widened, std::chars_format::fixed, 0);
  else
    written = std::to_chars(begin, end, widened, std::chars_format::fixed);
  return {begin, static_cast<std::size_t>(written.ptr - begin)};
}

void ValueAnswerer::WriteHeader() {
  if (settings_.form == OutputForm::Tsv) Write(out_, "value\tunit\trank\tr1\tr2\terror\tmessage\n");
}

const PairRanking& ValueAnswerer::Ranking() {
  if (!ranking_) {
    std::array<float, StockSize> stock;
    for (int slot = 1; slot <= StockSize; ++slot) stock[static_cast<std::size_t>(slot - 1)] = model_->Value(slot);
    ranking_.emplace(stock);
  }
  return *ranking_;
}

StockPairIndex& ValueAnswerer::Index() {
  if (!index_) index_.emplace(*stock_);
  return *index_;
}

bool ValueAnswerer::Answer(std::string_view text, ValuePlace place) {
  // Everything that can fail happens before the first byte is written, so
  // a value that fails leaves no half answer behind.
  PairResult best;
  try {
    const float target = TargetFromText(text, settings_.unitIndex, settings_.separator);
    if (stock_ != nullptr) {
      Index().Best(target, settings_.top, stockRanked_);
    } else {
      best = model_->FindPair(target);
      if (settings_.top > 1) Ranking().TopPairs(target, best, static_cast<std::size_t>(settings_.top), ranked_);
    }
  } catch (const Exception& e) {
    Fail(text, place, e.Message());
    return false;
  } catch (const std::bad_alloc&) {
    Fail(text, place, EOutOfMemory().Message());
    return false;
  } catch (const std::exception& e) {
    // Not one of the program's own kinds: still only this value's failure.
    Fail(text, place, e.what());
    return false;
  }
  const std::string_view unit = UnitName(settings_.unitIndex);
  const bool rows = settings_.form == OutputForm::Tsv;
  if (stock_ != nullptr) {
    // Another stock's values may have fractions: the built-in texts would
    // round 4.7 to 5, so the shortest text that reads back the same is used.
    const char separator = rows ? '.' : settings_.separator;
    const auto addShortest = [separator](Line& line, float x) { line.Add(FormatShortest(x, separator)); };
    for (std::size_t k = 0; k < stockRanked_.size(); ++k) {
      const RankedPair& p = stockRanked_[k];
      if (rows)
        WriteRow(out_, text, unit, static_cast<int>(k + 1), p.a, p.b, p.error, addShortest);
      else
        WriteCaptions(out_, p.a, p.b, p.error, addShortest);
    }
  } else {
    const std::span<const PairResult> pairs =
        settings_.top > 1 ? std::span<const PairResult>(ranked_) : std::span(&best, 1);
    const auto addExact = [](Line& line, float x) {
      std::array<char, 64> room;
      line.Add(ExactDecimal(x, room));
    };
    const auto addCaption = [separator = settings_.separator](Line& line, float x) {
      AddCaptionNumber(line, x, separator);
    };
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      if (rows)
        WriteRow(out_, text, unit, static_cast<int>(k + 1), pairs[k].R1, pairs[k].R2, pairs[k].Error, addExact);
      else
        WriteCaptions(out_, pairs[k].R1, pairs[k].R2, pairs[k].Error, addCaption);
    }
  }
  if (!rows && settings_.top > 1) std::fputc('\n', out_);
  return true;
}

void ValueAnswerer::Fail(std::string_view text, ValuePlace place, std::string_view message) {
  Write(errors_, "seriove-calc: ");
  WriteMessage(errors_, place, message, false);
  std::fputc('\n', errors_);
  if (settings_.form != OutputForm::Tsv) return;
  WriteShown(out_, text, true);
  Write(out_, "\t");
  Write(out_, UnitName(settings_.unitIndex));
  Write(out_, "\t1\t\t\t\t");
  WriteMessage(out_, place, message, true);
  std::fputc('\n', out_);
}

}  // namespace seriove::cli
