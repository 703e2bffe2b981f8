// SPDX-License-Identifier: GPL-3.0-or-later
#include "tnotice.h"

namespace seriove {

TNotice::TNotice(QWidget* parent) : QLabel(parent) {
  setFocusPolicy(Qt::NoFocus);
  setTextFormat(Qt::PlainText);
  hideTimer.setSingleShot(true);
  connect(&hideTimer, &QTimer::timeout, this, &TNotice::Withdraw);
  hide();
}

void TNotice::Announce(const QString& text, int hideAfterMs) {
  // A reader announces a notification when it becomes visible, not when its
  // text changes: hiding it first makes the same text heard again.
  hideTimer.stop();
  hide();
  setText(text);
  if (size() != QSize(0, 0)) adjustSize();
  raise();
  show();
  if (hideAfterMs > 0) hideTimer.start(hideAfterMs);
}

void TNotice::Withdraw() {
  // Emptied first: a reader that looks at the notice later finds nothing.
  hideTimer.stop();
  setText(QString());
  hide();
}

}  // namespace seriove
