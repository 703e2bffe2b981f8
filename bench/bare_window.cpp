// SPDX-License-Identifier: GPL-3.0-or-later
// The yardsticks for the program's start-up: a bare Qt Widgets window of the
// same place and size, built with the same flags. Without text it never
// loads a font; the text variant shows one label, and so pays for the font
// set-up that any window with text pays.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.move(192, 107);
  window.resize(546, 204);
#ifdef BARE_WINDOW_WITH_TEXT
  QLabel label(QStringLiteral("R1=0"), &window);
  label.move(136, 120);
#endif
  window.show();
  return QApplication::exec();
}
