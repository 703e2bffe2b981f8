// SPDX-License-Identifier: GPL-3.0-or-later
#include "rowwriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "errors.h"
#include "numbertext.h"
#include "shown.h"
#include "target.h"
#include "voltagetext.h"

namespace seriove {

namespace {

std::string_view UnitName(std::uint8_t unitIndex) {
  return UnitNames[unitIndex < UnitNames.size() ? unitIndex : 0];
}

// The most a place takes: "argument " and 20 digits, then ": ".
constexpr std::size_t PlaceLength = 31;

// What a failure's line holds besides its place and message: "seriove-calc: "
// and the line end on the error stream; the tabs, the unit and the rank in
// a row, whose echo is counted apart.
constexpr std::size_t FailureLineRoom = 32;

// One output line, made on the stack and handed on in one piece. The
// longest is a row's end: three numbers of at most 40 characters, the unit,
// the rank and the join, after at most two short echoes.
class Line {
 public:
  void Add(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(text_.end() - end_)) throw std::length_error("output line too long");
    end_ = std::copy(text.begin(), text.end(), end_);
  }
  void Add(char c) { Add(std::string_view(&c, 1)); }
  void AddWhole(std::int64_t n) { end_ = std::to_chars(end_, text_.end(), n).ptr; }
  [[nodiscard]] std::string_view Text() const {
    return {text_.data(), static_cast<std::size_t>(end_ - text_.data())};
  }

 private:
  std::array<char, 384> text_;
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

// FormatShortest writes a whole number below 2^24 in magnitude as its
// plain digits; a leg's values are nearly always such numbers, and the
// digits need no string of their own.
void AddShortest(Line& line, float value, char separator) {
  if (value != 0.0f && std::fabs(value) < 0x1p24f) {
    const auto whole = static_cast<std::int32_t>(value);
    if (static_cast<float>(whole) == value) return line.AddWhole(whole);
  }
  line.Add(FormatShortest(value, separator));
}

void AddPercent(Line& line, float target, float error, char separator) {
  if (target == 0.0f) return;
  const float percent = NearestSingleQuotient(100.0 * static_cast<double>(error), std::fabs(static_cast<double>(target)));
  line.Add(FormatShortest(percent, separator));
}

void AddLeg(Line& line, const Candidate& leg, char separator) {
  AddShortest(line, leg.a, separator);
  if (leg.join == Join::Single) return;
  line.Add(leg.join == Join::Series ? "+" : "||");
  AddShortest(line, leg.b, separator);
}

// The error box's text of a message after its place; a long line's
// message is as long as the line, and is written without a copy.
void WriteMessage(LineOutput& out, ValuePlace place, const ValueAnswer& answer, bool tabsAsSpaces) {
  if (place.kind != ValuePlace::Kind::Typed) {
    std::array<char, 24> digits;
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), place.number).ptr;
    out.Write(place.kind == ValuePlace::Kind::Line ? "line " : "argument ");
    out.Write(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
    out.Write(": ");
  }
  if (answer.quotesText) {
    out.WriteShown("'", tabsAsSpaces);
    out.WriteShown(answer.text, tabsAsSpaces);
  }
  out.WriteShown(answer.message, tabsAsSpaces);
  if (ErrorBoxNeedsFullStop(answer.message)) out.Write(".");
}

// A short echo that every terminal shows as it is goes into the line of
// the writer's own, which then reaches the stream in one piece.
constexpr std::size_t EchoInLineLength = 64;
bool EchoFitsInLine(std::string_view echo) { return echo.size() <= EchoInLineLength && ShownUnchanged(echo); }

// A failure's line gathered for one write, when its echoes fit and are
// shown as they are (a long line's message is as long as the line).
constexpr std::size_t MessageInLineLength = 128;
bool MessageFitsInLine(const ValueAnswer& answer) {
  return EchoFitsInLine(answer.text) && answer.message.size() <= MessageInLineLength &&
         ShownUnchanged(answer.message) && (!answer.divider || EchoFitsInLine(answer.divider->voltageText));
}

// Only for such a line: its shown pieces go in as they are.
class GatheredLine final : public LineOutput {
 public:
  void BeginLine(std::size_t) override {}
  void EndLine(std::size_t) override {}
  void Write(std::string_view bytes) override { line.Add(bytes); }
  void WriteShown(std::string_view text, bool) override { line.Add(text); }

  Line line;
};

std::size_t MessageLineBound(const ValueAnswer& answer) {
  return PlaceLength + 1 + (answer.quotesText ? 1 + answer.text.size() : 0) + answer.message.size() + FailureLineRoom;
}

}  // namespace

void TextOutput::WriteShown(std::string_view shown, bool tabsAsSpaces) {
  text += ShownText(shown, tabsAsSpaces, TerminalCharset());
}

std::string FailureText(const ValueAnswer& answer) {
  TextOutput out;
  WriteMessage(out, {ValuePlace::Kind::Typed, 0}, answer, true);
  return std::move(out.text);
}

std::string_view JoinName(Join join) {
  switch (join) {
    case Join::Single: return "single";
    case Join::Parallel: return "parallel";
    case Join::Series: break;
  }
  return "series";
}

