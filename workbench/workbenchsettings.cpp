// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbenchsettings.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSettings>
#include <QStandardPaths>
#include <QtGlobal>
#include <algorithm>
#include <utility>

#include "eseries.h"
#include "target.h"

namespace seriove {
namespace {

// Qt's own INI reader turns values that start with "@Variant(" (also when
// spelt with escapes) into typed values through QDataStream, so a hostile
// file could make it allocate whatever a count in it says. The workbench
// keeps only texts, so its file is read and written as plain lines:
//   key=value  under  [group]  headings; '#' starts a comment line.
// A value escapes backslash, newline, carriage return and tab.
QString Escaped(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      default: out += c; break;
    }
  }
  return out;
}

// The inverse of Escaped. It fails on an escape Escaped never writes and on a backslash with
// nothing after it; `out` then holds only the part before the failure and must not be used.
bool Unescape(QStringView text, QString& out) {
  out.clear();
  for (qsizetype k = 0; k < text.size(); ++k) {
    if (text[k] != u'\\') {
      out += text[k];
      continue;
    }
    // Steps onto the character after the backslash, so the loop's own step then skips both. The
    // end check keeps text[k] within the text when a value ends in a single backslash.
    if (++k == text.size()) return false;
    switch (text[k].unicode()) {
      case '\\': out += u'\\'; break;
      case 'n': out += u'\n'; break;
      case 'r': out += u'\r'; break;
      case 't': out += u'\t'; break;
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

// Fills `map` with "group/key" names and text values. One malformed line refuses the whole file,
// not just that line.
bool ReadPlain(QIODevice& device, QSettings::SettingsMap& map) {
  // Asks for one byte more than the limit, so an oversized file shows without being read whole:
  // 65536 bytes pass, 65537 are refused.
  const QByteArray bytes = device.read(WorkbenchSettings::MaxFileBytes + 1);
  if (bytes.size() > WorkbenchSettings::MaxFileBytes) return false;
  const QString text = QString::fromUtf8(bytes);
  QString group;
  QString value;
  for (QStringView line : QStringView(text).split(u'\n')) {
    // Accepts CRLF line ends. No value loses anything by it, as Escaped writes a carriage return
    // within a value as a backslash and 'r'.
    if (line.endsWith(u'\r')) line.chop(1);
    // Only blank lines may hold stray spaces. An indented '#' or '[' is not recognised here and
    // goes on to the key test, where the leading space makes the name invalid.
    if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      // A lone "[" fails the endsWith test before mid could get a negative length, and "[]" fails
      // because IsName refuses an empty name.
      if (!line.endsWith(u']') || !IsName(line.mid(1, line.size() - 2))) return false;
      group = line.mid(1, line.size() - 2).toString() + u'/';
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    // The first '=' ends the key, so "stock=a=b" gives the value "a=b". Nothing is trimmed: a
    // space before '=' spoils the name, one after it belongs to the value.
    if (equals < 0 || !IsName(line.left(equals)) || !Unescape(line.mid(equals + 1), value)) return false;
    // `group` already ends in '/', so rows=10 under [resistance] becomes "resistance/rows". A key
    // given twice keeps its last value.
    map.insert(group + line.left(equals).toString(), value);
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

}  // namespace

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
  const QString path = FilePath();
  const QFileInfo file(path);
  // A pipe or a device would block or never end; only a plain file, or
  // none yet, is for the workbench.
  if (file.exists() && !file.isFile()) return;
  // `settings` stays null after the early return above. Every method that uses it has to allow for
  // that: reading then gives defaults and setting does nothing.
  settings = std::make_unique<QSettings>(path, PlainFormat());
}

// Defined here because deleting a QSettings needs its full type, which the header only declares.
WorkbenchSettings::~WorkbenchSettings() = default;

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
  if (settings) settings->setValue(QStringLiteral("page"), page);
}

ResistanceChoices WorkbenchSettings::Resistance() const {
  ResistanceChoices choices;
  const QString stock = Text(QStringLiteral("resistance/stock"));
  const QString stockFile = Text(QStringLiteral("resistance/stockFile"));
  // "file" counts only together with a path. Without one, or with an unknown name, both fields
  // keep their defaults, so a file choice never comes back without its file.
  if (stock == BuiltInStock() || IsSeriesName(stock)) {
    choices.stock = stock;
  } else if (stock == FileStock() && !stockFile.isEmpty()) {
    choices.stock = stock;
    choices.stockFile = stockFile;
  }
  const QString kind = Text(QStringLiteral("resistance/kind"));
  // Single is not among the kinds tried, so "single" in the file leaves the default, Series.
  for (const JoinChoice joins : {JoinChoice::Series, JoinChoice::Parallel, JoinChoice::Any}) {
    if (kind == JoinsName(joins)) choices.joins = joins;
  }
  const QString unit = Text(QStringLiteral("resistance/unit"));
  for (std::size_t k = 0; k < UnitNames.size(); ++k) {
    if (unit == QLatin1String(UnitNames[k])) choices.unitIndex = static_cast<std::uint8_t>(k);
  }
  bool isNumber = false;
  // Clamped while still 64 bits wide, so a huge count cannot wrap in the cast to int: "5000000000"
  // gives 100 and "-3" gives 1. Text that is no number, or too large even for 64 bits, leaves the
  // default 10.
  const qlonglong rows = Text(QStringLiteral("resistance/rows")).toLongLong(&isNumber);
  if (isNumber) choices.rows = static_cast<int>(qBound(qlonglong{MinRows}, rows, qlonglong{MaxRows}));
  return choices;
}

void WorkbenchSettings::SetResistance(const ResistanceChoices& choices) {
  if (!settings) return;
  settings->setValue(QStringLiteral("resistance/stock"), choices.stock);
  settings->setValue(QStringLiteral("resistance/stockFile"), choices.stockFile);
  settings->setValue(QStringLiteral("resistance/kind"), JoinsName(choices.joins));
  settings->setValue(QStringLiteral("resistance/unit"),
                     QLatin1String(UnitNames[std::min<std::size_t>(choices.unitIndex, UnitNames.size() - 1)]));
  settings->setValue(QStringLiteral("resistance/rows"), QString::number(choices.rows));
}

DividerChoices WorkbenchSettings::Divider(char separator) const {
  DividerChoices choices;
  // Changes only the default, "3.3" to "3,3" for a comma. It comes before the kept texts are read,
  // so those return exactly as typed.
  choices.output.replace(QLatin1Char('.'), QLatin1Char(separator));
  const QString mode = Text(QStringLiteral("divider/mode"));
  for (const DividerMode known : {DividerMode::Divider, DividerMode::Feedback, DividerMode::Adjust}) {
    if (mode == ModeName(known)) choices.mode = known;
  }
  // Any text is something a user could type; only its length is not.
  for (const auto& [key, text] : {std::pair{QStringLiteral("divider/supply"), &choices.supply},
                                  std::pair{QStringLiteral("divider/output"), &choices.output},
                                  std::pair{QStringLiteral("divider/total"), &choices.total}}) {
    // Tells a missing key from an empty text: a box the user left empty comes back empty, while a
    // missing key keeps its default.
    if (!settings || settings->value(key).typeId() != QMetaType::QString) continue;
    const QString kept = Text(key);
    if (kept.size() <= MaxKeptText) *text = kept;
  }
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
  if (!settings) return;
  settings->setValue(QStringLiteral("divider/mode"), ModeName(choices.mode));
  // A text of a megabyte typed into a box would make the file one that is
  // not read at all; such a text is not kept, and its default comes back.
  for (const auto& [key, text] : {std::pair{QStringLiteral("divider/supply"), &choices.supply},
                                  std::pair{QStringLiteral("divider/output"), &choices.output},
                                  std::pair{QStringLiteral("divider/total"), &choices.total}}) {
    // Without the removal, the shorter text kept earlier would come back at the next start in
    // place of the default.
    if (text->size() <= MaxKeptText) settings->setValue(key, *text);
    else settings->remove(key);
  }
  settings->setValue(QStringLiteral("divider/legs"), JoinsName(choices.legs));
  settings->setValue(QStringLiteral("divider/stock"), choices.stock);
  settings->setValue(QStringLiteral("divider/stockFile"), choices.stockFile);
  settings->setValue(QStringLiteral("divider/rows"), QString::number(choices.rows));
}

void WorkbenchSettings::Sync() {
  if (settings) settings->sync();
}

}  // namespace seriove
