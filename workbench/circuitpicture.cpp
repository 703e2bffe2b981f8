// SPDX-License-Identifier: GPL-3.0-or-later
#include "circuitpicture.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "answertablemodel.h"
#include "rowwriter.h"

namespace seriove {
namespace {

// Sizes in the font's line height, so the drawing grows with the text.
struct Measures {
  explicit Measures(const QFontMetrics& metrics)
      : line(metrics.height()), body(3 * line), lead(line * 3 / 2), terminal(std::max(2, line / 4)),
        gap(std::max(2, line / 3)) {}
  int line;      // the height of a line of text; a resistor's body is this wide
  int body;      // the length of a resistor's body
  int lead;      // a wire between two parts
  int terminal;  // the radius of a terminal's circle
  int gap;       // between a value and its resistor
};

// The widest value a resistor may be written with, for a size that does
// not change from answer to answer.
const char* const WidestCaption = "R1a 1.2345678E9 \u03A9";
const char* const WidestTapCaption = "ADJ, 12.345 V below Vout";

// A leg drawn along an axis, across which parallel branches spread: the
// same drawing lies along a resistance's wire and stands in a divider's
// column.
struct LegShape {
  Join join;
  int cells[2];  // the room along the axis for each body
  int spread;    // between the middles of two parallel branches

