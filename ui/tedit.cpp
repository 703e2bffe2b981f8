#include "tedit.h"

#include <QFocusEvent>
#include <QPalette>
#include <limits>

namespace seriove {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // Qt caps a line edit at 32767 characters by default; a pasted text of any
  // length must reach the number reader whole.
  setMaxLength(std::numeric_limits<int>::max());
  // The selection shows only while the box has the focus. Qt keeps the
  // selection of a box whose window is inactive and draws it in the
  // inactive colours; those colours are made the plain text colours.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Inactive, QPalette::Base));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Inactive, QPalette::Text));
  setPalette(colours);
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
