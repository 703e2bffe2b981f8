// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench as a module of its own, loaded by the program the first
// time the workbench is asked for: until then none of its code is mapped,
// so the classic window starts as it did before the workbench existed.
#include <QWidget>

#include "gmpmemory.h"
#include "workbenchwindow.h"

// The one entry point the program looks up. `separator` is the user's
// decimal separator; the caller owns the window.
extern "C" Q_DECL_EXPORT QWidget* SerioveMakeWorkbench(char separator) {
  // A divider whose exact arithmetic does not fit in memory is told beside
  // its box, as any other failure to answer. Only the workbench does exact
  // arithmetic, so the classic window's start-up does not load GMP.
  seriove::RouteGmpMemory();
  return new seriove::WorkbenchWindow(separator);
}
