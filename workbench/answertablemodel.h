// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <array>
#include <vector>

#include "rankorder.h"
#include "rowsource.h"

namespace seriove {

// The answers to one value as table rows, of a resistance or of a divider.
// Each cell is the text seriove-calc writes (numbers with the user's
// decimal separator on screen); what a reader says of a cell is its own
// role; the row's bytes as the tool writes them are kept for copying.
class AnswerTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Rank, R1, R2, Joined, Result, Error, Percent, ColumnCount };
  // A divider's columns: its legs as the tool writes them, and volts.
  enum DividerCell { DividerRank, Top, Bottom, Vout, VoutError, VoutPercent, DividerColumnCount };
  enum class Kind { Resistance, Divider };
  // The row as seriove-calc writes it, without the newline.
  static constexpr int RowTextRole = Qt::UserRole;

  // `separator` is the user's decimal separator; `header` the tool's header
  // line, which every copy starts with.
  AnswerTableModel(char separator, std::string header, QObject* parent = nullptr);
  AnswerTableModel(char separator, std::string header, Kind kind, QObject* parent = nullptr);

  // A divider's header names its mode's voltage.
  void SetHeader(std::string text) { header = std::move(text); }

  // Replaces the rows; an empty list empties the table. The rows are kept
  // as the tool's bytes: a long value is in each of them.
  void SetAnswers(std::vector<AnswerRow> rows);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The tool's header line and these rows in the order given, each line
  // ended by a newline, as seriove-calc prints them.
  [[nodiscard]] QString RowsText(const QList<int>& rows) const;
  // One answer as a sentence for a screen reader.
  [[nodiscard]] QString Spoken(int row) const;
  [[nodiscard]] Join JoinOf(int row) const;

 private:
  struct Row {
    AnswerRow answer;
    std::array<QString, ColumnCount> shown;
  };

  [[nodiscard]] QString Shown(std::string_view number) const;
  [[nodiscard]] QString SpokenDivider(const std::array<QString, ColumnCount>& shown) const;

  Kind kind = Kind::Resistance;
  QChar separator;
  std::string header;
  std::vector<Row> rows;
};

}  // namespace seriove
