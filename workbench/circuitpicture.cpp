// SPDX-License-Identifier: GPL-3.0-or-later
#include "circuitpicture.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace seriove {
namespace {

// Sizes in the font's line height, so the drawing grows with the text.
struct Measures {
  explicit Measures(const QFontMetrics& metrics)
      : line(metrics.height()), body(3 * line), lead(line * 3 / 2), terminal(std::max(2, line / 4)),
        gap(std::max(2, line / 3)) {}
  int line;      // the height of a line of text; a resistor's body is this high
  int body;      // the length of a resistor's body
  int lead;      // a wire between two parts
  int terminal;  // the radius of a terminal's circle
  int gap;       // between a value and its resistor
};

// The widest value a resistor may be written with, for a size that does
// not change from answer to answer.
const char* const WidestCaption = "R1 1.2345678E9 \u03A9";
// A divider's leg may be two parts.
const char* const WidestLegCaption = "R1 1.2345678E9||1.2345678E9 \u03A9";

// Where a drawing of `join` with these captions goes, from its top left.
struct Layout {
  Layout(const QFontMetrics& metrics, Join join, const QString& first, const QString& second) : m(metrics) {
    cell[0] = std::max(m.body, metrics.horizontalAdvance(first));
    cell[1] = join == Join::Single ? 0 : std::max(m.body, metrics.horizontalAdvance(second));
    const int captioned = m.line + m.gap + m.line;  // a caption over a body
    switch (join) {
      case Join::Single:
        width = 4 * m.terminal + 2 * m.lead + cell[0];
        height = captioned;
        break;
      case Join::Series:
        width = 4 * m.terminal + 3 * m.lead + cell[0] + cell[1];
        height = captioned;
        break;
      case Join::Parallel:
        width = 4 * m.terminal + 4 * m.lead + std::max(cell[0], cell[1]);
        height = 2 * captioned + m.line;
        break;
    }
    width += 2 * m.gap;
    height += 2 * m.gap;
  }
  Measures m;
  int cell[2] = {0, 0};
  int width = 0;
  int height = 0;
};

// A divider's column, from the top: the terminal, a lead, R1, a lead, the
// tap, a lead, R2, a lead, ground. Captions sit right of the column.
struct DividerLayout {
  DividerLayout(const QFontMetrics& metrics, const QString& widestCaption) : m(metrics) {
    column = 2 * m.terminal + m.lead;
    width = column + m.gap + std::max(m.line, metrics.horizontalAdvance(widestCaption)) + 2 * m.gap;
    height = 2 * m.terminal + 4 * m.line + 2 * m.body + m.line + 2 * m.gap;
  }
  Measures m;
  int column = 0;  // the room left of the captions: the wire, the tap's branch
  int width = 0;
  int height = 0;
};

}  // namespace

CircuitPicture::CircuitPicture(QWidget* parent, Kind kind) : QWidget(parent), kind(kind) {
  setBackgroundRole(QPalette::Base);
  setForegroundRole(QPalette::Text);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(QStringLiteral("Circuit of the selected answer"));
  Clear();
}

void CircuitPicture::Show(Join shape, const QString& first, const QString& second) {
  empty = false;
  join = shape;
  r1 = first;
  r2 = second;
  setAccessibleDescription(Described());
  update();
}

void CircuitPicture::ShowDivider(const QString& top, const QString& first, const QString& tap,
                                 const QString& second) {
  empty = false;
  topCaption = top;
  tapCaption = tap;
  r1 = first;
  r2 = second;
  setAccessibleDescription(Described());
  update();
}

void CircuitPicture::Clear() {
  empty = true;
  r1.clear();
  r2.clear();
  setAccessibleDescription(Described());
  update();
}

QString CircuitPicture::Described() const {
  if (empty) return QStringLiteral("No answer");
  if (kind == Kind::Divider) {
    return QStringLiteral("%1 at the top, R1 %2 Ohm, %3 between the legs, R2 %4 Ohm to ground")
        .arg(topCaption, r1, tapCaption, r2);
  }
  switch (join) {
    case Join::Single: return QStringLiteral("One resistor, R1 %1 Ohm").arg(r1);
    case Join::Series: return QStringLiteral("R1 %1 Ohm and R2 %2 Ohm in series").arg(r1, r2);
    case Join::Parallel: return QStringLiteral("R1 %1 Ohm and R2 %2 Ohm in parallel").arg(r1, r2);
  }
  return {};
}

QString CircuitPicture::Caption(int part) const {
  return QStringLiteral("R%1 %2 \u03A9").arg(part + 1).arg(part == 0 ? r1 : r2);
}

QSize CircuitPicture::sizeHint() const {
  const QFontMetrics metrics(font());
  const QString widest = QString::fromUtf8(WidestCaption);
  if (kind == Kind::Divider) {
    const DividerLayout layout(metrics, QString::fromUtf8(WidestLegCaption));
    return {layout.width, layout.height};
  }
  QSize size;
  for (const Join shape : {Join::Single, Join::Series, Join::Parallel}) {
    const Layout layout(metrics, shape, widest, widest);
    size = size.expandedTo(QSize(layout.width, layout.height));
  }
  return size;
}

QSize CircuitPicture::minimumSizeHint() const { return sizeHint(); }

void CircuitPicture::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

