// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbenchsettings.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QIODevice>
#include <QSettings>
#include <QStandardPaths>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "eseries.h"
#include "target.h"

namespace seriove {
namespace {

// Qt's own INI reader turns values that start with "@Variant(" (also when
// spelt with escapes) into typed values through QDataStream, so a hostile
// file could make it allocate whatever a count in it says. The workbench
// keeps only texts, so its file is read and written as plain lines:
//   key = value  under  [group]  headings; '#' or ';' starts a comment line.
// Blanks around the key, the '=' and the value are a person's layout, not
// part of them. A value escapes backslash, newline, carriage return and
// tab, and a blank at either end (\s), so that what was typed comes back.
QString Escaped(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype k = 0; k < value.size(); ++k) {
    const QChar c = value[k];
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      case ' ':
        if (k == 0 || k == value.size() - 1) {
          out += QStringLiteral("\\s");
          break;
        }
        [[fallthrough]];
      default: out += c; break;
    }
  }
  return out;
}

bool Unescape(QStringView text, QString& out) {
  out.clear();
  for (qsizetype k = 0; k < text.size(); ++k) {
    if (text[k] != u'\\') {
      out += text[k];
      continue;
    }
    if (++k == text.size()) return false;
    switch (text[k].unicode()) {
      case '\\': out += u'\\'; break;
      case 'n': out += u'\n'; break;
      case 'r': out += u'\r'; break;
      case 't': out += u'\t'; break;
      case 's': out += u' '; break;
      default: return false;
    }
  }
  return true;
}

// Group and key names are ASCII letters and digits only. isLetterOrNumber alone would let in other
// scripts, and leaving out '/' keeps the "group/key" form unambiguous.
bool IsName(QStringView text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x80; });
}

// Every line that checks out is read; one that does not is left out, and
// only it: the keys of a file edited by hand survive a slip in one line.
// Keys under a heading that does not check out are left out with it, as
// they would otherwise land in the group above.
bool ReadPlain(QIODevice& device, QSettings::SettingsMap& map) {
  const QByteArray bytes = device.read(WorkbenchSettings::MaxFileBytes + 1);
  if (bytes.size() > WorkbenchSettings::MaxFileBytes) return false;
  const QString text = QString::fromUtf8(bytes);
  QString group;
  bool inGroup = true;
  QString value;
  for (QStringView line : QStringView(text).split(u'\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
    if (line.startsWith(u'[')) {
      const QStringView name = line.endsWith(u']') ? line.mid(1, line.size() - 2).trimmed() : QStringView();
      inGroup = IsName(name);
      if (inGroup) group = name.toString() + u'/';
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (!inGroup || equals < 0) continue;
    const QStringView key = line.left(equals).trimmed();
    if (!IsName(key) || !Unescape(line.mid(equals + 1).trimmed(), value)) continue;
    map.insert(group + key.toString(), value);
  }
  return true;
}

bool WritePlain(QIODevice& device, const QSettings::SettingsMap& map) {
  QByteArray text = "# seriove workbench\n";
  // Keys without a group first: a key after a heading belongs to it.
  QString group;
  for (int pass = 0; pass < 2; ++pass) {
    // The map is sorted by key, so the keys of one group, sharing the prefix up to '/', come
    // together and their heading is written once.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
      const qsizetype slash = it.key().indexOf(u'/');
      // The first pass takes the keys without a slash, the second those with one.
      if ((slash < 0) != (pass == 0)) continue;
      const QString keyGroup = slash < 0 ? QString() : it.key().left(slash);
      if (keyGroup != group) {
        group = keyGroup;
        text += '[' + group.toUtf8() + "]\n";
      }
      // For a key without a group `slash` is -1, so mid(0) gives the whole key. Escaping keeps
      // each value on one line, which ReadPlain depends on.
      text += it.key().mid(slash + 1).toUtf8() + '=' + Escaped(it.value().toString()).toUtf8() + '\n';
    }
  }
  // A failed write gives -1 and a short one fewer bytes; both count as failure.
  return device.write(text) == text.size();
}

// Registers the format once and hands out the same one afterwards. Qt has only a limited number of
// custom formats, and each registerFormat call takes another.
QSettings::Format PlainFormat() {
  static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("conf"), &ReadPlain, &WritePlain);
  return format;
}

bool IsSeriesName(const QString& name) {
  return std::any_of(SeriesNames.begin(), SeriesNames.end(), [&](std::string_view known) {
    return name == QLatin1String(known.data(), static_cast<qsizetype>(known.size()));
  });
}

