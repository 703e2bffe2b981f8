// SPDX-License-Identifier: GPL-3.0-or-later
#include "answertablemodel.h"

#include <QLatin1String>
#include <utility>

#include "rowsource.h"

namespace seriove {
namespace {

// The view carries its own length and need not end in a null byte, so the size is passed along; an
// empty view gives an empty string.
QString FromBytes(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Single leaves the switch and returns a null string, so the cell of a one-part answer stays blank
// on screen.
QString JoinSign(Join join) {
  switch (join) {
    case Join::Series: return QStringLiteral("+");
    case Join::Parallel: return QStringLiteral("\u2225");
    case Join::Single: break;
  }
  return {};
}

// Unlike the sign, this never comes back empty; both the cell's accessible text and the spoken
// sentence rely on that.
QString JoinWords(Join join) {
  switch (join) {
    case Join::Series: return QStringLiteral("in series");
    case Join::Parallel: return QStringLiteral("in parallel");
    case Join::Single: break;
  }
  return QStringLiteral("one part");
}

// A leg as a reader says it: "2200 plus 200", not "2200+200".
QString LegWords(const QString& leg) {
  // An empty leg must still be heard. Otherwise both signs are spelt out: "2200||200+10" becomes
  // "2200 in parallel with 200 plus 10". The inserted words hold neither sign, so the order of the
  // two replacements does not matter.
  if (leg.isEmpty()) return QStringLiteral("none");
  QString words = leg;
  words.replace(QLatin1String("||"), QLatin1String(" in parallel with "));
  words.replace(QLatin1Char('+'), QLatin1String(" plus "));
  return words;
}

}  // namespace

AnswerTableModel::AnswerTableModel(char separator, std::string header, QObject* parent)
    : AnswerTableModel(separator, std::move(header), Kind::Resistance, parent) {}

// The kind is fixed here for the model's life and decides what each column number means in every
// method below.
AnswerTableModel::AnswerTableModel(char separator, std::string header, Kind kind, QObject* parent)
    : QAbstractTableModel(parent), kind(kind), separator(QLatin1Char(separator)), header(std::move(header)) {}

QString AnswerTableModel::Shown(std::string_view number) const {
  // The rows always write '.'; the screen shows the user's separator.
  QString text = FromBytes(number);
  // With ',' as separator "4.7" is shown as "4,7". Only this display copy changes; the bytes kept
  // in the row still have the point.
  text.replace(QLatin1Char('.'), separator);
  return text;
}

// The reset pair tells attached views to drop their indexes and selection, so every change to the
// rows has to stay between the two calls. Cell texts are made once here, and data() only hands
// them out.
void AnswerTableModel::SetAnswers(std::vector<AnswerRow> answers) {
  beginResetModel();
  rows.clear();
  rows.reserve(answers.size());
  for (AnswerRow& answer : answers) {
    // Sized for the wider kind: a divider fills six of the seven strings, and columnCount() keeps
    // the last one out of reach.
    std::array<QString, ColumnCount> shown;
    if (kind == Kind::Divider) {
      shown[DividerRank] = FromBytes(answer.Cell(DividerColumn::Rank));
      shown[Top] = Shown(answer.Cell(DividerColumn::R1));
      shown[Bottom] = Shown(answer.Cell(DividerColumn::R2));
      shown[Vout] = Shown(answer.Cell(DividerColumn::Vout));
      shown[VoutError] = Shown(answer.Cell(DividerColumn::Error));
      shown[VoutPercent] = Shown(answer.Cell(DividerColumn::Percent));
      // The move comes last because the cells above are read from the answer; the strings are
      // copies and do not depend on it afterwards.
      rows.push_back(Row{std::move(answer), std::move(shown)});
      continue;
    }
    shown[Rank] = FromBytes(answer.Cell(RowColumn::Rank));
    shown[R1] = Shown(answer.Cell(RowColumn::R1));
    shown[R2] = Shown(answer.Cell(RowColumn::R2));
    shown[Joined] = JoinSign(answer.Answer().join);
    shown[Result] = Shown(answer.Made());
    shown[Error] = Shown(answer.Cell(RowColumn::Error));
    shown[Percent] = Shown(answer.Cell(RowColumn::Percent));
    rows.push_back(Row{std::move(answer), std::move(shown)});
  }
  endResetModel();
}

// The table is flat, so a valid parent, which is a cell, has no rows beneath it.
int AnswerTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int AnswerTableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return kind == Kind::Divider ? int{DividerColumnCount} : int{ColumnCount};
}

QVariant AnswerTableModel::data(const QModelIndex& index, int role) const {
  // Neither subscript below checks its range, so stale or foreign positions must be turned away
  // first.
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || index.column() < 0 ||
      index.column() >= columnCount()) {
    return {};
  }
  const Row& row = rows[static_cast<std::size_t>(index.row())];
  const QString& shown = row.shown[static_cast<std::size_t>(index.column())];
  // The kind is settled before any column is compared, since the enums overlap: column 3 is Joined
  // for a resistance but Vout for a divider.
  if (kind == Kind::Divider) {
    switch (role) {
      case Qt::DisplayRole: return shown;
      case Qt::AccessibleTextRole:
        if (index.column() == Top || index.column() == Bottom) return LegWords(shown);
        return shown.isEmpty() ? QStringLiteral("none") : shown;
      case Qt::TextAlignmentRole: return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
      case RowTextRole: return FromBytes(row.answer.Line());
      default: return {};
    }
  }
  switch (role) {
    case Qt::DisplayRole: return shown;
    case Qt::AccessibleTextRole:
      // A reader would say nothing for an empty cell and stumble over "∥".
      if (index.column() == Joined) return JoinWords(row.answer.Answer().join);
      return shown.isEmpty() ? QStringLiteral("none") : shown;
    case Qt::TextAlignmentRole:
      // The bar binds tighter than the conditional, so the join sign is centred and the other
      // columns are right-aligned and vertically centred.
      return static_cast<int>(index.column() == Joined ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
    case RowTextRole: return FromBytes(row.answer.Line());
    default: return {};
  }
}

QVariant AnswerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row headers and other roles, such as alignment, keep Qt's defaults.
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (kind == Kind::Divider) {
    switch (section) {
      case DividerRank: return QStringLiteral("Rank");
      case Top: return QStringLiteral("R1 top (Ohm)");
      case Bottom: return QStringLiteral("R2 bottom (Ohm)");
      case Vout: return QStringLiteral("Vout (V)");
      case VoutError: return QStringLiteral("Error (V)");
      case VoutPercent: return QStringLiteral("Error (%)");
      default: return {};
    }
  }
  switch (section) {
    case Rank: return QStringLiteral("Rank");
    case R1: return QStringLiteral("R1 (Ohm)");
    case R2: return QStringLiteral("R2 (Ohm)");
    case Joined: return QStringLiteral("Join");
    case Result: return QStringLiteral("Result (Ohm)");
    case Error: return QStringLiteral("Error (Ohm)");
    case Percent: return QStringLiteral("Error (%)");
    default: return {};
  }
}

