// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbenchwindow.h"

#include <QFontMetrics>
#include <QTabWidget>
#include <QVBoxLayout>

#include "resistancepage.h"
#include "workbenchsettings.h"

namespace seriove {

WorkbenchWindow::WorkbenchWindow(char separator, QWidget* parent)
    : QWidget(parent), settings(std::make_unique<WorkbenchSettings>()) {
  setWindowTitle(Title());
  setObjectName(QStringLiteral("WorkbenchWindow"));
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  Resistance = new ResistancePage(separator, Pages);
  Resistance->setObjectName(QStringLiteral("ResistancePage"));
  Pages->addTab(Resistance, QStringLiteral("R&esistance"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages);

  Resistance->Restore(settings->Resistance());
  // The one page there is; its name is kept so that a later page can be
  // the one that opens.
  if (settings->Page() == WorkbenchSettings::ResistancePage()) Pages->setCurrentWidget(Resistance);
  connect(Resistance, &ResistancePage::ChoicesChanged, this,
          [this] { settings->SetResistance(Resistance->Choices()); });
  connect(Pages, &QTabWidget::currentChanged, this, [this] {
    if (Pages->currentWidget() == Resistance) settings->SetPage(WorkbenchSettings::ResistancePage());
  });

  // Room for the form and ten answers in the window's own font.
  const QFontMetrics metrics(font());
  resize(QSize(metrics.averageCharWidth() * 110, metrics.height() * 34).expandedTo(sizeHint()));
  Resistance->setFocus(Qt::OtherFocusReason);
}

WorkbenchWindow::~WorkbenchWindow() = default;

}  // namespace seriove
