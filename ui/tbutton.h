// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

namespace seriove {

// A push button that Enter presses while it has the focus, as Space does.
// Qt's QPushButton does that only as a dialog's auto-default button; this one
// is never a default button, so Enter elsewhere in the window does nothing.
class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace seriove
