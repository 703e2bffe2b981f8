// SPDX-License-Identifier: GPL-3.0-or-later
#include "answertable.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>
#include <cmath>

#include "answertablemodel.h"

namespace seriove {
namespace {

// Contrast as WCAG 2 defines it; 4.5 is what body text needs. A colour
// made here aims higher, as thin strokes (a "1", a "+") never reach the
// full text colour once antialiased.
constexpr double ReadableContrast = 4.5;
constexpr double MadeContrast = 5.0;

double Luminance(const QColor& colour) {
  const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The theme's palette, but readable in the table: some themes dim the text
// of a view without the focus below what can be read (Adwaita-Dark: 4.2:1),
// and Qt's own palette puts white on a blue of 3.7:1 for the selected row.
// The text then keeps its active colour, the selection's blue is deepened
// (or lightened, under dark text) until its text reads.
QPalette ReadableInTable(QPalette palette) {
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    if (Contrast(palette.color(group, QPalette::Text), palette.color(group, QPalette::Base)) < ReadableContrast) {
      palette.setColor(group, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    }
    const QColor text = palette.color(group, QPalette::HighlightedText);
    QColor highlight = palette.color(group, QPalette::Highlight);
    const bool lightText = Luminance(text) > Luminance(highlight);
    if (Contrast(text, highlight) >= ReadableContrast) continue;
    for (int step = 0; step < 40 && Contrast(text, highlight) < MadeContrast; ++step) {
      highlight = lightText ? highlight.darker(106) : highlight.lighter(106);
    }
    palette.setColor(group, QPalette::Highlight, highlight);
  }
  return palette;
}

// Column headers whose captions are drawn in the palette's button text on
// the style's section: Adwaita-Dark draws them half-way to the background,
// 4.4:1 on its dark base.
class ReadableHeader : public QHeaderView {
 public:
  explicit ReadableHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    if (!rect.isValid()) return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    painter->save();
    painter->setPen(palette().color(QPalette::Active, QPalette::ButtonText));
    painter->drawText(label, static_cast<int>(option.textAlignment), option.text);
    painter->restore();
  }
};

}  // namespace

AnswerTable::AnswerTable(AnswerTableModel* model, QWidget* parent)
    : QTableView(parent), CopyAction(new QAction(QStringLiteral("&Copy rows"), this)), answers(model) {
  setHorizontalHeader(new ReadableHeader(this));
  setModel(model);
  setPalette(ReadableInTable(QApplication::palette(this)));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab goes on to the next control; arrows move within the table.
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  verticalHeader()->hide();
  // Rows as high as a line of text needs, not the style's roomy default.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  // Columns sized once, for the widest text each can show: sized to the
  // contents they would jump at every key typed. The last one keeps its
  // width too: stretched, the percent took half of a wide table.
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(false);
  const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + fontMetrics().averageCharWidth();
  for (int column = 0; column < model->columnCount(); ++column) {
    const int text = fontMetrics().horizontalAdvance(model->Widest(column)) + margin;
    horizontalHeader()->resizeSection(column, std::max(text, horizontalHeader()->sectionSizeHint(column)));
  }
  // Shown in the menu; the key itself is taken in keyPressEvent, where the
  // view would otherwise copy one cell.
  CopyAction->setShortcut(QKeySequence::Copy);
  CopyAction->setShortcutContext(Qt::WidgetShortcut);
  connect(CopyAction, &QAction::triggered, this, &AnswerTable::CopyRows);
}

QString AnswerTable::CopiedText() const {
  QList<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // The selection comes in the order it was made; a copy keeps the rank order.
  std::sort(rows.begin(), rows.end());
  if (rows.isEmpty()) {
    for (int row = 0; row < answers->rowCount(); ++row) rows.push_back(row);
  }
  return answers->RowsText(rows);
}

void AnswerTable::CopyRows() const {
  const QString text = CopiedText();
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->setText(text, QClipboard::Clipboard);
  if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
}

bool AnswerTable::event(QEvent* event) {
  // A new desktop theme: its palette, made readable again.
  if (event->type() == QEvent::ApplicationPaletteChange) setPalette(ReadableInTable(QApplication::palette(this)));
  return QTableView::event(event);
}

void AnswerTable::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopyRows();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void AnswerTable::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("AnswerTableMenu"));
  menu.addAction(CopyAction);
  menu.exec(event->globalPos());
}

void AnswerTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // Qt's table view tells readers that the new current cell has the focus
  // even while the view does not have it; Orca then follows that cell away
  // from the box being typed in at every new answer. Without the focus the
  // current cell only moves; the view tells of it when it gets the focus.
  if (hasFocus()) {
    QTableView::currentChanged(current, previous);
  } else {
    QAbstractItemView::currentChanged(current, previous);
  }
}

void AnswerTable::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // After new answers Qt makes no cell current on the focus.
  if (!currentIndex().isValid() && model()->rowCount() > 0) {
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
  }
  // Readers are told of the view's own focus after this handler, and a
  // cell told of before it would be forgotten: a reader would say only
  // "table". The current cell is told once that is done.
  if (QAccessible::isActive()) QMetaObject::invokeMethod(this, &AnswerTable::TellCurrentCell, Qt::QueuedConnection);
}

void AnswerTable::TellCurrentCell() {
  if (!hasFocus() || !currentIndex().isValid()) return;
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
  QAccessibleTableInterface* cells = table != nullptr ? table->tableInterface() : nullptr;
  QAccessibleInterface* cell = cells != nullptr ? cells->cellAt(currentIndex().row(), currentIndex().column()) : nullptr;
  if (cell == nullptr) return;
  QAccessibleEvent focus(this, QAccessible::Focus);
  focus.setChild(table->indexOfChild(cell));
  QAccessible::updateAccessibility(&focus);
}

}  // namespace seriove