// Why nothing can be written at `path`, found by trying what a save does:
// make the folder, make a new file in it (the new text is written to one
// and renamed over the old), open the old file for writing (QSettings asks
// that too), and write a page of text. Empty when all of it works.
QString WhyNotWritable(const QString& path) {
  const QFileInfo file(path);
  const QString folder = file.absolutePath();
  if (!QDir().mkpath(folder)) return QStringLiteral("the folder %1 cannot be made").arg(folder);
  QTemporaryFile probe(folder + QStringLiteral("/.workbench-XXXXXX"));
  if (!probe.open()) return QStringLiteral("the folder %1 cannot be written to (%2)").arg(folder, probe.errorString());
  if (file.exists()) {
    QFile old(path);
    if (!old.open(QIODevice::ReadWrite)) return QStringLiteral("%1 cannot be written to (%2)").arg(path, old.errorString());
  }
  // Qt's files say "Unknown error" when a write fails for want of room.
  const QByteArray page(4096, '\n');
  for (qsizetype done = 0; done < page.size();) {
    const ssize_t wrote = ::write(probe.handle(), page.constData() + done, static_cast<std::size_t>(page.size() - done));
    if (wrote <= 0) {
      const int error = wrote < 0 ? errno : ENOSPC;
      return QStringLiteral("%1 cannot be written (%2)").arg(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    done += wrote;
  }
  return {};
}

// A kept number of pixels, or `fallback` when the text is none.
int Pixels(const QString& text, int fallback) {
  bool isNumber = false;
  const qlonglong value = text.toLongLong(&isNumber);
  constexpr qlonglong Bound = 1 << 20;
  return isNumber ? static_cast<int>(qBound(-Bound, value, Bound)) : fallback;
}

// The key of one mode's voltage: dividerSupply, feedbackOutput, ...
QString VoltageKey(DividerMode mode, bool output) {
  return QStringLiteral("divider/") + WorkbenchSettings::ModeName(mode) +
         (output ? QStringLiteral("Output") : QStringLiteral("Supply"));
}

constexpr std::array<DividerMode, DividerChoices::ModeCount> Modes = {DividerMode::Divider, DividerMode::Feedback,
                                                                      DividerMode::Adjust};

}  // namespace

ModeVoltages FirstVoltages(DividerMode mode, char separator) {
  ModeVoltages voltages;
  switch (mode) {
    case DividerMode::Divider: voltages = {QStringLiteral("12"), QStringLiteral("3.3")}; break;
    case DividerMode::Feedback: voltages = {QStringLiteral("0.8"), QStringLiteral("5")}; break;
    case DividerMode::Adjust: voltages = {QStringLiteral("1.25"), QStringLiteral("5")}; break;
  }
  voltages.supply.replace(QLatin1Char('.'), QLatin1Char(separator));
  voltages.output.replace(QLatin1Char('.'), QLatin1Char(separator));
  return voltages;
}

bool DividerChoices::operator==(const DividerChoices& other) const {
  for (std::size_t k = 0; k < ModeCount; ++k) {
    if (k != static_cast<std::size_t>(mode) && modes[k] != other.modes[k]) return false;
  }
  return mode == other.mode && supply == other.supply && output == other.output && total == other.total &&
         legs == other.legs && stock == other.stock && stockFile == other.stockFile && rows == other.rows;
}

// The generic location does not contain the application's name, so the path stays the same
// whatever program loads the module.
QString WorkbenchSettings::FilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/seriove/workbench.conf");
}

// These names are both written and compared when reading, so changing one makes files that hold
// the old name fall back to the default.
QString WorkbenchSettings::JoinsName(JoinChoice joins) {
  switch (joins) {
    case JoinChoice::Parallel: return QStringLiteral("parallel");
    case JoinChoice::Any: return QStringLiteral("any");
    case JoinChoice::Single: return QStringLiteral("single");
    case JoinChoice::Series: break;
  }
  return QStringLiteral("series");
}

WorkbenchSettings::WorkbenchSettings() {
  // Typing changes the kept texts at every key; they are written once the
  // keys pause, not at each of them.
  pending.setSingleShot(true);
  pending.setInterval(WriteDelayMs);
  pending.callOnTimeout([this] { Save(); });
  const QString path = FilePath();
  const QFileInfo file(path);
  // A pipe or a device would block or never end; only a plain file, or
  // none yet, is for the workbench.
  if (file.exists() && !file.isFile()) return;
  settings = std::make_unique<QSettings>(path, PlainFormat());
  window = ReadWindow();
}

WorkbenchSettings::~WorkbenchSettings() {
  // What is left to write is written; there is no one left to tell.
  troubleChanged = nullptr;
  if (pending.isActive()) Sync();
}

