#pragma once

#include <QLineEdit>

namespace seriove {

// A one-line edit box that selects its whole text whenever it gains the focus
// from the keyboard or from code, but not from a mouse press into it (the
// press places the caret) and not when its window is merely re-activated.
// The selection is shown only while it has the focus. It has no length limit.
class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace seriove
