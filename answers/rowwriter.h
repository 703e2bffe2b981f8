// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "answerer.h"
#include "answersettings.h"
#include "rankorder.h"

namespace seriove {

// Where a value came from, for its message: "argument 3: " or "line 7: ".
// A value typed into a window's box is the only one there: its message
// needs no place.
struct ValuePlace {
  enum class Kind { Argument, Line, Typed };
  Kind kind = Kind::Line;
  std::uint64_t number = 0;
};

// Where the writer's lines go. A line comes in pieces (the user's text is
// written apart from the writer's own bytes), between BeginLine and
// EndLine, which get an upper bound of its length.
class LineOutput {
 public:
  virtual void BeginLine(std::size_t bound) = 0;
  virtual void EndLine(std::size_t bound) = 0;
  virtual void Write(std::string_view bytes) = 0;
  // Bytes that came from the user (a value, a voltage), written so that
  // they cannot steer a terminal; tabs as spaces in a row.
  virtual void WriteShown(std::string_view text, bool tabsAsSpaces) = 0;
  // A whole line in one piece of the writer's own.
  virtual void WriteLine(std::string_view line) {
    BeginLine(line.size());
    Write(line);
    EndLine(line.size());
  }

 protected:
  ~LineOutput() = default;
};

// Lines kept in a string, shown as a terminal in this locale shows them.
class TextOutput final : public LineOutput {
 public:
  void BeginLine(std::size_t) override {}
  void EndLine(std::size_t) override {}
  void Write(std::string_view bytes) override { text.append(bytes); }
  void WriteShown(std::string_view text, bool tabsAsSpaces) override;

  std::string text;
};

// Typed answers as seriove-calc writes them: the window's captions, or
// tab-separated rows with a header. A failure's message goes to a stream
// of its own, and in rows a row of its own too, so that the rows stay one
// per value.
class RowWriter {
 public:
  // The form, the separator of the captions (rows always write '.'), the
  // count (captions of several answers end with an empty line) and the
  // divider request, whose mode names the header's voltage.
  explicit RowWriter(const AnswerSettings& settings) : settings_(settings) {}

  // Nothing for the captions.
  void WriteHeader(LineOutput& out) const;
  void Write(const ValueAnswer& answer, ValuePlace place, LineOutput& out, LineOutput& messages) const;
  // Answer `k` of an answered value alone: its row or its captions.
  void WriteAnswer(const ValueAnswer& answer, std::size_t k, LineOutput& out) const {
    WriteAnswers(answer, k, k + 1, out);
  }
  // Answers `first` to `last` (not included).
  void WriteAnswers(const ValueAnswer& answer, std::size_t first, std::size_t last, LineOutput& out) const;
  // The row of a value that failed.
  void WriteFailedRow(const ValueAnswer& answer, ValuePlace place, LineOutput& out) const;

 private:
  void WriteFailedRowPieces(const ValueAnswer& answer, ValuePlace place, LineOutput& out) const;
  [[nodiscard]] bool Rows() const { return settings_.form == OutputForm::Tsv; }
  AnswerSettings settings_;
};

// The message of a failed answer as its row shows it, without a place.
[[nodiscard]] std::string FailureText(const ValueAnswer& answer);

// The cells of a row, with `separator` for the point: a resistance by the
// answer's rule, a leg as parts lists write it (2200, 2200+200, 4700||1000),
// the error as a share of the target (nothing for a target of 0).
[[nodiscard]] std::string NumberText(float value, NumberRule rule, char separator);
[[nodiscard]] std::string LegText(const Candidate& leg, char separator);
[[nodiscard]] std::string PercentText(float target, float error, char separator);

// The same numbers for a person reading a table: a unit prefix (p n µ m
// k M G T, after a space: "4.7 k", "980 M", "42.55 m") and four significant
// digits at most, trailing zeros dropped, with `separator` for the point.
// Parts of the common series need no more than three, and a fourth still
// tells apart the results and errors a reader compares; the exact bytes
// stay with the row writer. Beyond the prefixes the exponent form is kept
// ("3.403E38"). A leg joins its parts with " + " or " ∥ "; a share of
// the target gets three significant digits and no prefix.
[[nodiscard]] std::string ReadableNumber(double value, char separator);
[[nodiscard]] std::string ReadableLeg(const Candidate& leg, char separator);
[[nodiscard]] std::string ReadablePercent(float target, float error, char separator);

// The name of a join in the rows.
[[nodiscard]] std::string_view JoinName(Join join);

}  // namespace seriove