// Gives an empty text for a missing key as well as for an empty value; a caller that must tell
// them apart has to ask `settings` itself, as Divider does.
QString WorkbenchSettings::Text(const QString& key) const {
  if (!settings) return {};
  const QVariant value = settings->value(key);
  return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString WorkbenchSettings::ModeName(DividerMode mode) {
  switch (mode) {
    case DividerMode::Feedback: return QStringLiteral("feedback");
    case DividerMode::Adjust: return QStringLiteral("adjust");
    case DividerMode::Divider: break;
  }
  return QStringLiteral("divider");
}

QString WorkbenchSettings::Page() const {
  const QString page = Text(QStringLiteral("page"));
  return page == DividerPage() ? page : ResistancePage();
}

void WorkbenchSettings::SetPage(const QString& page) {
  if (settings) Put(QStringLiteral("page"), page);
  Later();
}

ResistanceChoices WorkbenchSettings::Resistance() const {
  ResistanceChoices choices;
  const QString stock = Text(QStringLiteral("resistance/stock"));
  const QString stockFile = Text(QStringLiteral("resistance/stockFile"));
  if (stock == BuiltInStock() || IsSeriesName(stock)) {
    choices.stock = stock;
  } else if (stock == FileStock() && !stockFile.isEmpty()) {
    choices.stock = stock;
    choices.stockFile = stockFile;
  }
  const QString kind = Text(QStringLiteral("resistance/kind"));
  for (const JoinChoice joins : {JoinChoice::Series, JoinChoice::Parallel, JoinChoice::Any}) {
    if (kind == JoinsName(joins)) choices.joins = joins;
  }
  const QString unit = Text(QStringLiteral("resistance/unit"));
  for (std::size_t k = 0; k < UnitNames.size(); ++k) {
    if (unit == QLatin1String(UnitNames[k])) choices.unitIndex = static_cast<std::uint8_t>(k);
  }
  bool isNumber = false;
  const qlonglong rows = Text(QStringLiteral("resistance/rows")).toLongLong(&isNumber);
  if (isNumber) choices.rows = static_cast<int>(qBound(qlonglong{MinRows}, rows, qlonglong{MaxRows}));
  const QString value = Text(QStringLiteral("resistance/value"));
  if (value.size() <= MaxKeptText) choices.value = value;
  return choices;
}

void WorkbenchSettings::SetResistance(const ResistanceChoices& choices) {
  if (!settings) {
    Later();
    return;
  }
  Put(QStringLiteral("resistance/stock"), choices.stock);
  Put(QStringLiteral("resistance/stockFile"), choices.stockFile);
  Put(QStringLiteral("resistance/kind"), JoinsName(choices.joins));
  Put(QStringLiteral("resistance/unit"),
                     QLatin1String(UnitNames[std::min<std::size_t>(choices.unitIndex, UnitNames.size() - 1)]));
  Put(QStringLiteral("resistance/rows"), QString::number(choices.rows));
  // A megabyte pasted into the box would make a file that is not read.
  if (choices.value.size() <= MaxKeptText) Put(QStringLiteral("resistance/value"), choices.value);
  else Drop(QStringLiteral("resistance/value"));
  Later();
}

DividerChoices WorkbenchSettings::Divider(char separator) const {
  DividerChoices choices;
  const QString mode = Text(QStringLiteral("divider/mode"));
  for (const DividerMode known : Modes) {
    if (mode == ModeName(known)) choices.mode = known;
  }
  // Any text is something a user could type; only its length is not.
  const auto kept = [this](const QString& key, QString& text) {
    if (!settings || settings->value(key).typeId() != QMetaType::QString) return false;
    const QString value = Text(key);
    if (value.size() > MaxKeptText) return false;
    text = value;
    return true;
  };
  for (const DividerMode known : Modes) {
    ModeVoltages& voltages = choices.modes[static_cast<std::size_t>(known)];
    voltages = FirstVoltages(known, separator);
    // "supply" and "output" alone are the voltages of the mode kept with
    // them, as files from before each mode kept its own say.
    const bool shown = known == choices.mode;
    if (!kept(VoltageKey(known, false), voltages.supply) && shown) kept(QStringLiteral("divider/supply"), voltages.supply);
    if (!kept(VoltageKey(known, true), voltages.output) && shown) kept(QStringLiteral("divider/output"), voltages.output);
  }
  choices.supply = choices.modes[static_cast<std::size_t>(choices.mode)].supply;
  choices.output = choices.modes[static_cast<std::size_t>(choices.mode)].output;
  kept(QStringLiteral("divider/total"), choices.total);
  if (Text(QStringLiteral("divider/legs")) == JoinsName(JoinChoice::Any)) choices.legs = JoinChoice::Any;
  const QString stock = Text(QStringLiteral("divider/stock"));
  const QString stockFile = Text(QStringLiteral("divider/stockFile"));
  if (stock == BuiltInStock() || IsSeriesName(stock)) {
    choices.stock = stock;
  } else if (stock == FileStock() && !stockFile.isEmpty()) {
    choices.stock = stock;
    choices.stockFile = stockFile;
  }
  bool isNumber = false;
  const qlonglong rows = Text(QStringLiteral("divider/rows")).toLongLong(&isNumber);
  if (isNumber) choices.rows = static_cast<int>(qBound(qlonglong{MinRows}, rows, qlonglong{MaxRows}));
  return choices;
}

void WorkbenchSettings::SetDivider(const DividerChoices& choices) {
  if (!settings) {
    Later();
    return;
  }
  Put(QStringLiteral("divider/mode"), ModeName(choices.mode));
  // A text of a megabyte typed into a box would make the file one that is
  // not read at all; such a text is not kept, and its default comes back.
  const auto keep = [this](const QString& key, const QString& text) {
    if (text.size() <= MaxKeptText) Put(key, text);
    else Drop(key);
  };
  for (const DividerMode known : Modes) {
    const bool shown = known == choices.mode;
    const ModeVoltages& voltages = choices.modes[static_cast<std::size_t>(known)];
    keep(VoltageKey(known, false), shown ? choices.supply : voltages.supply);
    keep(VoltageKey(known, true), shown ? choices.output : voltages.output);
  }
  Drop(QStringLiteral("divider/supply"));
  Drop(QStringLiteral("divider/output"));
  keep(QStringLiteral("divider/total"), choices.total);
  Put(QStringLiteral("divider/legs"), JoinsName(choices.legs));
  Put(QStringLiteral("divider/stock"), choices.stock);
  Put(QStringLiteral("divider/stockFile"), choices.stockFile);
  Put(QStringLiteral("divider/rows"), QString::number(choices.rows));
  Later();
}

WindowPlace WorkbenchSettings::ReadWindow() const {
  WindowPlace place;
  place.x = Pixels(Text(QStringLiteral("window/x")), place.x);
  place.y = Pixels(Text(QStringLiteral("window/y")), place.y);
  place.width = Pixels(Text(QStringLiteral("window/width")), place.width);
  place.height = Pixels(Text(QStringLiteral("window/height")), place.height);
  place.maximized = Text(QStringLiteral("window/maximized")) == QLatin1String("true");
  return place;
}

void WorkbenchSettings::SetWindow(const WindowPlace& place) {
  if (place == window) return;
  window = place;
  if (!settings) {
    Later();
    return;
  }
  Put(QStringLiteral("window/x"), QString::number(place.x));
  Put(QStringLiteral("window/y"), QString::number(place.y));
  Put(QStringLiteral("window/width"), QString::number(place.width));
  Put(QStringLiteral("window/height"), QString::number(place.height));
  Put(QStringLiteral("window/maximized"),
                     place.maximized ? QStringLiteral("true") : QStringLiteral("false"));
  Later();
}

void WorkbenchSettings::Save() {
  QString why;
  if (!settings) {
    why = QStringLiteral("%1 is not a plain file").arg(FilePath());
  } else {
    for (auto it = staged.constBegin(); it != staged.constEnd(); ++it) {
      if (it.value()) settings->setValue(it.key(), *it.value());
      else settings->remove(it.key());
    }
    staged.clear();
    settings->sync();
    if (settings->status() != QSettings::NoError) {
      // QSettings keeps its first error for good: a new one, given every
      // key as this one has it, tells whether the file can be written now,
      // and carries on from here.
      auto fresh = std::make_unique<QSettings>(FilePath(), PlainFormat());
      for (const QString& key : fresh->allKeys()) {
        if (!settings->contains(key)) fresh->remove(key);
      }
      for (const QString& key : settings->allKeys()) fresh->setValue(key, settings->value(key));
      settings = std::move(fresh);
      settings->sync();
    }
    if (settings->status() != QSettings::NoError) {
      why = WhyNotWritable(FilePath());
      if (why.isEmpty()) why = QStringLiteral("%1 cannot be written").arg(FilePath());
    }
  }
  if (why == trouble) return;
  trouble = why;
  if (troubleChanged) troubleChanged(trouble);
}

void WorkbenchSettings::Put(const QString& key, const QString& value) { staged.insert(key, value); }

void WorkbenchSettings::Drop(const QString& key) { staged.insert(key, std::nullopt); }

void WorkbenchSettings::Later() { pending.start(); }

void WorkbenchSettings::Sync() {
  pending.stop();
  Save();
}

}  // namespace seriove
