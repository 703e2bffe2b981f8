// SPDX-License-Identifier: GPL-3.0-or-later
#include "stockselection.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <memory>

#include "answerer.h"
#include "errors.h"
#include "eseries.h"
#include "notelabel.h"
#include "shown.h"
#include "stock.h"
#include "workbenchsettings.h"

namespace seriove {
namespace {

QString Latin1(std::string_view text) {
  return QLatin1String(text.data(), static_cast<qsizetype>(text.size()));
}

// A stock error's lines as seriove-calc writes them, without its name: the
// file's name and lines are the user's bytes, with control characters as '?'.
QString StockErrorText(const std::vector<std::string>& lines) {
  QStringList shown;
  for (const std::string& line : lines)
    shown.push_back(QString::fromStdString(ShownText(line, false, ShownCharset::Utf8)));
  return shown.join(QLatin1Char('\n'));
}

}  // namespace

StockSelection::StockSelection(QComboBox* chooser, NoteLabel* note, Answerer& answerer)
    : chooser(chooser), note(note), answerer(answerer) {
  chooser->addItem(QStringLiteral("Built-in (193 values)"), WorkbenchSettings::BuiltInStock());
  for (const std::string_view name : SeriesNames) chooser->addItem(Latin1(name), Latin1(name));
}

void StockSelection::Restore(const QString& stock, const QString& path) {
  note->SetNote({});
  usable = true;
  if (stock == WorkbenchSettings::FileStock()) {
    SetFileEntry(path);
    if (!UseFile(path)) {
      // Only a choice made now is the user's to judge; a remembered one that
      // fails falls back to what always answers.
      note->SetNote(QStringLiteral("The stock file from the last run cannot be used, so the built-in stock "
                                   "is used instead:\n") +
                    note->Note());
      chooser->setCurrentIndex(BuiltInEntry);
      answerer.UseStock(nullptr);
      usable = true;
    }
  } else {
    const int entry = chooser->findData(stock);
    chooser->setCurrentIndex(entry >= 0 ? entry : BuiltInEntry);
    UseEntry(chooser->currentIndex());
  }
}

void StockSelection::UseEntry(int entry) {
  const QString stock = chooser->itemData(entry).toString();
  note->SetNote({});
  usable = true;
  if (stock == WorkbenchSettings::FileStock()) {
    // Read again each time it is chosen: the file may have been mended.
    usable = UseFile(file);
  } else if (auto series = MakeSeriesStock(stock.toStdString())) {
    answerer.UseStock(std::make_shared<const Stock>(std::move(*series)));
  } else {
    answerer.UseStock(nullptr);
  }
}

void StockSelection::SetFileEntry(const QString& path) {
  file = path;
  const int entry = chooser->findData(WorkbenchSettings::FileStock());
  const QString caption = QStringLiteral("File: ") + QFileInfo(path).fileName();
  if (entry >= 0) {
    chooser->setItemText(entry, caption);
  } else {
    chooser->addItem(caption, WorkbenchSettings::FileStock());
  }
  const int fileEntry = chooser->findData(WorkbenchSettings::FileStock());
  chooser->setItemData(fileEntry, path, Qt::ToolTipRole);
  chooser->setCurrentIndex(fileEntry);
}

void StockSelection::OpenDialog(QWidget* parent, const std::function<void(const QString&)>& chosen) const {
  // The page's file's folder, else the last one a file was chosen in (on
  // either page), else home: never the folder the program was started in.
  static QString lastFolder;
  QString folder = file.isEmpty() ? lastFolder : QFileInfo(file).absolutePath();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  auto* dialog = new QFileDialog(parent, QStringLiteral("Choose a stock file"), folder);
  dialog->setObjectName(QStringLiteral("StockFileDialog"));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilters({QStringLiteral("All files (*)"), QStringLiteral("Text files (*.txt)")});
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QFileDialog::fileSelected, parent,
                   [](const QString& path) { lastFolder = QFileInfo(path).absolutePath(); });
  QObject::connect(dialog, &QFileDialog::fileSelected, parent, chosen);
  // Without a window manager nothing gives the window back its activation
  // when the dialog goes, and access keys then type their letter instead.
  QObject::connect(dialog, &QDialog::finished, parent, [parent] { parent->window()->activateWindow(); });
  dialog->open();
}

bool StockSelection::UseFile(const QString& path) {
  const QFileInfo info(path);
  std::vector<std::string> lines;
  if (info.exists() && !info.isFile() && !info.isDir()) {
    // A pipe or a device would be read until it ends, which it may never do.
    lines.push_back(QFile::encodeName(path).toStdString() + ": not a plain file.");
  } else {
    try {
      answerer.UseStock(std::make_shared<const Stock>(ReadStockFile(QFile::encodeName(path).toStdString())));
      return true;
    } catch (const EStockError& e) {
      lines = e.Lines();
    } catch (...) {
      lines.push_back(ErrorBoxText(CurrentExceptionMessage()));
    }
  }
  note->SetNote(StockErrorText(lines));
  return false;
}

}  // namespace seriove
