// SPDX-License-Identifier: GPL-3.0-or-later
#include "answertablemodel.h"

#include <QLatin1String>
#include <span>
#include <utility>

#include "rowwriter.h"

namespace seriove {
namespace {

using Cell = AnswerTableModel::Cell;

// The size is passed along, so the text is read to its full length and not to a terminating zero.
QString FromBytes(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A cell a reader hears as the tool writes it, or as "none" when it is
// empty: "3.2 k" would be heard as "3.2 k Ohm", which is neither words nor
// the exact number.
Cell Plain(const std::string& exact, const std::string& shown) {
  // The braces fill the cell in the order shown, spoken, exact. Only the spoken text turns into
  // "none": the exact one stays empty, so the tooltip is empty too, and SpokenResistance tests it
  // to leave the percentage out.
  QString text = FromBytes(exact);
  return {FromBytes(shown), text.isEmpty() ? QStringLiteral("none") : text, text};
}
// For text that is shown just as it is written, such as the rank. An empty text makes the blank R2
// cell of a single part, heard as "none".
Cell Plain(const std::string& text) { return Plain(text, text); }

QString JoinSign(Join join) {
  switch (join) {
    case Join::Series: return QStringLiteral("+");
    case Join::Parallel: return QStringLiteral("\u2225");
    case Join::Single: break;
  }
  return {};
}

// The three texts come from the same leg, and none is derived from another. The spoken one puts
// the join into words, where a sign would be stumbled over.
Cell Leg(const Candidate& leg, char separator) {
  return {FromBytes(ReadableLeg(leg, separator)), LegWords(leg, separator), FromBytes(LegText(leg, separator))};
}

// The cells must stand in the order of the Column enum, since data and SpokenResistance pick them
// by that index. The row is not checked here: SetAnswer keeps it below the answer's count.
std::vector<Cell> ResistanceCells(const ValueAnswer& answer, std::size_t row, char separator) {
  const Candidate& c = answer.ranked[row];
  // The exact text follows the number rule that came with the answer, while the shown one is
  // rounded for reading, so the two can differ in digits.
  const auto ohms = [&](float value) {
    return Plain(NumberText(value, answer.numbers, separator), ReadableNumber(value, separator));
  };
  // A reader would say nothing for an empty cell and stumble over "∥".
  return {Plain(std::to_string(row + 1)), ohms(c.a), c.join == Join::Single ? Plain({}) : ohms(c.b),
          Cell{JoinSign(c.join), JoinWords(c.join), JoinSign(c.join)}, ohms(c.x), ohms(c.error),
          Plain(PercentText(answer.target, c.error, separator), ReadablePercent(answer.target, c.error, separator))};
}

// Here the order is that of the DividerCell enum. Unlike a resistance, the exact numbers use the
// shortest form whatever rule the answer carries.
std::vector<Cell> DividerCells(const ValueAnswer& answer, std::size_t row, char separator) {
  const Divider& d = answer.dividers[row];
  const auto volts = [&](float value) {
    return Plain(NumberText(value, NumberRule::Shortest, separator), ReadableNumber(value, separator));
  };
  // The percentage goes through the volts helper as well, which only formats a number. The unit is
  // added later, in CellWords or SpokenDivider.
  return {Plain(std::to_string(row + 1)), Leg(d.top, separator), Leg(d.bottom, separator), volts(d.vout),
          volts(d.error), volts(d.percent)};
}

// The cells must be the ones ResistanceCells made for this same row, as the join is read from the
// answer but the numbers from the cells.
QString SpokenResistance(const ValueAnswer& answer, std::size_t row, const std::vector<Cell>& cells) {
  using C = AnswerTableModel::Column;
  const Join join = answer.ranked[row].join;
  // With the exact texts 4700, 4700 and 2350 and a parallel join this gives "R1 4700 Ohm and R2
  // 4700 Ohm in parallel make 2350 Ohm". A single part names R1 alone, as its R2 cell is empty.
  QString text = join == Join::Single ? QStringLiteral("One part, %1 Ohm").arg(cells[C::R1].exact)
                                      : QStringLiteral("R1 %1 Ohm and R2 %2 Ohm %3 make %4 Ohm")
                                            .arg(cells[C::R1].exact, cells[C::R2].exact, JoinWords(join),
                                                 cells[C::Result].exact);
  text += QStringLiteral("; error %1 Ohm").arg(cells[C::Error].exact);
  if (!cells[C::Percent].exact.isEmpty()) text += QStringLiteral(", %1 percent").arg(cells[C::Percent].exact);
  return text + QLatin1Char('.');
}

QString SpokenDivider(const ValueAnswer&, std::size_t, const std::vector<Cell>& cells) {
  using C = AnswerTableModel::DividerCell;
  // The legs use their spoken text, because their exact one is the written form with a sign in it.
  // The volts are plain numbers, so the exact text can be read out.
  return QStringLiteral("R1 %1 Ohm over R2 %2 Ohm give %3 V; error %4 V, %5 percent.")
      .arg(cells[C::Top].spoken, cells[C::Bottom].spoken, cells[C::Vout].exact, cells[C::VoutError].exact,
           cells[C::VoutPercent].exact);
}

// The length of this list is the model's column count, so it must match the cells built per row
// and the list of widest texts. An extra header would make data index past the end of a row.
const char* const ResistanceHeaders[] = {"Rank",         "R1 (Ohm)",    "R2 (Ohm)", "Join",
                                         "Result (Ohm)", "Error (Ohm)", "Error (%)"};
const char* const DividerHeaders[] = {"Rank", "R1 top (Ohm)", "R2 bottom (Ohm)", "Vout (V)", "Error (V)", "Error (%)"};

// The widest each column shows: four figures, a sign and a prefix; a
// share with three figures after zeros; a leg of two such parts.
const char* const ResistanceWidest[] = {"100", "999.9 \u00b5", "999.9 \u00b5", "\u2225",
                                        "-999.9 \u00b5", "-999.9 \u00b5", "-0.000999"};
const char* const DividerWidest[] = {"100", "999.9 k \u2225 999.9 k", "999.9 k \u2225 999.9 k", "999.9 m",
                                     "-999.9 \u00b5", "-0.000999"};

// A cell as a reader says it. Readers going down a table read whole rows
// without the column headers, so each cell says what it is: "R1 4700 Ohm",
// "error 0.5 percent", not a bare number.
QString CellWords(bool divider, int column, const QString& words) {
  // "none" gets no unit: an empty R2 is heard as "R2 none", a filled one as "R2 4700 Ohm".
  const auto named = [&](const char* name, const char* unit) {
    return QLatin1String(name) + QLatin1Char(' ') + words +
           (words == QLatin1String("none") ? QString() : QLatin1Char(' ') + QLatin1String(unit));
  };
  if (divider) {
    switch (column) {
      case AnswerTableModel::DividerRank: return QStringLiteral("rank ") + words;
      case AnswerTableModel::Top: return named("R1", "Ohm");
      case AnswerTableModel::Bottom: return named("R2", "Ohm");
      case AnswerTableModel::Vout: return named("Vout", "V");
      case AnswerTableModel::VoutError: return named("error", "V");
      case AnswerTableModel::VoutPercent: return named("error", "percent");
      default: return words;
    }
  }
  switch (column) {
    case AnswerTableModel::Rank: return QStringLiteral("rank ") + words;
    case AnswerTableModel::R1: return named("R1", "Ohm");
    case AnswerTableModel::R2: return named("R2", "Ohm");
    case AnswerTableModel::Result: return named("makes", "Ohm");
    case AnswerTableModel::Error: return named("error", "Ohm");
    case AnswerTableModel::Percent: return named("error", "percent");
    // The join column lands here. Its words, such as "in parallel", already make sense alone.
    default: return words;
  }
}

}  // namespace

// A kind's columns, the one shown in the middle (none: -1), how a row's
// cells are written and heard, and what a reader hears of the row.
struct AnswerTableModel::Shape {
  std::span<const char* const> headers;
  std::span<const char* const> widest;
  int centred;
  // SetAnswer calls this once per row and keeps the result, which is later handed to the function
  // below.
  std::vector<Cell> (*cells)(const ValueAnswer& answer, std::size_t row, char separator);
  QString (*spoken)(const ValueAnswer& answer, std::size_t row, const std::vector<Cell>& cells);
};

namespace {

// The model points at one of these two objects and data tells a divider by its address. Another
// shape would have its cells worded as a resistance.
const AnswerTableModel::Shape ResistanceShape{ResistanceHeaders, ResistanceWidest, AnswerTableModel::Joined, ResistanceCells,
                                              SpokenResistance};
// No valid column equals -1, so every divider cell is aligned to the right.
const AnswerTableModel::Shape DividerShape{DividerHeaders, DividerWidest, -1, DividerCells, SpokenDivider};

}  // namespace

QString JoinWords(Join join) {
  switch (join) {
    case Join::Series: return QStringLiteral("in series");
    case Join::Parallel: return QStringLiteral("in parallel");
    case Join::Single: break;
  }
  return QStringLiteral("one part");
}

QString LegWords(const Candidate& leg, char separator) {
  const QString first = FromBytes(NumberText(leg.a, NumberRule::Shortest, separator));
  // A single part returns before its second value is read.
  if (leg.join == Join::Single) return first;
  const QString second = FromBytes(NumberText(leg.b, NumberRule::Shortest, separator));
  // Any join left other than a series one is worded as parallel.
  return leg.join == Join::Series ? QStringLiteral("%1 plus %2").arg(first, second)
                                  : QStringLiteral("%1 in parallel with %2").arg(first, second);
}

AnswerTableModel::AnswerTableModel(char separator, Kind kind, QObject* parent)
    : QAbstractTableModel(parent), shape(kind == Kind::Divider ? &DividerShape : &ResistanceShape),
      separator(separator) {}

// Everything is replaced between the begin and end of the reset, so views drop their old indexes
// and never read rows half changed. All cells are made here, and data only looks them up.
void AnswerTableModel::SetAnswer(const ValueAnswer& given, const AnswerSettings& answerSettings) {
  beginResetModel();
  text.assign(given.text);
  answer = given;
  // The copied answer still views the caller's text. Pointing it at the model's own copy keeps it
  // valid after the caller's is gone.
  answer.text = text;
  settings = answerSettings;
  cells.clear();
  for (std::size_t row = 0; row < answer.Count(); ++row) cells.push_back(shape->cells(answer, row, separator));
  endResetModel();
}

void AnswerTableModel::Clear(const AnswerSettings& answerSettings) {
  ValueAnswer none;
  // A failed outcome without a message makes RowsText write no failed row either.
  none.outcome = Outcome::Failed;
  SetAnswer(none, answerSettings);
}

int AnswerTableModel::rowCount(const QModelIndex& parent) const {
  // Rows of a table have no children, so a valid parent has none.
  return parent.isValid() ? 0 : static_cast<int>(cells.size());
}

int AnswerTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shape->headers.size());
}

