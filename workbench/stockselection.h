// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QComboBox;
class QWidget;

namespace seriove {

class Answerer;
class NoteLabel;

// The stock a page answers from, as its chooser offers it: the built-in
// stock, a series E3 ... E192, or a file chosen in a dialog. A file is read
// whenever its entry is chosen, so a mended file can be picked again; a bad
// one's lines go to the note and nothing is answered until another stock is
// chosen or the file reads.
class StockSelection {
 public:
  // Entries before the file's: the built-in stock, then the series.
  static constexpr int BuiltInEntry = 0;

  // Fills `chooser`; the stock goes to `answerer`, a file's trouble to `note`.
  StockSelection(QComboBox* chooser, NoteLabel* note, Answerer& answerer);

  // Sets the stock as it was left. A stock file that is gone or has turned
  // bad is not used: the built-in stock is, and the note says why.
  void Restore(const QString& stock, const QString& file);
  // The user chose an entry of the chooser.
  void UseEntry(int entry);
  // Adds or renames the file's entry and makes it current, without reading it.
  void SetFileEntry(const QString& path);
  // A window-modal file dialog, starting in the file's folder, the last
  // folder a file was chosen in, or home.
  void OpenDialog(QWidget* parent, const std::function<void(const QString&)>& chosen) const;

  // The stock file of the file entry, if there is one.
  [[nodiscard]] const QString& File() const { return file; }
  // False while a bad file is chosen.
  [[nodiscard]] bool Usable() const { return usable; }

 private:
  // Loads the file into the answerer; false, with the note, when it is bad.
  bool UseFile(const QString& path);

  QComboBox* chooser;
  NoteLabel* note;
  Answerer& answerer;
  QString file;
  bool usable = true;
};

}  // namespace seriove
