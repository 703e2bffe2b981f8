// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <memory>

#include "workbenchsettings.h"

class QTabWidget;

namespace seriove {

class DividerPage;
class NoteLabel;
class ResistancePage;
class TNotice;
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
  // Shown while the choices cannot be kept, and why; heard once when it
  // appears.
  NoteLabel* SettingsNote = nullptr;
  TNotice* SettingsNotice = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void KeepPlace();
  void TellTrouble(const QString& trouble);

  std::unique_ptr<WorkbenchSettings> settings;
  bool shownOnce = false;
  WindowPlace placeShown;
};

}  // namespace seriove
