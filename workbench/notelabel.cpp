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

}  // namespace

NoteLabel::NoteLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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
  // Eliding a megabyte-long line would cost more than a key press may.
  QStringList lines = Lines(note, 4096);
  for (QString& line : lines) {
    if (room > 0) line = metrics.elidedText(line, Qt::ElideMiddle, room);
  }
  const QString shown = lines.join(QLatin1Char('\n'));
  if (shown != text()) setText(shown);
}

}  // namespace seriove
