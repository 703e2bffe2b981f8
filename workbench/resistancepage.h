// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "answerpage.h"
#include "workbenchsettings.h"

class QComboBox;

namespace seriove {

class NoteLabel;
class TEdit;

// The workbench's page for a resistance: a value, a stock, a kind of join
// and a count of rows give a table of seriove-calc's best answers, which
// follows every key.
class ResistancePage : public AnswerPage {
  Q_OBJECT

 public:
  explicit ResistancePage(char separator, QWidget* parent = nullptr);

  // Sets the page as it was left. A stock file that is gone or has turned
  // bad is not used: the built-in stock is, and a note says why.
  void Restore(const ResistanceChoices& choices);
  [[nodiscard]] ResistanceChoices Choices() const;

  TEdit* ValueEdit = nullptr;
  QComboBox* UnitChooser = nullptr;
  NoteLabel* ValueMessage = nullptr;
  QComboBox* KindChooser = nullptr;

 protected:
  void Ask() override;
  [[nodiscard]] std::vector<NoteLabel*> Notes() const override { return {ValueMessage}; }
  [[nodiscard]] QString Prompt() const override { return QStringLiteral("Type a value to see its parts."); }

 private:
  // Setting the page as it was left is not the user's change.
  bool restoring = false;
};

}  // namespace seriove
