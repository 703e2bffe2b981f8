// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbenchwindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dividerpage.h"
#include "notelabel.h"
#include "readeraids.h"
#include "resistancepage.h"
#include "tedit.h"
#include "tnotice.h"
#include "workbenchsettings.h"

namespace seriove {
namespace {

// A kept place is used only where the window can be seen and moved: its
// size within the screen it is on, and enough of its top on some screen to
// take it by its title.
void PlaceAsKept(QWidget& window, const WindowPlace& place) {
  if (place.width <= 0 || place.height <= 0) return;
  const QRect wanted(place.x, place.y, place.width, place.height);
  QScreen* screen = QGuiApplication::screenAt(wanted.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QSize room = screen->availableGeometry().size();
  window.resize(QSize(place.width, place.height).boundedTo(room).expandedTo(window.minimumSizeHint()));
  const QRect top(place.x, place.y, window.width(), window.fontMetrics().height() * 2);
  for (const QScreen* shown : QGuiApplication::screens()) {
    const QRect seen = shown->availableGeometry().intersected(top);
    if (seen.width() >= window.fontMetrics().averageCharWidth() * 10 && seen.height() > 0) {
      window.move(place.x, place.y);
      break;
    }
  }
  if (place.maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

}  // namespace

WorkbenchWindow::WorkbenchWindow(char separator, QWidget* parent)
    : QWidget(parent), settings(std::make_unique<WorkbenchSettings>()) {
  InstallPageInterfaces();
  setWindowTitle(Title());
  setObjectName(QStringLiteral("WorkbenchWindow"));
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  Resistance = new ResistancePage(separator, Pages);
  Resistance->setObjectName(QStringLiteral("ResistancePage"));
  Pages->addTab(Resistance, QStringLiteral("R&esistance"));
  Divider = new DividerPage(separator, Pages);
  Divider->setObjectName(QStringLiteral("DividerPage"));
  Pages->addTab(Divider, QStringLiteral("&Divider"));
  Resistance->setAccessibleName(QStringLiteral("Resistance"));
  Divider->setAccessibleName(QStringLiteral("Divider"));
  for (QComboBox* chooser : findChildren<QComboBox*>()) SpeakChoice(chooser);
  SettingsNote = new NoteLabel(this);
  SettingsNote->setObjectName(QStringLiteral("SettingsNote"));
  SettingsNote->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages, 1);
  layout->addWidget(SettingsNote);
  SettingsNotice = new TNotice(this);
  SettingsNotice->setObjectName(QStringLiteral("SettingsNotice"));
  SettingsNotice->resize(0, 0);

  Resistance->Restore(settings->Resistance());
  Divider->Restore(settings->Divider(separator));
  QWidget* const opened =
      settings->Page() == WorkbenchSettings::DividerPage() ? static_cast<QWidget*>(Divider) : Resistance;
  Pages->setCurrentWidget(opened);
  connect(Resistance, &ResistancePage::ChoicesChanged, this,
          [this] { settings->SetResistance(Resistance->Choices()); });
  connect(Divider, &DividerPage::ChoicesChanged, this, [this] { settings->SetDivider(Divider->Choices()); });
  connect(Pages, &QTabWidget::currentChanged, this, [this] {
    // A page's notice shows again with its page; a reader would hear the
    // page's old answer as news.
    (Pages->currentWidget() == Divider ? Resistance->AnswerNotice : Divider->AnswerNotice)->Withdraw();
    settings->SetPage(Pages->currentWidget() == Divider ? WorkbenchSettings::DividerPage()
                                                        : WorkbenchSettings::ResistancePage());
  });
  settings->OnTroubleChanged([this](const QString& trouble) { TellTrouble(trouble); });

  // The desktop's keys for the next and the previous page, taken before
  // any control: in a list or a spin box they would change its value.
  const auto turn = [this](int by) {
    Pages->setCurrentIndex((Pages->currentIndex() + by + Pages->count()) % Pages->count());
  };
  for (const QKeySequence& next : {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)}) {
    new QShortcut(next, this, [turn] { turn(1); });
  }
  for (const QKeySequence& back : {QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(Qt::CTRL | Qt::Key_Backtab),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)}) {
    new QShortcut(back, this, [turn] { turn(-1); });
  }

  // Room for the form and ten answers in the window's own font, unless the
  // user left it otherwise.
  const QFontMetrics metrics(font());
  resize(QSize(metrics.averageCharWidth() * 110, metrics.height() * 34).expandedTo(sizeHint()));
  PlaceAsKept(*this, settings->Window());
  // The box each answer is for.
  TEdit* const box = opened == Divider ? Divider->OutputEdit : Resistance->ValueEdit;
  box->setFocus(Qt::OtherFocusReason);
}

// Defined here, where WorkbenchSettings is a complete type that the unique_ptr can delete.
WorkbenchWindow::~WorkbenchWindow() = default;

void WorkbenchWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Where it lands once shown, after the platform has placed it.
  if (!shownOnce) {
    QMetaObject::invokeMethod(
        this, [this] { placeShown = {pos().x(), pos().y(), width(), height(), false}; }, Qt::QueuedConnection);
  }
  shownOnce = true;
}

void WorkbenchWindow::closeEvent(QCloseEvent* event) {
  KeepPlace();
  // The program may end with this window, before a later write.
  settings->Sync();
  QWidget::closeEvent(event);
}

void WorkbenchWindow::hideEvent(QHideEvent* event) {
  // The classic window's Alt+W workbench hides rather than closes.
  KeepPlace();
  settings->Sync();
  QWidget::hideEvent(event);
}

void WorkbenchWindow::KeepPlace() {
  if (isMinimized()) return;
  WindowPlace place = settings->Window();
  place.maximized = isMaximized() || isFullScreen();
  // A maximized window keeps the place it goes back to.
  if (!place.maximized) place = {pos().x(), pos().y(), width(), height(), false};
  // Where the window opened by itself is no choice of the user's.
  if (settings->Window().width == 0 && place == placeShown) return;
  settings->SetWindow(place);
}

void WorkbenchWindow::TellTrouble(const QString& trouble) {
  if (trouble.isEmpty()) {
    SettingsNote->SetNote({});
    SettingsNote->hide();
    return;
  }
  const QString note = QStringLiteral("Your choices will not be kept: %1.").arg(trouble);
  SettingsNote->SetNote(note);
  SettingsNote->show();
  SettingsNotice->Announce(note);
}

}  // namespace seriove