QVariant AnswerTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || index.column() < 0 ||
      index.column() >= columnCount()) {
    return {};
  }
  const auto row = static_cast<std::size_t>(index.row());
  const auto column = static_cast<std::size_t>(index.column());
  switch (role) {
    case Qt::DisplayRole: return cells[row][column].shown;
    case Qt::ToolTipRole: return cells[row][column].exact;
    case Qt::AccessibleTextRole: return CellWords(shape == &DividerShape, index.column(), cells[row][column].spoken);
    case Qt::TextAlignmentRole:
      // The bar binds tighter than the question mark, so both flags belong to the right-hand
      // choice.
      return static_cast<int>(index.column() == shape->centred ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
    case RowTextRole: {
      std::string line = Line(index.row());
      // The view's row text has no newline, but the writer ends its line with one. Taking the last
      // character off an empty string would be undefined.
      if (!line.empty()) line.pop_back();
      return FromBytes(line);
    }
    default: return {};
  }
}

QVariant AnswerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) || section < 0 ||
      section >= columnCount()) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return QString::fromUtf8(shape->headers[static_cast<std::size_t>(section)]);
}

QString AnswerTableModel::Widest(int column) const {
  if (column < 0 || column >= columnCount()) return {};
  return QString::fromUtf8(shape->widest[static_cast<std::size_t>(column)]);
}

