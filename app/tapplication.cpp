#include "tapplication.h"

#include <QIcon>
#include <QLocale>

#include "apptitle.h"
#include "errorguard.h"
#include "numericsettings.h"

// Outside any namespace: the macro declares the resource's init function.
static void InitIconResource() { Q_INIT_RESOURCE(seriove); }

namespace seriove {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InitIconResource();
  setApplicationName(TitleFromFilePath(applicationFilePath(), QLocale::system()));
  QIcon icon;
  for (const char* size : {"16", "32", "48"}) {
    icon.addFile(QStringLiteral(":/icons/mainicon-%1.xpm").arg(QLatin1String(size)));
  }
  setWindowIcon(icon);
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
