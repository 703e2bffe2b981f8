// SPDX-License-Identifier: GPL-3.0-or-later
#include "errorreport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "errors.h"

namespace seriove {
namespace {

constexpr QChar Ellipsis{0x2026};

// Cuts out the middle by characters, never inside a surrogate pair.
[[nodiscard]] QString KeepEnds(const QString& text, qsizetype keep) {
  if (text.size() <= 2 * keep + 1) return text;
  qsizetype head = keep;
  if (text.at(head - 1).isHighSurrogate()) --head;
  qsizetype tail = text.size() - keep;
  if (text.at(tail).isLowSurrogate()) ++tail;
  return text.left(head) + Ellipsis + text.mid(tail);
}

}  // namespace

QString ShortenForBox(const QString& text, const QFontMetrics& metrics, int lineWidth,
                      int maxLines) {
  // Measuring a text costs time in proportion to its length, so a huge one is
  // first cut to what no screen can show anyway.
  constexpr qsizetype MeasuredChars = 2048;
  QString shown = KeepEnds(text, MeasuredChars);
  const int budget = lineWidth * maxLines;
  if (metrics.horizontalAdvance(shown) > budget) {
    shown = metrics.elidedText(shown, Qt::ElideMiddle, budget);
  }
  // The box wraps only at white space: a word wider than a line would widen
  // the box past the screen (or, past Qt's limit, break anywhere into a tall
  // box), so each such word loses its middle instead.
  QString result;
  result.reserve(shown.size());
  qsizetype start = 0;
  while (start < shown.size()) {
    qsizetype end = start;
    const bool space = shown.at(start).isSpace();
    while (end < shown.size() && shown.at(end).isSpace() == space) ++end;
    const QString run = shown.mid(start, end - start);
    if (!space && metrics.horizontalAdvance(run) > lineWidth) {
      result += metrics.elidedText(run, Qt::ElideMiddle, lineWidth);
    } else {
      result += run;
    }
    start = end;
  }
  return result;
}

void ReportError(const ErrorInfo& error) noexcept {
  const std::string text = [&]() -> std::string {
    try {
      return ErrorBoxText(error.message);
    } catch (...) {
      return {};
    }
  }();
  try {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
      std::fprintf(stderr, "%s\n", text.c_str());
      return;
    }
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();

    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), QString(),
                    QMessageBox::Ok, active.data());
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 1024;
    // Qt's message box grows up to half the screen (500 pixels at most)
    // before it wraps; keep every line within that.
    const int lineWidth = std::max(120, std::min(screenWidth / 2, 500) - 20);
    box.setText(ShortenForBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                              QFontMetrics(box.font()), lineWidth, 8));
    box.exec();

    if (active) active->activateWindow();
    if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
  } catch (...) {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

}  // namespace seriove
