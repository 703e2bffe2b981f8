// SPDX-License-Identifier: GPL-3.0-or-later
#include "readeraids.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QStackedWidget>
#include <QTabWidget>

namespace seriove {
namespace {

QAccessibleInterface* MakePageInterface(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (className == QLatin1String("seriove::ResistancePage") || className == QLatin1String("seriove::DividerPage")) {
    return new QAccessibleWidget(widget, QAccessible::Pane);
  }
  // Only the stack of the workbench's own tabs: a file dialog has stacks too.
  if (className == QLatin1String("QStackedWidget") && qobject_cast<QTabWidget*>(object->parent()) != nullptr &&
      object->parent()->objectName() == QLatin1String("Pages")) {
    return new QAccessibleWidget(widget, QAccessible::Pane);
  }
  return nullptr;
}

}  // namespace

void SpeakChoice(QComboBox* chooser) {
  const auto describe = [chooser] { chooser->setAccessibleDescription(chooser->currentText()); };
  QObject::connect(chooser, &QComboBox::currentIndexChanged, chooser, [chooser, describe](int entry) {
    describe();
    // A choice made with the keys on the closed list is told as its entry
    // of the list taking the focus, as other toolkits' lists tell it: Qt
    // 6.4's own event for it carries no value a reader can use.
    if (!QAccessible::isActive() || !chooser->hasFocus() || chooser->view()->isVisible() || entry < 0) return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(chooser->view());
    QAccessibleTableInterface* entries = list != nullptr ? list->tableInterface() : nullptr;
    QAccessibleInterface* item = entries != nullptr ? entries->cellAt(entry, chooser->modelColumn()) : nullptr;
    if (item == nullptr) return;
    QAccessibleEvent focus(chooser->view(), QAccessible::Focus);
    focus.setChild(list->indexOfChild(item));
    QAccessible::updateAccessibility(&focus);
  });
  // A caption can change while its entry is current (a stock file's name).
  QObject::connect(chooser->model(), &QAbstractItemModel::dataChanged, chooser, describe);
  describe();
}

void InstallPageInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(&MakePageInterface);
    return true;
  }();
  static_cast<void>(installed);
}

}  // namespace seriove
