// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the window tests: one TApplication on the offscreen platform for
// the whole test program, a watcher that records and closes every message
// box, and a fixture that fails on a box nobody expected.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QScreen>
#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "numericsettings.h"
#include "startup.h"
#include "tapplication.h"
#include "tbutton.h"
#include "tedit.h"
#include "tform1.h"
#include "tradiogroup.h"

// Lets GoogleTest print the texts it compares.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

#ifndef SERIOVE_TEST_DPI
#define SERIOVE_TEST_DPI 96
#endif

namespace seriove::testing {

// A case's text in a test's name: printable ASCII as it is, the rest escaped.
inline std::string Readable(const char* text) {
  std::string out;
  for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += *c;
    } else {
      constexpr char Hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += Hex[byte >> 4];
      out += Hex[byte & 0xF];
    }
  }
  return out;
}

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The tests never need a display, whatever the caller's environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pixels per inch: the design's 96 unless the program tests another.
    qputenv("QT_FONT_DPI", QByteArray::number(SERIOVE_TEST_DPI));
    InitNumericSettings();
    application = std::make_unique<TApplication>(argc, argv.data());
  }
  void TearDown() override { application.reset(); }

 private:
  int argc = 1;
  char name[16] = "window_test";
  std::array<char*, 2> argv{name, nullptr};
  std::unique_ptr<TApplication> application;
};

// What a user sees of a message box.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QList<QAbstractButton*>::size_type buttonCount = 0;
  bool hasOk = false;
  Qt::WindowModality modality = Qt::NonModal;
  Qt::TextFormat format = Qt::AutoText;
  Qt::TextFormat labelFormat = Qt::AutoText;
  QString labelText;
  QSize size;
  QRect screen;
};

enum class CloseWith { OkButton, Escape };

// Polls for the application's modal box while the tests run; records it and
// closes it the way a user would.
class BoxWatcher : public QObject {
 public:
  BoxWatcher() {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, this, [this] { Poll(); });
    timer.start();
  }

  std::vector<SeenBox> Take() { return std::exchange(seen, {}); }
  CloseWith closeWith = CloseWith::OkButton;
  // Runs while the box is up, before it is closed.
  std::function<void()> whileShown;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    SeenBox record;
    record.title = box->windowTitle();
    record.text = box->text();
    record.icon = box->icon();
    record.buttonCount = box->buttons().size();
    record.hasOk = box->button(QMessageBox::Ok) != nullptr;
    record.modality = box->windowModality();
    record.format = box->textFormat();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      record.labelFormat = label->textFormat();
      record.labelText = label->text();
    }
    record.size = box->size();
    if (box->screen() != nullptr) record.screen = box->screen()->availableGeometry();
    seen.push_back(record);
    if (whileShown) {
      auto action = std::exchange(whileShown, {});
      action();
    }
    if (closeWith == CloseWith::Escape) {
      QTest::keyClick(box, Qt::Key_Escape);
    } else if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      QTest::mouseClick(ok, Qt::LeftButton);
    }
    if (box->isVisible()) box->reject();
  }

  QTimer timer;
  std::vector<SeenBox> seen;
};

// The point a user clicks on a radio button: its mark and caption, not the
// empty rest of its row.
inline QPoint ClickPoint(QRadioButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button).center();
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenWindow('.'); }

  void OpenWindow(char separator) {
    form = CreateMainWindow(separator, DefaultFormFactory());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  void TearDown() override {
    for (const SeenBox& box : watcher.Take()) {
      ADD_FAILURE() << "unexpected message box \"" << box.title.toStdString() << "\": "
                    << box.text.toStdString();
    }
    form.reset();
  }

  [[nodiscard]] QRadioButton* Unit(const char* caption) const {
    for (int i = 0; i < form->RGMeritko->ItemCount(); ++i) {
      if (form->RGMeritko->Item(i)->text() == QLatin1String(caption)) return form->RGMeritko->Item(i);
    }
    ADD_FAILURE() << "no unit " << caption;
    return nullptr;
  }

  // Replaces the edit box's text as a user does: click in, select all, type.
  void Type(const QString& text) const {
    QTest::mouseClick(form->EditR, Qt::LeftButton);
    QTest::keyClick(form->EditR, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
      QTest::keyClick(form->EditR, Qt::Key_Delete);
    } else {
      // QTest spells out only ASCII keys; other characters come as text.
      for (const QChar c : text) {
        if (c.unicode() < 0x80) {
          QTest::keyClick(form->EditR, c.toLatin1());
        } else {
          QTest::sendKeyEvent(QTest::Click, form->EditR, Qt::Key_unknown, QString(c), {});
        }
      }
    }
  }

  void ClickUnit(const char* caption) const {
    QRadioButton* button = Unit(caption);
    QTest::mouseClick(button, Qt::LeftButton, {}, ClickPoint(button));
  }

  // After a box has closed, the window system hands the activation back
  // asynchronously; a user's next action comes after that.
  void WaitForFocusOn(QWidget* widget) const {
    static_cast<void>(
        QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }, 2000));
  }

  void Press() const { QTest::mouseClick(form->BtnR1R2, Qt::LeftButton); }

  [[nodiscard]] std::array<QString, 3> Labels() const {
    return {form->LabelR1->text(), form->LabelR2->text(), form->LabelChyba->text()};
  }

  BoxWatcher watcher;
  std::unique_ptr<TForm1> form;
};

}  // namespace seriove::testing
