// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include "answerer.h"
#include "answertablemodel.h"
#include "dividersearch.h"
#include "rankorder.h"

class QPainter;

namespace seriove {

// A small drawing of one answer: one resistor, two in series or two in
// parallel between two terminals, each with its value written beside it;
// or a divider, its two legs between a terminal at the top, a tap and
// ground, each part of a leg a resistor of its own. Drawn with the
// palette's Base and Text only, sized by the font.
class CircuitPicture : public QWidget {
  Q_OBJECT

 public:
  // What a picture draws decides the room it asks for.
  using Kind = AnswerTableModel::Kind;

  // `separator` is the user's decimal separator, for the values.
  explicit CircuitPicture(char separator, Kind kind, QWidget* parent = nullptr);

  // Answer `row` of an answered value: a resistance's candidate, or a
  // divider's legs with its request's voltage.
  void Show(const ValueAnswer& answer, std::size_t row);
  // Nothing to draw: no answer, for the reason given, which is shown.
  void Clear(const QString& why = {});

  [[nodiscard]] bool IsEmpty() const { return empty; }
  // How the parts of a resistance, or of a divider's top leg, are joined.
  [[nodiscard]] Join Shape() const { return legs[0].join; }
  [[nodiscard]] bool IsDivider() const { return kind == Kind::Divider; }
  // What the picture says, for screen readers: its accessible description.
  [[nodiscard]] QString Described() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // What each kind draws, says and asks room for.
  struct Drawing;
  [[nodiscard]] static const Drawing* DrawingOf(Kind kind);

  [[nodiscard]] QString Value(float ohms, NumberRule rule) const;
  [[nodiscard]] QString ResistanceCaption(int leg, int part) const;
  [[nodiscard]] QString DividerCaption(int leg, int part) const;
  [[nodiscard]] QString ResistanceDescribed() const;
  [[nodiscard]] QString DividerDescribed() const;
  [[nodiscard]] QSize ResistanceSize() const;
  [[nodiscard]] QSize DividerSize() const;
  void PaintResistance(QPainter& painter) const;
  void PaintDivider(QPainter& painter) const;
  // The divider's captions at its top terminal and at its tap.
  [[nodiscard]] std::pair<QString, QString> TerminalCaptions() const;

  char separator;
  Kind kind;
  const Drawing* drawing;
  bool empty = true;
  // A resistance is one leg; a divider R1 over R2.
  Candidate legs[2];
  NumberRule rule = NumberRule::Shortest;
  DividerMode mode = DividerMode::Divider;
  QString voltage;
  float vout = 0.0f;
  QString whyNone;
};

}  // namespace seriove
