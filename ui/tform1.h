// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "pairmodel.h"

class QLabel;
class QScrollArea;

namespace seriove {

class TEdit;
class TButton;
class TRadioGroup;

// The calculator's only window, built from main.ui. It owns its controls and
// the pair model; the handlers turn the typed text and the unit into a
// target, search, and show the pair. Errors leave the handlers as exceptions:
// whoever binds the handlers decides how they are reported.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `separator` is the user's decimal separator, read once at start-up.
  explicit TForm1(char separator, QWidget* parent = nullptr);
  ~TForm1() override;

  void FormCreate();
  void RGMeritkoClick();
  void BtnR1R2Click();
  // Tells a screen reader what the three result labels now say, whether the
  // last press changed them or not: see the definition.
  void AnnounceResults();
  [[nodiscard]] QString ResultsText() const;

  [[nodiscard]] float Target() const { return TargetR; }
  [[nodiscard]] std::uint8_t Scale() const { return ScaleIndex; }
  // The height of "0" in the window font that the layout was scaled for.
  [[nodiscard]] int MeasuredTextHeight() const { return textHeight; }

  TEdit* EditR = nullptr;
  TButton* BtnR1R2 = nullptr;
  QLabel* LabelR1 = nullptr;
  QLabel* LabelR2 = nullptr;
  QLabel* LabelChyba = nullptr;
  QLabel* LabelR = nullptr;
  TRadioGroup* RGMeritko = nullptr;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyFontsAndScaling();
  void SetCaption(QLabel* label, const QString& caption);
  void UpdateScrollExtent();
  void FitOuterSize();
  void FocusChanged(QWidget* old, QWidget* now);
  void Announce(QWidget* control);
  void RestoreDescription();

  PairModel Tables;  // ValueTable and SumTable, built by FormCreate
  float TargetR = 0.0f;
  std::uint8_t ScaleIndex = 0;

  QScrollArea* scrollBox = nullptr;
  QWidget* client = nullptr;
  char decimalSeparator = '.';
  int textHeight = 13;
  bool outerSizeFitted = false;
  // The control that carries the results as its accessible description, and
  // the description it had of its own.
  QPointer<QWidget> describedControl;
  QString ownDescription;
  bool announcementPending = false;
  QMetaObject::Connection focusWatch;
};

}  // namespace seriove
