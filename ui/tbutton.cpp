// SPDX-License-Identifier: GPL-3.0-or-later
#include "tbutton.h"

#include <QKeyEvent>

namespace seriove {

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  setDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad modifier is how Qt marks the keypad's Enter; it is no chord.
  const auto chord = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                           Qt::AltModifier | Qt::MetaModifier);
  if (enter && chord == Qt::NoModifier) {
    event->accept();
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace seriove
