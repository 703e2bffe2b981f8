// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableView>

class QAction;

namespace seriove {

class AnswerTableModel;

// The table of answers: whole rows are selected, and Ctrl+C or the context
// menu copies the selected rows (all of them when none is selected) as
// seriove-calc prints them, header first. Qt's view would copy only the
// current cell. Its text stays readable where a theme dims it.
class AnswerTable : public QTableView {
  Q_OBJECT

 public:
  explicit AnswerTable(AnswerTableModel* model, QWidget* parent = nullptr);

  // The text a copy puts on the clipboard now.
  [[nodiscard]] QString CopiedText() const;
  void CopyRows() const;

  QAction* const CopyAction;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  // Tells readers that the current cell has the focus.
  void TellCurrentCell();

  AnswerTableModel* answers;
};

}  // namespace seriove
