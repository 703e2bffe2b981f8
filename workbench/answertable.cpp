// SPDX-License-Identifier: GPL-3.0-or-later
#include "answertable.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "answertablemodel.h"

namespace seriove {

AnswerTable::AnswerTable(AnswerTableModel* model, QWidget* parent)
    : QTableView(parent), CopyAction(new QAction(QStringLiteral("&Copy rows"), this)), answers(model) {
  setModel(model);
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
  horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  horizontalHeader()->setStretchLastSection(true);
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
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(text, QClipboard::Clipboard);
  if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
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

void AnswerTable::focusInEvent(QFocusEvent* event) {
  const bool hadCurrent = currentIndex().isValid();
  QTableView::focusInEvent(event);
  // After new answers Qt makes no cell current on the focus; a reader would
  // then say only "table".
  if (!currentIndex().isValid() && model()->rowCount() > 0) {
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
  } else if (hadCurrent && QAccessible::isActive()) {
    // A cell that was already current is not told again by the view.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* cells = table != nullptr ? table->tableInterface() : nullptr;
    QAccessibleInterface* cell =
        cells != nullptr ? cells->cellAt(currentIndex().row(), currentIndex().column()) : nullptr;
    if (cell != nullptr) {
      QAccessibleEvent focus(this, QAccessible::Focus);
      focus.setChild(table->indexOfChild(cell));
      QAccessible::updateAccessibility(&focus);
    }
  }
}

}  // namespace seriove
