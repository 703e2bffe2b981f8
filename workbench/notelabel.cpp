// SPDX-License-Identifier: GPL-3.0-or-later
#include "notelabel.h"

#include <QFontMetrics>
#include <QStringList>

namespace seriove {
namespace {

// Each line cut in its middle to at most `kept` characters.
QStringList Lines(const QString& note, qsizetype kept) {
  QStringList lines = note.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.size() > kept) line = line.left(kept / 2) + QChar(0x2026) + line.right(kept / 2 - 1);
  }
  return lines;
}

// A word too wide for the label may break anywhere (a quoted value, a
// path): a zero-width space after each of its characters.
QString Breakable(const QString& line, const QFontMetrics& metrics, int room) {
  QStringList words = line.split(QLatin1Char(' '));
  for (QString& word : words) {
    if (metrics.horizontalAdvance(word) <= room) continue;
    QString broken;
    broken.reserve(word.size() * 2);
    for (const QChar c : word) {
      broken += c;
      if (!c.isHighSurrogate()) broken += QChar(0x200B);
    }
    word = broken;
  }
  return words.join(QLatin1Char(' '));
}

// A line longer than this is shortened in its middle on screen: a value of
// a megabyte would otherwise fill the window.
constexpr qsizetype ShownLength = 400;

}  // namespace

NoteLabel::NoteLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // Wrapped to the width it is given, which it never asks to widen.
  setWordWrap(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void NoteLabel::SetNote(const QString& text) {
  note = text;
  setAccessibleName(Lines(note, 240).join(QLatin1Char('\n')));
  Fit();
}

void NoteLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void NoteLabel::Fit() {
  const QFontMetrics metrics(font());
  const int room = contentsRect().width();
  QStringList lines = Lines(note, ShownLength);
  for (QString& line : lines) {
    if (room > 0) line = Breakable(line, metrics, room);
  }
  const QString shown = lines.join(QLatin1Char('\n'));
  if (shown != text()) setText(shown);
}

}  // namespace seriove
