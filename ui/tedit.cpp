#include "tedit.h"

#include <QFocusEvent>
#include <limits>

namespace seriove {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // Qt caps a line edit at 32767 characters by default; a pasted text of any
  // length must reach the number reader whole.
  setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
      // Qt selects all on Tab only when nothing is selected; here it is always
      // the whole text, so the first key typed replaces it.
      selectAll();
      break;
    default:
      break;
  }
}

}  // namespace seriove