std::string NumberText(float value, NumberRule rule, char separator) {
  if (rule == NumberRule::Shortest) return FormatShortest(value, separator);
  // As the rows write it: the exact decimal, with a point of its own.
  std::array<char, 64> room;
  std::string text(ExactDecimal(value, room));
  std::replace(text.begin(), text.end(), '.', separator);
  return text;
}

std::string LegText(const Candidate& leg, char separator) {
  Line line;
  AddLeg(line, leg, separator);
  return std::string(line.Text());
}

std::string PercentText(float target, float error, char separator) {
  Line line;
  AddPercent(line, target, error, separator);
  return std::string(line.Text());
}

namespace {

// `value` rounded once to `digits` significant digits (std::to_chars rounds
// correctly, so 999950 becomes "1 M" and never "1000 k"), then grouped by
// thousands under a prefix when `prefixes` is set.
std::string Readable(double value, char separator, int digits, bool prefixes) {
  if (!std::isfinite(value)) return FormatShortest(static_cast<float>(value), separator);
  if (value == 0.0) return "0";
  std::array<char, 40> room;
  const auto end =
      std::to_chars(room.data(), room.data() + room.size(), value, std::chars_format::scientific, digits - 1).ptr;
  std::string_view text(room.data(), static_cast<std::size_t>(end - room.data()));
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t e = text.find('e');
  std::string figures(1, text.front());
  if (e > 2) figures.append(text.substr(2, e - 2));
  std::string_view power = text.substr(e + 1);
  if (power.front() == '+') power.remove_prefix(1);
  int exponent = 0;
  std::from_chars(power.data(), power.data() + power.size(), exponent);

  constexpr std::array<std::string_view, 9> Prefixes = {"p", "n", "\u00b5", "m", "", "k", "M", "G", "T"};
  int group = 0;
  if (prefixes) group = std::clamp((exponent >= 0 ? exponent : exponent - 2) / 3 * 3, -12, 12);
  const int shift = exponent - group;  // the place of the first figure, 0 for units
  std::string out = negative ? "-" : "";
  if (shift > 8 || shift < -5) {
    // Beyond what a prefix or a few zeros make readable.
    out += figures.front();
    std::string rest = figures.substr(1);
    while (!rest.empty() && rest.back() == '0') rest.pop_back();
    if (!rest.empty()) out += separator + rest;
    out += 'E';
    out += std::to_string(exponent);
    return out;
  }
  std::string whole, fraction;
  if (shift >= 0) {
    const auto wholeFigures = static_cast<std::size_t>(shift + 1);
    whole = figures.substr(0, std::min(wholeFigures, figures.size()));
    whole.resize(wholeFigures, '0');
    if (wholeFigures < figures.size()) fraction = figures.substr(wholeFigures);
  } else {
    whole = "0";
    fraction = std::string(static_cast<std::size_t>(-shift - 1), '0') + figures;
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  out += whole;
  if (!fraction.empty()) out += separator + fraction;
  const std::string_view prefix = Prefixes[static_cast<std::size_t>(group / 3 + 4)];
  if (!prefix.empty()) {
    out += ' ';
    out += prefix;
  }
  return out;
}

}  // namespace

std::string ReadableNumber(double value, char separator) { return Readable(value, separator, 4, true); }

std::string ReadableLeg(const Candidate& leg, char separator) {
  std::string text = ReadableNumber(leg.a, separator);
  if (leg.join == Join::Single) return text;
  text += leg.join == Join::Series ? " + " : " \u2225 ";
  return text + ReadableNumber(leg.b, separator);
}

std::string ReadablePercent(float target, float error, char separator) {
  if (target == 0.0f) return {};
  const float percent = NearestSingleQuotient(100.0 * static_cast<double>(error), std::fabs(static_cast<double>(target)));
  return Readable(percent, separator, 3, false);
}

void RowWriter::WriteHeader(LineOutput& out) const {
  if (!Rows()) return;
  if (!settings_.divider) return out.WriteLine("value\tunit\trank\tr1\tr2\terror\tmessage\tjoin\tpercent\n");
  out.WriteLine(settings_.divider->mode == DividerMode::Divider
                     ? "value\tvin\trank\tr1\tr2\tvout\terror\tpercent\tmessage\n"
                     : "value\tvref\trank\tr1\tr2\tvout\terror\tpercent\tmessage\n");
}

void RowWriter::Write(const ValueAnswer& answer, ValuePlace place, LineOutput& out, LineOutput& messages) const {
  if (!answer.Answered()) {
    // The bound, not the length, decides when the stream is written out:
    // the same bound keeps the two streams' interleaving as it always was.
    const std::size_t bound = MessageLineBound(answer);
    if (MessageFitsInLine(answer)) {
      GatheredLine gathered;
      gathered.Write("seriove-calc: ");
      WriteMessage(gathered, place, answer, false);
      gathered.Write("\n");
      messages.BeginLine(bound);
      messages.Write(gathered.line.Text());
      messages.EndLine(bound);
      if (Rows()) WriteFailedRow(answer, place, out);
      return;
    }
    messages.BeginLine(bound);
    messages.Write("seriove-calc: ");
    WriteMessage(messages, place, answer, false);
    messages.Write("\n");
    messages.EndLine(bound);
    if (Rows()) WriteFailedRow(answer, place, out);
    return;
  }
  WriteAnswers(answer, 0, answer.Count(), out);
  if (!Rows() && settings_.top > 1) out.WriteLine("\n");
}

void RowWriter::WriteFailedRow(const ValueAnswer& answer, ValuePlace place, LineOutput& out) const {
  const std::size_t bound =
      answer.text.size() + MessageLineBound(answer) + (answer.divider ? answer.divider->voltageText.size() : 0);
  out.BeginLine(bound);
  if (MessageFitsInLine(answer)) {
    GatheredLine gathered;
    WriteFailedRowPieces(answer, place, gathered);
    out.Write(gathered.line.Text());
  } else {
    WriteFailedRowPieces(answer, place, out);
  }
  out.EndLine(bound);
}

void RowWriter::WriteFailedRowPieces(const ValueAnswer& answer, ValuePlace place, LineOutput& out) const {
  out.WriteShown(answer.text, true);
  out.Write("\t");
  if (answer.divider) {
    out.WriteShown(answer.divider->voltageText, true);
    out.Write("\t1\t\t\t\t\t\t");
    WriteMessage(out, place, answer, true);
    out.Write("\n");
  } else {
    out.Write(UnitName(answer.unitIndex));
    out.Write("\t1\t\t\t\t");
    WriteMessage(out, place, answer, true);
    out.Write("\t\t\n");
  }
}

namespace {

// A resistance's row or captions; `addNumber(line, x)` writes each number.
template <class AddNumber>
void WriteRanked(const ValueAnswer& answer, std::size_t k, bool rows, LineOutput& out, AddNumber addNumber) {
  const Candidate& c = answer.ranked[k];
  Line line;
  const bool echoInLine = rows && EchoFitsInLine(answer.text);
  if (echoInLine) line.Add(answer.text);
  if (!rows) {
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
    return out.WriteLine(line.Text());
  }
  line.Add('\t');
  line.Add(UnitName(answer.unitIndex));
  line.Add('\t');
  line.AddWhole(static_cast<std::int64_t>(k + 1));
  line.Add('\t');
  addNumber(line, c.a);
  line.Add('\t');
  if (c.join != Join::Single) addNumber(line, c.b);
  line.Add('\t');
  addNumber(line, c.error);
  line.Add("\t\t");
  line.Add(JoinName(c.join));
  line.Add('\t');
  AddPercent(line, answer.target, c.error, '.');
  line.Add('\n');
  if (echoInLine) return out.WriteLine(line.Text());
  // A long or unusual echo is written on its own, uncopied.
  const std::size_t bound = answer.text.size() + line.Text().size();
  out.BeginLine(bound);
  out.WriteShown(answer.text, true);
  out.Write(line.Text());
  out.EndLine(bound);
}

void WriteDivider(const ValueAnswer& answer, std::size_t k, bool rows, char separator, LineOutput& out) {
  const Divider& d = answer.dividers[k];
  Line line;
  const bool echoesInLine =
      rows && EchoFitsInLine(answer.text) && EchoFitsInLine(answer.divider->voltageText);
  if (echoesInLine) {
    line.Add(answer.text);
    line.Add('\t');
    line.Add(answer.divider->voltageText);
  }
  if (!rows) {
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
    return out.WriteLine(line.Text());
  }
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
  if (echoesInLine) return out.WriteLine(line.Text());
  // The echoes of the value and of the voltage, each written on its own.
  const std::size_t bound = answer.text.size() + 1 + answer.divider->voltageText.size() + line.Text().size();
  out.BeginLine(bound);
  out.WriteShown(answer.text, true);
  out.Write("\t");
  out.WriteShown(answer.divider->voltageText, true);
  out.Write(line.Text());
  out.EndLine(bound);
}

}  // namespace

void RowWriter::WriteAnswers(const ValueAnswer& answer, std::size_t first, std::size_t last, LineOutput& out) const {
  const bool rows = Rows();
  // Rows always write '.'.
  const char separator = rows ? '.' : settings_.separator;
  if (answer.outcome == Outcome::Dividers) {
    for (std::size_t k = first; k < last; ++k) WriteDivider(answer, k, rows, separator, out);
    return;
  }
  // The rule is chosen once for all the value's answers: a million values
  // with ten answers each are ten million lines.
  const auto each = [&](auto addNumber) {
    for (std::size_t k = first; k < last; ++k) WriteRanked(answer, k, rows, out, addNumber);
  };
  if (answer.numbers == NumberRule::Shortest) {
    each([separator](Line& line, float x) { AddShortest(line, x, separator); });
  } else if (rows) {
    each([](Line& line, float x) {
      std::array<char, 64> room;
      line.Add(ExactDecimal(x, room));
    });
  } else {
    each([separator](Line& line, float x) { AddCaptionNumber(line, x, separator); });
  }
}

}  // namespace seriove
