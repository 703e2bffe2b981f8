// SPDX-License-Identifier: GPL-3.0-or-later
#include "spokendescription.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QVariantMap>
#include <QWidget>

// Qt's own AT-SPI bridge, for its bus connection; see below.
#include <private/qguiapplication_p.h>
#include <private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformintegration.h>

namespace seriove {

void SetSpokenDescription(QWidget* control, const QString& text) {
  // Qt tells the bridge, and the bridge sends the AT-SPI event...
  control->setAccessibleDescription(text);
  // ...but Qt 6.4 puts the object itself where the event's data should hold
  // the new description, and a reader such as Orca speaks that data, not the
  // description. So the event is sent once more with the text, over the
  // bridge's own connection: a reader takes an event for the focused control
  // only from the application that owns it.
  if (!QAccessible::isActive()) return;
  QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
  auto* bridge = integration != nullptr ? dynamic_cast<QSpiAccessibleBridge*>(integration->accessibility())
                                        : nullptr;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  if (bridge == nullptr || accessible == nullptr) return;
  // The path under which the bridge publishes every object but the root.
  const QString path =
      QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(accessible));
  QDBusMessage event = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                  QStringLiteral("PropertyChange"));
  event << QStringLiteral("accessible-description") << 0 << 0 << QVariant::fromValue(QDBusVariant(text))
        << QVariantMap();
  bridge->dBusConnection().send(event);
}

}  // namespace seriove
