// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbenchwindow.h"

#include <QFontMetrics>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dividerpage.h"
#include "resistancepage.h"
#include "workbenchsettings.h"

namespace seriove {

WorkbenchWindow::WorkbenchWindow(char separator, QWidget* parent)
    : QWidget(parent), settings(std::make_unique<WorkbenchSettings>()) {
  setWindowTitle(Title());
  setObjectName(QStringLiteral("WorkbenchWindow"));
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  // The pages belong to the tab widget and that to the window, so Qt deletes them; the public
  // pointers own nothing.
  Resistance = new ResistancePage(separator, Pages);
  Resistance->setObjectName(QStringLiteral("ResistancePage"));
  Pages->addTab(Resistance, QStringLiteral("R&esistance"));
  Divider = new DividerPage(separator, Pages);
  Divider->setObjectName(QStringLiteral("DividerPage"));
  Pages->addTab(Divider, QStringLiteral("&Divider"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages);

  // Restoring and opening the page come before the connections below, so that signals sent while
  // the window is being set up do not write the settings back.
  Resistance->Restore(settings->Resistance());
  Divider->Restore(settings->Divider(separator));
  // The cast gives both branches a common type, as the two page classes are unrelated pointers to
  // the conditional operator.
  QWidget* const opened =
      settings->Page() == WorkbenchSettings::DividerPage() ? static_cast<QWidget*>(Divider) : Resistance;
  Pages->setCurrentWidget(opened);
  connect(Resistance, &ResistancePage::ChoicesChanged, this,
          [this] { settings->SetResistance(Resistance->Choices()); });
  connect(Divider, &DividerPage::ChoicesChanged, this, [this] { settings->SetDivider(Divider->Choices()); });
  connect(Pages, &QTabWidget::currentChanged, this, [this] {
    settings->SetPage(Pages->currentWidget() == Divider ? WorkbenchSettings::DividerPage()
                                                        : WorkbenchSettings::ResistancePage());
  });

  // Room for the form and ten answers in the window's own font.
  const QFontMetrics metrics(font());
  // expandedTo takes the larger width and the larger height separately, so the window never starts
  // smaller than its layout asks for.
  resize(QSize(metrics.averageCharWidth() * 110, metrics.height() * 34).expandedTo(sizeHint()));
  opened->setFocus(Qt::OtherFocusReason);
}

// Defined here, where WorkbenchSettings is a complete type that the unique_ptr can delete.
WorkbenchWindow::~WorkbenchWindow() = default;

}  // namespace seriove
