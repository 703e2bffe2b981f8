// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QPainter;

#include "rankorder.h"

namespace seriove {

// A small drawing of one answer: one resistor, two in series or two in
// parallel between two terminals, each with its value written beside it;
// or a divider, its two legs between a terminal at the top, a tap and
// ground. Drawn with the palette's Base and Text only, sized by the font.
class CircuitPicture : public QWidget {
  Q_OBJECT

 public:
  // What a picture draws decides the room it asks for.
  enum class Kind { Resistance, Divider };

  explicit CircuitPicture(QWidget* parent = nullptr, Kind kind = Kind::Resistance);

  // R2 is not drawn for one part. Values are written as given, in ohms.
  void Show(Join join, const QString& r1, const QString& r2);
  // A divider: `top` names the upper terminal and its voltage (Vin 12 V),
  // `tap` the point between the legs; legs are written as given (2200+200).
  void ShowDivider(const QString& top, const QString& r1, const QString& tap, const QString& r2);
  // Nothing to draw: no answer.
  void Clear();

  [[nodiscard]] bool IsEmpty() const { return empty; }
  [[nodiscard]] Join Shape() const { return join; }
  [[nodiscard]] bool IsDivider() const { return kind == Kind::Divider; }
  // What the picture says, for screen readers: its accessible description.
  [[nodiscard]] QString Described() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  [[nodiscard]] QString Caption(int part) const;
  void PaintDivider(QPainter& painter);

  Kind kind;
  bool empty = true;
  Join join = Join::Series;
  QString r1;
  QString r2;
  QString topCaption;
  QString tapCaption;
};

}  // namespace seriove
