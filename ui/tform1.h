// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <cstdint>

#include "pairmodel.h"

class QLabel;
class QScrollArea;

namespace seriove {

class TEdit;
class TButton;
class TRadioGroup;
class TNotice;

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
  // The three results as one line, "R1 = 4600; R2 = 100; Chyba ...", which
  // screen readers are given after every press that found a pair.
  [[nodiscard]] QString ResultsText() const;
  // The three results, one per line, as Ctrl+C copies them.
  [[nodiscard]] QString ResultLines() const;
  void CopyResults() const;

  // What the edit box's accessible description and the unit group's say.
  static const QString UnitKeysHint;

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
  // Heard by screen readers, never seen: the results after each press that
  // found a pair. Made at the first one.
  TNotice* ResultsNotice = nullptr;
  // Seen and heard for a few seconds after the edit box refused an edit.
  // Made at the first refusal.
  TNotice* RefusedNote = nullptr;
  static constexpr int RefusedNoteMs = 5000;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyFontsAndScaling();
  void SetCaption(QLabel* label, const QString& caption);
  void UpdateScrollExtent();
  void FitOuterSize();
  void ShowRefusedNote();
  void ShowResultMenu(QLabel* label, const QPoint& at);

  PairModel Tables;  // ValueTable and SumTable, built by FormCreate
  float TargetR = 0.0f;
  std::uint8_t ScaleIndex = 0;

  QScrollArea* scrollBox = nullptr;
  QWidget* client = nullptr;
  char decimalSeparator = '.';
  int textHeight = 13;
  bool outerSizeFitted = false;
};

}  // namespace seriove
