// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>
#include <QTimer>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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
  // The value box's text.
  QString value;
  bool operator==(const ResistanceChoices&) const = default;
};

// Where the window was and how large, as Qt gives them: the frame's top
// left corner and the size within it. A width of 0 is none kept.
struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
  bool operator==(const WindowPlace&) const = default;
};

// The two voltages of one divider mode, as typed: the supply (or the
// reference at the pin) and the wanted output.
struct ModeVoltages {
  QString supply;
  QString output;
  bool operator==(const ModeVoltages&) const = default;
};

// What a mode's boxes hold until the user types there: 12 V to 3.3 V for a
// divider, 0.8 V to 5 V for a feedback pin, 1.25 V to 5 V for an adjust pin.
// Decimals with `separator`.
[[nodiscard]] ModeVoltages FirstVoltages(DividerMode mode, char separator = '.');

// What the divider page was last set to. The texts are as typed; `output`
// and `supply` default with the user's decimal separator.
struct DividerChoices {
  static constexpr std::size_t ModeCount = 3;
  DividerMode mode = DividerMode::Divider;
  // The shown mode's voltages.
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
  // What each mode's boxes were last left with, by mode; the shown mode's
  // entry is not used (its voltages are `supply` and `output`).
  std::array<ModeVoltages, ModeCount> modes = {FirstVoltages(DividerMode::Divider),
                                               FirstVoltages(DividerMode::Feedback),
                                               FirstVoltages(DividerMode::Adjust)};
  bool operator==(const DividerChoices& other) const;
};

// The workbench's choices kept between runs with QSettings, in the
// desktop's usual configuration place ($XDG_CONFIG_HOME/seriove/
// workbench.conf). Whatever the file holds, reading gives choices the
// workbench can use: a value that is missing, unknown or not a number
// falls back to its default, a count outside its range is brought within.
// The file is read as plain "key=value" text only, never as Qt's typed
// values, and only when it is a plain file of a sane size; a file that
// cannot be read that way is replaced at the next change, and a path that
// is not a plain file (a pipe, a device, a folder) is never touched. A line
// that does not check out is left out alone; the others are read and kept.
class WorkbenchSettings {
 public:
  static constexpr int MinRows = 1;
  static constexpr int MaxRows = 100;
  // A settings file larger than this was not written by the workbench.
  static constexpr qint64 MaxFileBytes = 64 * 1024;
  // A kept voltage or total longer than this was not typed for a divider.
  static constexpr int MaxKeptText = 256;
  // How long after a change it is written, unless another comes first.
  static constexpr int WriteDelayMs = 300;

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
  [[nodiscard]] const WindowPlace& Window() const { return window; }
  // Writes the place only when it differs from the one kept.
  void SetWindow(const WindowPlace& place);
  // Writes what was set now; every Set... writes it WriteDelayMs later.
  void Sync();

  // Why the last change could not be kept (the file or its folder cannot be
  // written, the disk is full, the path is not a plain file), or empty when
  // it was. `told` hears of every change of it.
  [[nodiscard]] const QString& Trouble() const { return trouble; }
  void OnTroubleChanged(std::function<void(const QString&)> told) { troubleChanged = std::move(told); }

 private:
  [[nodiscard]] QString Text(const QString& key) const;
  [[nodiscard]] WindowPlace ReadWindow() const;
  // Writes the file, and finds out why when that fails. A failed write
  // leaves the old file as it was: QSettings writes a new file and renames
  // it over the old one.
  void Save();
  void Later();
  // Changes wait here until they are written: QSettings itself would write
  // at every one of them.
  void Put(const QString& key, const QString& value);
  void Drop(const QString& key);

  // Null when the file is not to be touched.
  std::unique_ptr<QSettings> settings;
  WindowPlace window;
  QString trouble;
  std::function<void(const QString&)> troubleChanged;
  QTimer pending;
  QMap<QString, std::optional<QString>> staged;
};

}  // namespace seriove