  [[nodiscard]] int Length(const Measures& m) const {
    switch (join) {
      case Join::Single: return 2 * m.lead + cells[0];
      case Join::Series: return 3 * m.lead + cells[0] + cells[1];
      case Join::Parallel: break;
    }
    return 4 * m.lead + std::max(cells[0], cells[1]);
  }
  // How far the drawing reaches to either side of the axis.
  [[nodiscard]] int HalfWidth(const Measures& m) const {
    return (join == Join::Parallel ? spread / 2 : 0) + m.line / 2;
  }
};

// Draws the wires and bodies of a leg from `start`; `vertical` runs it
// down instead of to the right. Returns each body's middle, in the order of
// the parts.
std::array<QPointF, 2> DrawLeg(QPainter& painter, QPointF start, bool vertical, const LegShape& leg,
                               const Measures& m) {
  const auto at = [&](double along, double across) {
    return vertical ? QPointF(start.x() + across, start.y() + along) : QPointF(start.x() + along, start.y() + across);
  };
  const auto wire = [&](double from, double to, double across) { painter.drawLine(at(from, across), at(to, across)); };
  // A body centred in its cell, with wires to the cell's ends.
  const auto body = [&](double from, int cell, double across) {
    const double begin = from + (cell - m.body) / 2.0;
    wire(from, begin, across);
    const QPointF corner = at(begin, across - m.line / 2.0);
    painter.drawRect(vertical ? QRectF(corner, QSizeF(m.line, m.body)) : QRectF(corner, QSizeF(m.body, m.line)));
    wire(begin + m.body, from + cell, across);
    return at(begin + m.body / 2.0, across);
  };
  std::array<QPointF, 2> middles{};
  double along = 0;
  if (leg.join != Join::Parallel) {
    wire(0, m.lead, 0);
    along = m.lead;
    for (int part = 0; part < Parts(leg.join); ++part) {
      middles[static_cast<std::size_t>(part)] = body(along, leg.cells[part], 0);
      along += leg.cells[part];
      wire(along, along + m.lead, 0);
      along += m.lead;
    }
    return middles;
  }
  // Two branches, one beside the other, between two nodes.
  const int branch = std::max(leg.cells[0], leg.cells[1]);
  const double left = m.lead, right = 3 * m.lead + branch, half = leg.spread / 2.0;
  wire(0, left, 0);
  for (int part = 0; part < 2; ++part) {
    const double across = part == 0 ? -half : half;
    painter.drawLine(at(left, 0), at(left, across));
    painter.drawLine(at(right, 0), at(right, across));
    wire(left, left + m.lead, across);
    middles[static_cast<std::size_t>(part)] = body(left + m.lead, branch, across);
    wire(left + m.lead + branch, right, across);
  }
  wire(right, right + m.lead, 0);
  painter.setBrush(painter.pen().color());
  for (const double node : {left, right}) painter.drawEllipse(at(node, 0), m.terminal / 2.0, m.terminal / 2.0);
  painter.setBrush(Qt::NoBrush);
  return middles;
}

// A resistance's leg lies on its wire, each value above its resistor.
LegShape WireLeg(const QFontMetrics& metrics, const Measures& m, Join join, const QString& first,
                 const QString& second) {
  const int captioned = m.line + m.gap + m.line;
  return {join,
          {std::max(m.body, metrics.horizontalAdvance(first)),
           join == Join::Single ? 0 : std::max(m.body, metrics.horizontalAdvance(second))},
          captioned + m.line};
}

QSize WireSize(const LegShape& leg, const Measures& m) {
  const int above = leg.HalfWidth(m) + m.gap + m.line;
  const int below = leg.HalfWidth(m);
  return {4 * m.terminal + leg.Length(m) + 2 * m.gap, above + below + 2 * m.gap};
}

// A divider's column, from the top: the terminal, R1, the tap, R2, ground.
// Each leg stands as it would lie on a wire; the values sit right of it.
struct Column {
  Column(const Measures& m, Join topJoin, Join bottomJoin)
      : top{topJoin, {m.body, m.body}, 2 * m.line}, bottom{bottomJoin, {m.body, m.body}, 2 * m.line} {
    axis = m.gap + m.line + m.line / 2;
    right = axis + m.line + m.line / 2 + 2 * m.terminal + m.gap;
    // The top terminal's value is a line high about its middle.
    first = m.gap + std::max(m.terminal, m.line / 2);
    height = first + m.terminal + top.Length(m) + 2 * m.line + bottom.Length(m) + m.line + m.line + m.gap;
  }
  LegShape top;
  LegShape bottom;
  int axis;    // where the wire runs
  int right;   // where the values start, less a gap
  int first;   // the top terminal's middle
  int height;
};

}  // namespace

struct CircuitPicture::Drawing {
  QString (CircuitPicture::*described)() const;
  QSize (CircuitPicture::*size)() const;
  void (CircuitPicture::*paint)(QPainter& painter) const;
};

CircuitPicture::CircuitPicture(char separator, Kind kind, QWidget* parent)
    : QWidget(parent), separator(separator), kind(kind), drawing(DrawingOf(kind)) {
  setBackgroundRole(QPalette::Base);
  setForegroundRole(QPalette::Text);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(QStringLiteral("Circuit of the selected answer"));
  Clear();
}

void CircuitPicture::Show(const ValueAnswer& answer, std::size_t row) {
  empty = false;
  rule = answer.numbers;
  if (answer.outcome == Outcome::Dividers) {
    const Divider& divider = answer.dividers[row];
    legs[0] = divider.top;
    legs[1] = divider.bottom;
    vout = divider.vout;
    mode = answer.divider->mode;
    voltage = QString::fromStdString(answer.divider->voltageText);
    rule = NumberRule::Shortest;
  } else {
    legs[0] = answer.ranked[row];
    legs[1] = {};
  }
  setAccessibleDescription(Described());
  update();
}

void CircuitPicture::Clear(const QString& why) {
  empty = true;
  whyNone = why;
  legs[0] = legs[1] = {};
  setAccessibleDescription(Described());
  update();
}

QString CircuitPicture::Value(float ohms, NumberRule numbers) const {
  return QString::fromStdString(NumberText(ohms, numbers, separator));
}

QString CircuitPicture::ResistanceCaption(int, int part) const {
  // A resistance's two parts are R1 and R2.
  return QStringLiteral("R%1 %2 \u03A9").arg(part + 1).arg(Value(part == 0 ? legs[0].a : legs[0].b, rule));
}

QString CircuitPicture::DividerCaption(int leg, int part) const {
  // A divider's leg of two parts has them as R1a and R1b.
  const Candidate& parts = legs[leg];
  const QString mark = parts.join == Join::Single ? QString() : QString(QLatin1Char(part == 0 ? 'a' : 'b'));
  return QStringLiteral("R%1%2 %3 \u03A9").arg(leg + 1).arg(mark, Value(part == 0 ? parts.a : parts.b, rule));
}

std::pair<QString, QString> CircuitPicture::TerminalCaptions() const {
  const QString outVolts = QStringLiteral("Vout %1 V").arg(Value(vout, NumberRule::Shortest));
  switch (mode) {
    case DividerMode::Feedback: return {outVolts, QStringLiteral("FB %1 V").arg(voltage)};
    // The reference spans R1: the pin sits that far below the output.
    case DividerMode::Adjust: return {outVolts, QStringLiteral("ADJ, %1 V below Vout").arg(voltage)};
    case DividerMode::Divider: break;
  }
  return {QStringLiteral("Vin %1 V").arg(voltage), outVolts};
}

QString CircuitPicture::Described() const {
  if (!empty) return (this->*drawing->described)();
  return whyNone.isEmpty() ? QStringLiteral("No answer") : QStringLiteral("No answer: ") + whyNone;
}

QString CircuitPicture::DividerDescribed() const {
  const auto [top, tap] = TerminalCaptions();
  return QStringLiteral("%1 at the top, R1 %2 Ohm, %3 between the legs, R2 %4 Ohm to ground")
      .arg(top, QString::fromStdString(LegText(legs[0], separator)), tap,
           QString::fromStdString(LegText(legs[1], separator)));
}

QString CircuitPicture::ResistanceDescribed() const {
  const Candidate& c = legs[0];
  if (c.join == Join::Single) return QStringLiteral("One resistor, R1 %1 Ohm").arg(Value(c.a, rule));
  return QStringLiteral("R1 %1 Ohm and R2 %2 Ohm %3").arg(Value(c.a, rule), Value(c.b, rule), JoinWords(c.join));
}

QSize CircuitPicture::sizeHint() const { return (this->*drawing->size)(); }

QSize CircuitPicture::DividerSize() const {
  const QFontMetrics metrics(font());
  const Measures m(metrics);
  const Column column(m, Join::Series, Join::Series);
  const int captions = std::max(metrics.horizontalAdvance(QString::fromUtf8(WidestCaption)),
                                metrics.horizontalAdvance(QString::fromUtf8(WidestTapCaption)));
  return {column.right + m.gap + captions + m.gap, column.height};
}

QSize CircuitPicture::ResistanceSize() const {
  const QFontMetrics metrics(font());
  const Measures m(metrics);
  const QString widest = QString::fromUtf8(WidestCaption);
  QSize size;
  for (const Join shape : {Join::Single, Join::Series, Join::Parallel})
    size = size.expandedTo(WireSize(WireLeg(metrics, m, shape, widest, widest), m));
  return size;
}

QSize CircuitPicture::minimumSizeHint() const { return sizeHint(); }

void CircuitPicture::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

void CircuitPicture::PaintResistance(QPainter& painter) const {
  const QFontMetrics metrics(font());
  const Measures m(metrics);
  const QString captions[2] = {ResistanceCaption(0, 0), ResistanceCaption(0, 1)};
  const LegShape leg = WireLeg(metrics, m, legs[0].join, captions[0], captions[1]);
  const QSize size = WireSize(leg, m);
  painter.translate((width() - size.width()) / 2 + m.gap, (height() - size.height()) / 2 + m.gap);
  const int wireY = leg.HalfWidth(m) + m.gap + m.line;
  painter.drawEllipse(QPointF(m.terminal, wireY), m.terminal, m.terminal);
  const auto middles = DrawLeg(painter, QPointF(2 * m.terminal, wireY), false, leg, m);
  painter.drawEllipse(QPointF(2 * m.terminal + leg.Length(m) + m.terminal, wireY), m.terminal, m.terminal);
  for (int part = 0; part < Parts(leg.join); ++part) {
    const QPointF middle = middles[static_cast<std::size_t>(part)];
    const int cell = leg.join == Join::Parallel ? std::max(leg.cells[0], leg.cells[1]) : leg.cells[part];
    const QRectF text(middle.x() - cell / 2.0, middle.y() - m.line / 2.0 - m.gap - m.line, cell, m.line);
    painter.drawText(text, Qt::AlignCenter, captions[part]);
  }
}

void CircuitPicture::PaintDivider(QPainter& painter) const {
  const QFontMetrics metrics(font());
  const Measures m(metrics);
  const Column column(m, legs[0].join, legs[1].join);
  const auto [top, tap] = TerminalCaptions();
  int widest = std::max(metrics.horizontalAdvance(top), metrics.horizontalAdvance(tap));
  for (int leg = 0; leg < 2; ++leg)
    for (int part = 0; part < Parts(legs[leg].join); ++part)
      widest = std::max(widest, metrics.horizontalAdvance(DividerCaption(leg, part)));
  const int fullWidth = column.right + m.gap + widest + m.gap;
  painter.translate(std::max(0, (width() - fullWidth) / 2), std::max(0, (height() - column.height) / 2));
  const int x = column.axis;
  const int textX = column.right + m.gap;
  const auto caption = [&](double y, const QString& text) {
    painter.drawText(QRectF(textX, y - m.line / 2.0, widest + m.gap, m.line), Qt::AlignLeft | Qt::AlignVCenter, text);
  };
  // A leg down from y, each value right of its resistor; returns its end.
  const auto leg = [&](int y, int index) {
    const LegShape& shape = index == 0 ? column.top : column.bottom;
    const auto middles = DrawLeg(painter, QPointF(x, y), true, shape, m);
    if (shape.join == Join::Parallel) {
      caption(middles[0].y() - m.line / 2.0, DividerCaption(index, 0));
      caption(middles[1].y() + m.line / 2.0, DividerCaption(index, 1));
    } else {
      for (int part = 0; part < Parts(shape.join); ++part)
        caption(middles[static_cast<std::size_t>(part)].y(), DividerCaption(index, part));
    }
    return y + shape.Length(m);
  };
  int y = column.first;
  painter.drawEllipse(QPointF(x, y), m.terminal, m.terminal);
  caption(y, top);
  y = leg(y + m.terminal, 0);
  // The tap: a dot on the wire and a branch to its terminal.
  const int tapY = y + m.line;
  painter.drawLine(x, y, x, y + 2 * m.line);
  painter.setBrush(palette().color(QPalette::Text));
  painter.drawEllipse(QPointF(x, tapY), m.terminal / 2.0, m.terminal / 2.0);
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(x, tapY, column.right - 2 * m.terminal, tapY);
  painter.drawEllipse(QPointF(column.right - m.terminal, tapY), m.terminal, m.terminal);
  caption(tapY, tap);
  y = leg(y + 2 * m.line, 1);
  painter.drawLine(x, y, x, y + m.line);
  y += m.line;
  // Ground: three bars, each shorter.
  for (int bar = 0; bar < 3; ++bar) {
    const int half = std::max(1, m.line / 2 - bar * m.line / 6);
    painter.drawLine(x - half, y + bar * m.line / 4, x + half, y + bar * m.line / 4);
  }
}

void CircuitPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (empty) {
    // An empty box would say nothing; why there is no drawing does.
    const int gap = std::max(2, QFontMetrics(font()).height() / 3);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect().adjusted(gap, gap, -gap, -gap), Qt::AlignCenter | Qt::TextWordWrap, whyNone);
    return;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(palette().color(QPalette::Text));
  pen.setWidthF(std::max(1.0, QFontMetrics(font()).lineWidth() * 1.0));
  painter.setPen(pen);
  (this->*drawing->paint)(painter);
}

const CircuitPicture::Drawing* CircuitPicture::DrawingOf(Kind kind) {
  static const Drawing resistance{&CircuitPicture::ResistanceDescribed, &CircuitPicture::ResistanceSize,
                                  &CircuitPicture::PaintResistance};
  static const Drawing divider{&CircuitPicture::DividerDescribed, &CircuitPicture::DividerSize,
                               &CircuitPicture::PaintDivider};
  return kind == Kind::Divider ? &divider : &resistance;
}

}  // namespace seriove
