// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <vector>

#include "answerer.h"
#include "answersettings.h"
#include "rankorder.h"

namespace seriove {

// How a reader says a join and a leg: "in series", "2200 plus 200".
[[nodiscard]] QString JoinWords(Join join);
[[nodiscard]] QString LegWords(const Candidate& leg, char separator);

// One value's typed answer as table rows, of a resistance or of a divider.
// Each cell shows its number as a person reads it ("4.7 k"); its tooltip
// is the text the row writer writes for it, with the user's decimal
// separator, and a reader hears that exact text in words of its own; a copy
// is the row writer's bytes, as seriove-calc prints them.
class AnswerTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Rank, R1, R2, Joined, Result, Error, Percent, ColumnCount };
  // A divider's columns: its legs as the tool writes them, and volts.
  enum DividerCell { DividerRank, Top, Bottom, Vout, VoutError, VoutPercent, DividerColumnCount };
  enum class Kind { Resistance, Divider };
  // The row as seriove-calc writes it, without the newline.
  static constexpr int RowTextRole = Qt::UserRole;

  // `separator` is the user's decimal separator.
  AnswerTableModel(char separator, Kind kind, QObject* parent = nullptr);

  // The answer shown, and the answerer's settings, whose divider request
  // names the header's voltage. A failed answer shows no rows.
  void SetAnswer(const ValueAnswer& answer, const AnswerSettings& settings);
  // No answer; copies are the header alone.
  void Clear(const AnswerSettings& settings);
  [[nodiscard]] const ValueAnswer& Answer() const { return answer; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The tool's header line and these rows in the order given, each line
  // ended by a newline, as seriove-calc prints them; for a value that
  // failed, its row with the message.
  [[nodiscard]] QString RowsText(const QList<int>& rows) const;
  // One answer as a sentence for a screen reader.
  [[nodiscard]] QString Spoken(int row) const;

  // The widest text a column can show, which sizes it once for all answers.
  [[nodiscard]] QString Widest(int column) const;

  // What each kind shows: its columns and what a reader hears of a row.
  struct Cell {
    QString shown;
    QString spoken;
    // The row writer's text, with the user's separator.
    QString exact;
  };
  struct Shape;

 private:
  [[nodiscard]] std::string Line(int row) const;

  const Shape* shape;
  char separator;
  ValueAnswer answer;
  // The answer's text, which the answer only views.
  std::string text;
  AnswerSettings settings;
  // Per row: its cells.
  std::vector<std::vector<Cell>> cells;
};

}  // namespace seriove
