// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QTimer>

namespace seriove {

// A short message that screen readers speak as soon as it appears, whatever
// has the focus: its accessible role is a notification (see
// accessibility.cpp), which AT-SPI readers announce when it is shown.
// Announce() shows it again even when the text is the same, so every call is
// heard once. A notice of size 0 x 0 is heard and never seen; one with a size
// is a visible note that can hide itself after a while.
class TNotice : public QLabel {
  Q_OBJECT

 public:
  explicit TNotice(QWidget* parent = nullptr);

  // Hides the notice, sets the text and shows it again; with a positive
  // `hideAfterMs` it hides itself that many milliseconds later.
  void Announce(const QString& text, int hideAfterMs = 0);
  // Takes the notice away, so nothing of it can be read out later.
  void Withdraw();

 private:
  QTimer hideTimer;
};

}  // namespace seriove
