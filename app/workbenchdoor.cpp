// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbenchdoor.h"

#include <QShortcut>

#include "errorguard.h"
#include "tform1.h"
#include "workbenchloader.h"

namespace seriove {

WorkbenchDoor::WorkbenchDoor(TForm1& form, char separator) : QObject(&form), separator(separator) {
  setObjectName(QStringLiteral("WorkbenchDoor"));
  // A window shortcut, as the unit keys are: no caption changes, and it
  // does nothing while an error box is up.
  auto* key = new QShortcut(Key(), &form);
  key->setContext(Qt::WindowShortcut);
  BindHandler(key, &QShortcut::activated, this, &WorkbenchDoor::Open);
}

WorkbenchDoor::~WorkbenchDoor() = default;

void WorkbenchDoor::Open() {
  if (!workbench) workbench = MakeWorkbench(separator);
  workbench->show();
  workbench->raise();
  workbench->activateWindow();
}

}  // namespace seriove
