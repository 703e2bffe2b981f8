// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace seriove {

// The application object: its title (from the executable's name) is the
// application name and the caption of every error box, its icon is MAINICON,
// and notify() is the last error guard around every event dispatch.
class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);

  [[nodiscard]] QString Title() const { return applicationName(); }

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace seriove
