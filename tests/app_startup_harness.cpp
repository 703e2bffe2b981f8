// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up as a test program: the real RunProgram, except that
// "fail-window" makes the main window's construction run out of memory. Every
// message box is printed to standard output and closed with OK; in the other
// mode the shown window is printed, one failing press is made, and the window
// is closed. A workbench (--workbench) is printed and closed.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <new>
#include <string>

#include "startup.h"
#include "tbutton.h"
#include "tedit.h"
#include "tform1.h"

namespace {

std::string Escaped(const QString& text) {
  std::string out;
  for (const char c : text.toStdString()) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

void Print(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void WatchBoxes() {
  auto* boxes = new QTimer(QCoreApplication::instance());
  QObject::connect(boxes, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    Print("box\t" + box->windowTitle().toStdString() + "\t" + std::to_string(box->icon()) + "\t" +
          std::to_string(box->buttons().size()) + "\t" + Escaped(box->text()));
    box->button(QMessageBox::Ok)->click();
  });
  boxes->start(5);

  auto* windows = new QTimer(QCoreApplication::instance());
  QObject::connect(windows, &QTimer::timeout, [windows] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // The workbench comes from its module: known here by its class's name.
      if (widget->isVisible() && widget->metaObject()->className() == std::string("seriove::WorkbenchWindow")) {
        windows->stop();
        Print("workbench\t" + widget->windowTitle().toStdString());
        widget->close();
        return;
      }
      auto* form = qobject_cast<seriove::TForm1*>(widget);
      if (form == nullptr || !form->isVisible()) continue;
      windows->stop();
      Print("window\t" + form->windowTitle().toStdString() + "\t" +
            QCoreApplication::applicationName().toStdString() + "\t" +
            (QApplication::windowIcon().isNull() ? "no icon" : "icon"));
      form->EditR->setText(QStringLiteral("abc"));
      form->BtnR1R2->click();
      form->close();
      return;
    }
  });
  windows->start(5);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchBoxes)

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  seriove::FormFactory makeForm = seriove::DefaultFormFactory();
  if (mode == "fail-window") {
    makeForm = [](char) -> std::unique_ptr<seriove::TForm1> { throw std::bad_alloc(); };
  }
  const int code = seriove::RunProgram(argc, argv, makeForm);
  Print("exit\t" + std::to_string(code));
  return code;
}
