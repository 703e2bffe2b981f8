// SPDX-License-Identifier: GPL-3.0-or-later
#include "tapplication.h"

#include <QLocale>

#include "apptitle.h"
#include "errorguard.h"
#include "mainicon.h"
#include "numericsettings.h"

namespace seriove {
namespace {

// Must run before the application object exists. The window scales its own
// layout by the measured text height, as its stored form expects, and keeps
// its outer size; Qt's device-pixel scaling is kept to whole factors from
// 175 % up, so at 120 or 144 pixels per inch the fonts grow and the window
// does the rest.
int& BeforeApplication(int& argc) {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
  return argc;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(BeforeApplication(argc), argv) {
  setApplicationName(TitleFromFilePath(applicationFilePath(), QLocale::system()));
  // Lets Wayland compositors match the window to its installed desktop entry
  // and icon.
  setDesktopFileName(QStringLiteral("cz.seriove.Seriove"));
  setWindowIcon(MainIcon());
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  bool result = false;
  Guarded([&] { result = QApplication::notify(receiver, event); });
  switch (event->type()) {
    case QEvent::WinIdChange:
    case QEvent::PlatformSurface:
      // A native window was just made; the window system's libraries may have
      // touched the floating-point settings meanwhile.
      if (!NumericSettingsInForce()) ResetNumericSettings();
      break;
    default:
      break;
  }
  return result;
}

}  // namespace seriove
