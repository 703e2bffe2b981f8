// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace seriove {

// Where the workbench module lies: beside the program's folder, as the
// build and the install both put it.
[[nodiscard]] QString WorkbenchModulePath();

// Loads the workbench module, once, and makes a workbench window from it.
// Throws Exception with the loader's reason when the module cannot be
// loaded or has no workbench in it.
[[nodiscard]] std::unique_ptr<QWidget> MakeWorkbench(char separator);

}  // namespace seriove