void CircuitPicture::PaintDivider(QPainter& painter) {
  const QFontMetrics metrics(font());
  const QString captions[4] = {topCaption, Caption(0), tapCaption, Caption(1)};
  QString widest;
  for (const QString& caption : captions) {
    if (metrics.horizontalAdvance(caption) > metrics.horizontalAdvance(widest)) widest = caption;
  }
  const DividerLayout layout(metrics, widest);
  const Measures& m = layout.m;
  painter.translate(std::max(0, (width() - layout.width) / 2) + m.gap, (height() - layout.height) / 2 + m.gap);
  const int x = m.terminal;
  const int textX = layout.column + m.gap;
  const int textWidth = layout.width - textX;
  const auto caption = [&](int y, const QString& text) {
    painter.drawText(QRect(textX, y - m.line / 2, textWidth, m.line), Qt::AlignLeft | Qt::AlignVCenter, text);
  };
  const auto terminal = [&](int cx, int cy) { painter.drawEllipse(QPointF(cx, cy), m.terminal, m.terminal); };
  // A resistor upright on the wire from y, its value beside it.
  const auto resistor = [&](int y, const QString& text) {
    painter.drawRect(QRectF(x - m.line / 2.0, y, m.line, m.body));
    caption(y + m.body / 2, text);
    return y + m.body;
  };
  int y = m.terminal;
  terminal(x, y);
  caption(y, captions[0]);
  y += m.terminal;
  painter.drawLine(x, y, x, y + m.line);
  y = resistor(y + m.line, captions[1]);
  painter.drawLine(x, y, x, y + 2 * m.line);
  // The tap: a dot on the wire and a branch to its terminal.
  const int tap = y + m.line;
  painter.setBrush(palette().color(QPalette::Text));
  painter.drawEllipse(QPointF(x, tap), m.terminal / 2.0, m.terminal / 2.0);
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(x, tap, layout.column - 2 * m.terminal, tap);
  terminal(layout.column - m.terminal, tap);
  caption(tap, captions[2]);
  y = resistor(y + 2 * m.line, captions[3]);
  painter.drawLine(x, y, x, y + m.line);
  y += m.line;
  // Ground: three bars, each shorter.
  for (int bar = 0; bar < 3; ++bar) {
    const int half = std::max(1, m.line / 2 - bar * m.line / 6);
    painter.drawLine(x - half, y + bar * m.line / 4, x + half, y + bar * m.line / 4);
  }
}

void CircuitPicture::paintEvent(QPaintEvent*) {
  if (empty) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (kind == Kind::Divider) {
    QPen pen(palette().color(QPalette::Text));
    pen.setWidthF(std::max(1.0, QFontMetrics(font()).lineWidth() * 1.0));
    painter.setPen(pen);
    PaintDivider(painter);
    return;
  }
  const QFontMetrics metrics(font());
  const QString captions[2] = {Caption(0), Caption(1)};
  const Layout layout(metrics, join, captions[0], captions[1]);
  const Measures& m = layout.m;
  QPen pen(palette().color(QPalette::Text));
  pen.setWidthF(std::max(1.0, metrics.lineWidth() * 1.0));
  painter.setPen(pen);
  painter.translate((width() - layout.width) / 2 + m.gap, (height() - layout.height) / 2 + m.gap);

  // A resistor: its value above, its body a box on the wire at height y,
  // centred in a cell of the given width from x.
  const auto resistor = [&](int part, int x, int y, int cellWidth) {
    const int left = x + (cellWidth - m.body) / 2;
    painter.drawLine(x, y, left, y);
    painter.drawRect(QRectF(left, y - m.line / 2.0, m.body, m.line));
    painter.drawLine(left + m.body, y, x + cellWidth, y);
    const QRect text(x, y - m.line / 2 - m.gap - m.line, cellWidth, m.line);
    painter.drawText(text, Qt::AlignCenter, captions[part]);
  };
  const auto terminal = [&](int x, int y) {
    painter.drawEllipse(QPointF(x, y), m.terminal, m.terminal);
  };

  const int captioned = m.line + m.gap + m.line;
  // The wire, or the upper branch, runs through the middle of the body under the first caption.
  const int wireY = captioned - m.line / 2;
  int x = 0;
  switch (join) {
    case Join::Single:
    case Join::Series: {
      terminal(x + m.terminal, wireY);
      x += 2 * m.terminal;
      painter.drawLine(x, wireY, x + m.lead, wireY);
      x += m.lead;
      for (int part = 0; part < (join == Join::Single ? 1 : 2); ++part) {
        resistor(part, x, wireY, layout.cell[part]);
        x += layout.cell[part];
        painter.drawLine(x, wireY, x + m.lead, wireY);
        x += m.lead;
      }
      terminal(x + m.terminal, wireY);
      break;
    }
    case Join::Parallel: {
      // Two branches, one under the other, between two nodes.
      const int top = wireY;
      const int bottom = wireY + captioned + m.line;
      const int middle = (top + bottom) / 2;
      const int branch = std::max(layout.cell[0], layout.cell[1]);
      terminal(x + m.terminal, middle);
      x += 2 * m.terminal;
      painter.drawLine(x, middle, x + m.lead, middle);
      x += m.lead;
      const int left = x;
      const int right = left + 2 * m.lead + branch;
      painter.drawLine(left, top, left, bottom);
      painter.drawLine(right, top, right, bottom);
      for (const auto& [part, y] : {std::pair{0, top}, std::pair{1, bottom}}) {
        painter.drawLine(left, y, left + m.lead, y);
        resistor(part, left + m.lead, y, branch);
        painter.drawLine(left + m.lead + branch, y, right, y);
      }
      painter.setBrush(palette().color(QPalette::Text));
      painter.drawEllipse(QPointF(left, middle), m.terminal / 2.0, m.terminal / 2.0);
      painter.drawEllipse(QPointF(right, middle), m.terminal / 2.0, m.terminal / 2.0);
      painter.setBrush(Qt::NoBrush);
      painter.drawLine(right, middle, right + m.lead, middle);
      terminal(right + m.lead + m.terminal, middle);
      break;
    }
  }
}

}  // namespace seriove
