// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbenchloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QWidget>

#include "errors.h"

namespace seriove {

QString WorkbenchModulePath() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                         QStringLiteral(SERIOVE_WORKBENCH_MODULE));
}

std::unique_ptr<QWidget> MakeWorkbench(char separator) {
  using Maker = QWidget* (*)(char);
  // The module stays loaded for the rest of the run: its windows and their
  // code live in it. QLibrary never unloads it unless asked to.
  QLibrary module(WorkbenchModulePath());
  const auto make = reinterpret_cast<Maker>(module.resolve("SerioveMakeWorkbench"));
  if (make == nullptr) {
    throw Exception("The workbench cannot be opened: " + module.errorString().toStdString());
  }
  return std::unique_ptr<QWidget>(make(separator));
}

}  // namespace seriove
