// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "answerer.h"
#include "answertablemodel.h"
#include "circuitpicture.h"
#include "stockselection.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QSpinBox;

namespace seriove {

class AnswerTable;
class NoteLabel;
class TNotice;

// What the workbench's pages share: a stock, a count of rows, a table of
// the answerer's typed answers that follows every key, the picture of the
// selected one, notes beside the boxes, and the best answer spoken once
// typing pauses. A page adds its own boxes and asks the answerer for them;
// it answers nothing itself.
class AnswerPage : public QWidget {
  Q_OBJECT

 public:
  // Stock chooser entries before the file's: the built-in stock, then the
  // series E3 ... E192.
  static constexpr int BuiltInEntry = StockSelection::BuiltInEntry;
  // How long typing must pause before the best answer is spoken.
  static constexpr int AnnounceDelayMs = 250;

  ~AnswerPage() override;

  // Reads the stock file at `path`, as a choice in the file dialog does.
  void ChooseStockFile(const QString& path);

  // The best answer as a screen reader hears it, or why there is none.
  [[nodiscard]] QString SpokenAnswer() const;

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

 protected:
  // The object names of the shared parts, and what a reader calls the table.
  struct Names {
    const char *table, *tableName, *picture, *notice;
  };

  // `separator` is the user's decimal separator, read once at start-up.
  // The shared parts are made as the page's form reaches them, so that
  // Tab visits the fields in the order they are made.
  AnswerPage(char separator, AnswerTableModel::Kind kind, const AnswerSettings& settings, QWidget* parent);

  [[nodiscard]] QLabel* Labelled(const QString& caption, QWidget* buddy);
  [[nodiscard]] NoteLabel* MakeNote(const char* name);
  // The stock chooser and its file button side by side, for the form,
  // with the stock's note.
  [[nodiscard]] QLayout* MakeStockRow();
  [[nodiscard]] QSpinBox* MakeRowsBox(int rows);
  // The form with the picture beside it, the table under both.
  void Frame(QFormLayout* form, const Names& names);

  // Asks the answerer for the page's boxes and shows the answer or none;
  // sets the notes. May throw: the failure is then the last note's.
  virtual void Ask() = 0;
  // The page's notes in the order a reader hears them, the value's last.
  [[nodiscard]] virtual std::vector<NoteLabel*> Notes() const = 0;
  // What the user has yet to type for an answer.
  [[nodiscard]] virtual QString Prompt() const = 0;

  // Answers the boxes as they are now.
  void Answer();
  void UserChanged() { emit ChoicesChanged(); }
  void ShowAnswer(const ValueAnswer& answer);
  void ShowNone();

  const char separator;
  Answerer answerer;
  std::unique_ptr<StockSelection> stocks;

 private:
  void StockChosen(int entry);
  void ShowCurrentAnswer();
  [[nodiscard]] QString WhyNoAnswer() const;
  void Announce();

  AnswerTableModel* answers = nullptr;
  AnswerTableModel::Kind pictureKind;
  QFormLayout* form = nullptr;
  QTimer announceTimer;
};

}  // namespace seriove
