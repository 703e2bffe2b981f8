// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "dividersearch.h"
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

// What the divider page was last set to. The texts are as typed; `output`
// and `supply` default with the user's decimal separator.
struct DividerChoices {
  DividerMode mode = DividerMode::Divider;
  QString supply = QStringLiteral("12");
  QString output = QStringLiteral("3.3");
  QString total = QStringLiteral("10k");
  // Single (one part each) or Any.
  JoinChoice legs = JoinChoice::Single;
  // "builtin", a series name (E3 ... E192) or "file".
  QString stock = QStringLiteral("builtin");
  // The stock file's path when stock is "file".
  QString stockFile;
  int rows = 10;
  bool operator==(const DividerChoices&) const = default;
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
  // A kept voltage or total longer than this was not typed for a divider.
  static constexpr int MaxKeptText = 256;

  WorkbenchSettings();
  ~WorkbenchSettings();
  WorkbenchSettings(const WorkbenchSettings&) = delete;
  WorkbenchSettings& operator=(const WorkbenchSettings&) = delete;

  // Where the choices are kept.
  [[nodiscard]] static QString FilePath();
  // The names the file uses for pages, kinds and stocks.
  [[nodiscard]] static QString ResistancePage() { return QStringLiteral("resistance"); }
  [[nodiscard]] static QString DividerPage() { return QStringLiteral("divider"); }
  [[nodiscard]] static QString ModeName(DividerMode mode);
  [[nodiscard]] static QString BuiltInStock() { return QStringLiteral("builtin"); }
  [[nodiscard]] static QString FileStock() { return QStringLiteral("file"); }
  [[nodiscard]] static QString JoinsName(JoinChoice joins);

  [[nodiscard]] QString Page() const;
  void SetPage(const QString& page);
  [[nodiscard]] ResistanceChoices Resistance() const;
  void SetResistance(const ResistanceChoices& choices);
  // `separator` is the user's decimal separator, for the default output.
  [[nodiscard]] DividerChoices Divider(char separator) const;
  void SetDivider(const DividerChoices& choices);
  // Writes what was set; QSettings also does this by itself soon after a
  // change and when the object goes.
  void Sync();

 private:
  [[nodiscard]] QString Text(const QString& key) const;

  // Null when the file is not to be touched.
  std::unique_ptr<QSettings> settings;
};

}  // namespace seriove
