// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <memory>

class QTabWidget;

namespace seriove {

class DividerPage;
class ResistancePage;
class WorkbenchSettings;

// The workbench: the questions the classic window does not ask, one page
// each: a resistance and a divider. It uses the desktop's own palette and
// keeps its choices between runs.
class WorkbenchWindow : public QWidget {
  Q_OBJECT

 public:
  // `separator` is the user's decimal separator, read once at start-up.
  explicit WorkbenchWindow(char separator, QWidget* parent = nullptr);
  ~WorkbenchWindow() override;

  [[nodiscard]] static QString Title() { return QStringLiteral("seriove workbench"); }

  QTabWidget* Pages = nullptr;
  ResistancePage* Resistance = nullptr;
  DividerPage* Divider = nullptr;

 private:
  std::unique_ptr<WorkbenchSettings> settings;
};

}  // namespace seriove
