// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QWidget>
#include <memory>

namespace seriove {

class TForm1;

// The classic window's way to the workbench: a key that opens it beside
// the window, or brings it forward when it is open. The workbench is made
// at the first press, not before, so the classic window's start pays
// nothing for it; closing it only hides it, and it goes with the window.
class WorkbenchDoor : public QObject {
  Q_OBJECT

 public:
  // The key, as the manual page names it.
  [[nodiscard]] static QKeySequence Key() { return QKeySequence(Qt::ALT | Qt::Key_W); }

  // Adds the key to `form`; the door is a child of the form.
  WorkbenchDoor(TForm1& form, char separator);
  ~WorkbenchDoor() override;

  void Open();
  // The workbench once opened, else null.
  [[nodiscard]] QWidget* Workbench() const { return workbench.get(); }

 private:
  char separator;
  std::unique_ptr<QWidget> workbench;
};

}  // namespace seriove
