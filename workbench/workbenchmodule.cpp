// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench as a module of its own, loaded by the program the first
// time the workbench is asked for: until then none of its code is mapped,
// so the classic window starts as it did before the workbench existed.
#include <QWidget>

#include "workbenchwindow.h"

// The one entry point the program looks up. `separator` is the user's
// decimal separator; the caller owns the window.
extern "C" Q_DECL_EXPORT QWidget* SerioveMakeWorkbench(char separator) {
  return new seriove::WorkbenchWindow(separator);
}
