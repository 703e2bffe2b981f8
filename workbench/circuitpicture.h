// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include "rankorder.h"

namespace seriove {

// A small drawing of one answer: one resistor, two in series or two in
// parallel between two terminals, each with its value written beside it.
// Drawn with the palette's Base and Text only, sized by the font.
class CircuitPicture : public QWidget {
  Q_OBJECT

 public:
  explicit CircuitPicture(QWidget* parent = nullptr);

  // R2 is not drawn for one part. Values are written as given, in ohms.
  void Show(Join join, const QString& r1, const QString& r2);
  // Nothing to draw: no answer.
  void Clear();

  [[nodiscard]] bool IsEmpty() const { return empty; }
  [[nodiscard]] Join Shape() const { return join; }
  // What the picture says, for screen readers: its accessible description.
  [[nodiscard]] QString Described() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  [[nodiscard]] QString Caption(int part) const;

  bool empty = true;
  Join join = Join::Series;
  QString r1;
  QString r2;
};

}  // namespace seriove
