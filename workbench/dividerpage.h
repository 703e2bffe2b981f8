// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

#include "workbenchsettings.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QSpinBox;

namespace seriove {

class AnswerTable;
class AnswerTableModel;
class CircuitPicture;
class NoteLabel;
class RowSource;
class StockSelection;
class TEdit;
class TNotice;

// The workbench's page for a voltage divider, or the two resistors that set
// a regulator's output: a mode, a supply or reference voltage, the wanted
// output, the wanted total and the legs give a table of seriove-calc's best
// dividers, which follows every key. The tool's answerer writes the rows
// (RowSource); the page only shows them.
class DividerPage : public QWidget {
  Q_OBJECT

 public:
  // How long typing must pause before the best answer is spoken.
  static constexpr int AnnounceDelayMs = 250;

  // `separator` is the user's decimal separator, read once at start-up.
  explicit DividerPage(char separator, QWidget* parent = nullptr);
  ~DividerPage() override;

  void Restore(const DividerChoices& choices);
  [[nodiscard]] DividerChoices Choices() const;

  // Reads the stock file at `path`, as a choice in the file dialog does.
  void ChooseStockFile(const QString& path);

  // The best answer as a screen reader hears it, or why there is none.
  [[nodiscard]] QString SpokenAnswer() const;

  QComboBox* ModeChooser = nullptr;
  QLabel* SupplyLabel = nullptr;
  TEdit* SupplyEdit = nullptr;
  NoteLabel* SupplyMessage = nullptr;
  TEdit* OutputEdit = nullptr;
  NoteLabel* OutputMessage = nullptr;
  TEdit* TotalEdit = nullptr;
  NoteLabel* TotalMessage = nullptr;
  QComboBox* LegsChooser = nullptr;
  QComboBox* StockChooser = nullptr;
  QPushButton* ChooseFileButton = nullptr;
  NoteLabel* StockNote = nullptr;
  QSpinBox* RowsBox = nullptr;
  AnswerTable* Table = nullptr;
  CircuitPicture* Picture = nullptr;
  // Heard, never seen: the best answer once typing pauses.
  TNotice* AnswerNotice = nullptr;

 signals:
  // The user changed a choice that is kept between runs.
  void ChoicesChanged();

 private:
  void BuildForm();
  void ShowMode();
  void StockChosen(int entry);
  void Answer();
  // The rows for the boxes' texts, or why there are none.
  void AnswerFor(QString& supplyMessage, QString& outputMessage, QString& totalMessage);
  void ShowCurrentAnswer();
  void Announce();
  void UserChanged();

  char separator;
  std::unique_ptr<RowSource> rows;
  std::unique_ptr<StockSelection> stocks;
  AnswerTableModel* answers = nullptr;
  QFormLayout* form = nullptr;
  QTimer announceTimer;
  // Setting the page as it was left is not the user's change.
  bool restoring = false;
};

}  // namespace seriove
