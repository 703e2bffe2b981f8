// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "rankorder.h"

class QSettings;

namespace seriove {

// What the resistance page was last set to.
struct ResistanceChoices {
  // "builtin", a series name (E3 ... E192) or "file".
  QString stock = QStringLiteral("builtin");
  // The stock file's path when stock is "file".
  QString stockFile;
  JoinChoice joins = JoinChoice::Series;
  std::uint8_t unitIndex = 0;
  int rows = 10;
  bool operator==(const ResistanceChoices&) const = default;
};

// The workbench's choices kept between runs with QSettings, in the
// desktop's usual configuration place ($XDG_CONFIG_HOME/seriove/
// workbench.conf). Whatever the file holds, reading gives choices the
// workbench can use: a value that is missing, unknown or not a number
// falls back to its default, a count outside its range is brought within.
// The file is read as plain "key=value" text only, never as Qt's typed
// values, and only when it is a plain file of a sane size; a file that
// cannot be read that way is replaced at the next change, and a path that
// is not a plain file (a pipe, a device, a folder) is never touched.
class WorkbenchSettings {
 public:
  static constexpr int MinRows = 1;
  static constexpr int MaxRows = 100;
  // A settings file larger than this was not written by the workbench.
  static constexpr qint64 MaxFileBytes = 64 * 1024;

  WorkbenchSettings();
  ~WorkbenchSettings();
  WorkbenchSettings(const WorkbenchSettings&) = delete;
  WorkbenchSettings& operator=(const WorkbenchSettings&) = delete;

  // Where the choices are kept.
  [[nodiscard]] static QString FilePath();
  // The names the file uses for pages, kinds and stocks.
  [[nodiscard]] static QString ResistancePage() { return QStringLiteral("resistance"); }
  [[nodiscard]] static QString BuiltInStock() { return QStringLiteral("builtin"); }
  [[nodiscard]] static QString FileStock() { return QStringLiteral("file"); }
  [[nodiscard]] static QString JoinsName(JoinChoice joins);

  [[nodiscard]] QString Page() const;
  void SetPage(const QString& page);
  [[nodiscard]] ResistanceChoices Resistance() const;
  void SetResistance(const ResistanceChoices& choices);
  // Writes what was set; QSettings also does this by itself soon after a
  // change and when the object goes.
  void Sync();

 private:
  [[nodiscard]] QString Text(const QString& key) const;

  // Null when the file is not to be touched.
  std::unique_ptr<QSettings> settings;
};

}  // namespace seriove