std::string AnswerTableModel::Line(int row) const {
  TextOutput out;
  // The point is fixed here, whatever the user's separator, so a copied row can differ from the
  // tooltips. The voltage request still comes from the stored settings.
  RowWriter(AnswerSettings{'.', 0, OutputForm::Tsv, settings.top, settings.joins, settings.divider})
      .WriteAnswer(answer, static_cast<std::size_t>(row), out);
  return std::move(out.text);
}

QString AnswerTableModel::RowsText(const QList<int>& wanted) const {
  TextOutput out;
  const RowWriter writer(AnswerSettings{'.', 0, OutputForm::Tsv, settings.top, settings.joins, settings.divider});
  writer.WriteHeader(out);
  // A value that failed has the tool's row with its message, without the
  // place the tool gives an argument.
  if (!answer.Answered() && !answer.message.empty()) writer.WriteFailedRow(answer, {ValuePlace::Kind::Typed, 0}, out);
  // Rows out of range are skipped, and a row given twice is written twice. Sorting is left to the
  // caller.
  for (const int row : wanted) {
    if (row >= 0 && row < rowCount()) writer.WriteAnswer(answer, static_cast<std::size_t>(row), out);
  }
  return FromBytes(out.text);
}

QString AnswerTableModel::Spoken(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  const auto index = static_cast<std::size_t>(row);
  // The stored cells are reused, so the sentence has the same numbers as the tooltips.
  return shape->spoken(answer, index, cells[index]);
}

}  // namespace seriove
