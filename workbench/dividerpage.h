// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "answerpage.h"
#include "workbenchsettings.h"

class QComboBox;
class QLabel;

namespace seriove {

class NoteLabel;
class TEdit;

// The workbench's page for a voltage divider, or the two resistors that set
// a regulator's output: a mode, a supply or reference voltage, the wanted
// output, the wanted total and the legs give a table of seriove-calc's best
// dividers, which follows every key.
class DividerPage : public AnswerPage {
  Q_OBJECT

 public:
  explicit DividerPage(char separator, QWidget* parent = nullptr);

  void Restore(const DividerChoices& choices);
  [[nodiscard]] DividerChoices Choices() const;

  QComboBox* ModeChooser = nullptr;
  QLabel* SupplyLabel = nullptr;
  TEdit* SupplyEdit = nullptr;
  NoteLabel* SupplyMessage = nullptr;
  TEdit* OutputEdit = nullptr;
  NoteLabel* OutputMessage = nullptr;
  TEdit* TotalEdit = nullptr;
  NoteLabel* TotalMessage = nullptr;
  QComboBox* LegsChooser = nullptr;

 protected:
  void Ask() override;
  [[nodiscard]] std::vector<NoteLabel*> Notes() const override { return {SupplyMessage, TotalMessage, OutputMessage}; }
  [[nodiscard]] QString Prompt() const override {
    return QStringLiteral("Type the voltages to see a divider.");
  }

 private:
  void ShowMode();
  void ModeChosen();
  [[nodiscard]] DividerMode Mode() const;

  // Setting the page as it was left is not the user's change.
  bool restoring = false;
  // The mode the boxes are for, and what each mode's were last left with.
  DividerMode shownMode = DividerMode::Divider;
  std::array<ModeVoltages, DividerChoices::ModeCount> modeVoltages = DividerChoices{}.modes;
};

}  // namespace seriove
