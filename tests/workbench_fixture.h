// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the workbench tests: the workbench opened as the program opens
// it, with its settings in a folder of the test's own, and the user's
// actions on it (keys and clicks on the real controls).

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <chrono>

#include "answertable.h"
#include "answertablemodel.h"
#include "circuitpicture.h"
#include "dividerpage.h"
#include "notelabel.h"
#include "resistancepage.h"
#include "target.h"
#include "tnotice.h"
#include "window_fixture.h"
#include "workbenchsettings.h"
#include "workbenchwindow.h"

namespace seriove::testing {

// Every time a notice of `window` is shown: what a reader would hear, and when.
class NoticeListener : public QObject {
 public:
  struct Heard {
    QString text;
    std::chrono::steady_clock::time_point when;
  };

  explicit NoticeListener(QWidget* window) : window(window) { qApp->installEventFilter(this); }
  ~NoticeListener() override { qApp->removeEventFilter(this); }
  NoticeListener(const NoticeListener&) = delete;
  NoticeListener& operator=(const NoticeListener&) = delete;

  std::vector<Heard> Take() { return std::exchange(heard, {}); }
  [[nodiscard]] std::size_t Count() const { return heard.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* notice = event->type() == QEvent::Show ? qobject_cast<TNotice*>(watched) : nullptr;
    if (notice != nullptr && notice->window() == window) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(watched);
      const bool notification = accessible != nullptr && accessible->role() == QAccessible::Notification;
      heard.push_back({notification ? accessible->text(QAccessible::Name) : QStringLiteral("<not a notification>"),
                       std::chrono::steady_clock::now()});
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* window;
  std::vector<Heard> heard;
};

class WorkbenchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config.isValid());
    // The desktop's configuration place, for this test alone.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    Open();
  }

  void TearDown() override {
    for (const SeenBox& box : watcher.Take()) {
      ADD_FAILURE() << "unexpected message box \"" << box.title.toStdString() << "\": " << box.text.toStdString();
    }
    window.reset();
    qunsetenv("XDG_CONFIG_HOME");
  }

  void Open(char separator = '.') {
    window = std::make_unique<WorkbenchWindow>(separator);
    page = window->Resistance;
    divider = window->Divider;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // Closes the workbench as a user does and starts it again.
  void Reopen(char separator = '.') {
    window->close();
    window.reset();
    Open(separator);
  }

  [[nodiscard]] QString SettingsFile() const { return config.filePath(QStringLiteral("seriove/workbench.conf")); }

  // Replaces the value as a user does: click in, select all, type.
  void Type(const QString& text) const { TypeInto(page->ValueEdit, text); }
  static void TypeInto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
      if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
        QTest::keyClick(edit, c.toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), {});
      }
    }
  }

  // The divider page, opened by its tab's key.
  void OpenDividerPage() const {
    QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(window->Pages->currentWidget(), divider);
  }
  void ChooseMode(DividerMode mode) const {
    Choose(divider->ModeChooser, divider->ModeChooser->findData(static_cast<int>(mode)));
  }
  void ChooseLegs(JoinChoice legs) const {
    Choose(divider->LegsChooser, divider->LegsChooser->findData(static_cast<int>(legs)));
  }
  void SetDividerRows(int rows) const {
    divider->RowsBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(divider->RowsBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(divider->RowsBox, QString::number(rows));
  }
  [[nodiscard]] QString CopyDividers() const {
    divider->Table->setFocus(Qt::TabFocusReason);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(divider->Table, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
  }
  // A cell's exact text, as the tool writes it: its tooltip.
  [[nodiscard]] QString DividerCell(int row, int column) const {
    return divider->Table->model()->index(row, column).data(Qt::ToolTipRole).toString();
  }

  // Picks an entry of a chooser from the keyboard: Home, then Down.
  static void Choose(QComboBox* chooser, int entry) {
    chooser->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chooser, Qt::Key_Home);
    for (int k = 0; k < entry; ++k) QTest::keyClick(chooser, Qt::Key_Down);
    ASSERT_EQ(chooser->currentIndex(), entry);
  }
  static void Choose(QComboBox* chooser, const QString& caption) {
    const int entry = chooser->findText(caption, Qt::MatchStartsWith);
    ASSERT_GE(entry, 0) << caption.toStdString();
    Choose(chooser, entry);
  }

  void ChooseUnit(std::uint8_t unitIndex) const { Choose(page->UnitChooser, unitIndex); }
  void ChooseKind(JoinChoice joins) const {
    Choose(page->KindChooser, page->KindChooser->findData(static_cast<int>(joins)));
  }
  // "builtin" or a series name.
  void ChooseStock(const QString& stock) const { Choose(page->StockChooser, page->StockChooser->findData(stock)); }

  void SetRows(int rows) const {
    page->RowsBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page->RowsBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(page->RowsBox, QString::number(rows));
  }

  // Picks a stock file in the file dialog the button opens.
  // Picks it on the page shown.
  void ChooseFileInDialog(const QString& path) const {
    const bool onDivider = window->Pages->currentWidget() == divider;
    QWidget* const shown = onDivider ? static_cast<QWidget*>(divider) : page;
    QTest::mouseClick(onDivider ? divider->ChooseFileButton : page->ChooseFileButton, Qt::LeftButton);
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = shown->findChild<QFileDialog*>(QStringLiteral("StockFileDialog"))) != nullptr; }, 2000));
    // The name typed into the dialog's box, then Enter.
    dialog->selectFile(path);
    QTest::keyClick(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog, Qt::Key_Return);
  }

  // Ctrl+C in the table, as a user copies.
  [[nodiscard]] QString Copy() const {
    page->Table->setFocus(Qt::TabFocusReason);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(page->Table, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
  }

  [[nodiscard]] int RowCount() const { return page->Table->model()->rowCount(); }
  // A cell's exact text, as the tool writes it: its tooltip.
  [[nodiscard]] QString Cell(int row, int column) const {
    return page->Table->model()->index(row, column).data(Qt::ToolTipRole).toString();
  }
  // What the cell shows.
  [[nodiscard]] QString Shown(int row, int column) const {
    return page->Table->model()->index(row, column).data().toString();
  }

  QTemporaryDir config;
  BoxWatcher watcher;
  std::unique_ptr<WorkbenchWindow> window;
  ResistancePage* page = nullptr;
  DividerPage* divider = nullptr;
};

}  // namespace seriove::testing
