// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "stockselection.h"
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
class TEdit;
class TNotice;

// The workbench's page for a resistance: a value, a stock, a kind of join
// and a count of rows give a table of seriove-calc's best answers, which
// follows every key. The page answers nothing itself: the tool's answerer
// writes the rows (RowSource), the page shows them.
class ResistancePage : public QWidget {
  Q_OBJECT

 public:
  // Stock chooser entries before the file's: the built-in stock, then the
  // series E3 ... E192.
  static constexpr int BuiltInEntry = StockSelection::BuiltInEntry;
  // How long typing must pause before the best answer is spoken.
  static constexpr int AnnounceDelayMs = 250;

  // `separator` is the user's decimal separator, read once at start-up.
  explicit ResistancePage(char separator, QWidget* parent = nullptr);
  ~ResistancePage() override;

  // Sets the page as it was left. A stock file that is gone or has turned
  // bad is not used: the built-in stock is, and a note says why.
  void Restore(const ResistanceChoices& choices);
  [[nodiscard]] ResistanceChoices Choices() const;

  // Reads the stock file at `path`, as a choice in the file dialog does.
  void ChooseStockFile(const QString& path);

  // The best answer as a screen reader hears it, or why there is none.
  [[nodiscard]] QString SpokenAnswer() const;

  TEdit* ValueEdit = nullptr;
  QComboBox* UnitChooser = nullptr;
  NoteLabel* ValueMessage = nullptr;
  QComboBox* StockChooser = nullptr;
  QPushButton* ChooseFileButton = nullptr;
  QComboBox* KindChooser = nullptr;
  QSpinBox* RowsBox = nullptr;
  NoteLabel* StockNote = nullptr;
  AnswerTable* Table = nullptr;
  CircuitPicture* Picture = nullptr;
  // Heard, never seen: the best answer once typing pauses.
  TNotice* AnswerNotice = nullptr;

 signals:
  // The user changed a choice that is kept between runs.
  void ChoicesChanged();

 private:
  void BuildForm();
  void OpenFileDialog();
  void StockChosen(int entry);
  void KindChosen();
  void Answer();
  void ShowCurrentAnswer();
  void ShowNotes();
  void Announce();
  void UserChanged();

  std::unique_ptr<RowSource> rows;
  AnswerTableModel* answers = nullptr;
  // The form, whose note rows show only while they have a note.
  QFormLayout* messageRows = nullptr;
  std::unique_ptr<StockSelection> stocks;
  QTimer announceTimer;
};

}  // namespace seriove