// Rows outside the table are skipped and a repeated row is written twice; an empty list gives just
// the header line.
QString AnswerTableModel::RowsText(const QList<int>& wanted) const {
  std::string text = header + '\n';
  for (const int row : wanted) {
    if (row >= 0 && row < rowCount()) text += rows[static_cast<std::size_t>(row)].answer.Line() + '\n';
  }
  return FromBytes(text);
}

QString AnswerTableModel::Spoken(int index) const {
  if (index < 0 || index >= rowCount()) return {};
  const auto& shown = rows[static_cast<std::size_t>(index)].shown;
  if (kind == Kind::Divider) return SpokenDivider(shown);
  const Join join = rows[static_cast<std::size_t>(index)].answer.Answer().join;
  // With shown cells 2200, 200 and 2400, error 0 and no percent, a series answer reads "R1 2200
  // Ohm and R2 200 Ohm in series make 2400 Ohm; error 0 Ohm."
  QString text = join == Join::Single
                     ? QStringLiteral("One part, %1 Ohm").arg(shown[R1])
                     : QStringLiteral("R1 %1 Ohm and R2 %2 Ohm %3 make %4 Ohm")
                           .arg(shown[R1], shown[R2], JoinWords(join), shown[Result]);
  text += QStringLiteral("; error %1 Ohm").arg(shown[Error]);
  if (!shown[Percent].isEmpty()) text += QStringLiteral(", %1 percent").arg(shown[Percent]);
  return text + QLatin1Char('.');
}

QString AnswerTableModel::SpokenDivider(const std::array<QString, ColumnCount>& shown) const {
  return QStringLiteral("R1 %1 Ohm over R2 %2 Ohm give %3 V; error %4 V, %5 percent.")
      .arg(LegWords(shown[Top]), LegWords(shown[Bottom]), shown[Vout], shown[VoutError], shown[VoutPercent]);
}

Join AnswerTableModel::JoinOf(int row) const {
  // A row outside the table falls back to Series, so callers get a valid join even when the table
  // is empty.
  return row >= 0 && row < rowCount() ? rows[static_cast<std::size_t>(row)].answer.Answer().join : Join::Series;
}

}  // namespace seriove
