// SPDX-License-Identifier: GPL-3.0-or-later
#include "apptitle.h"

#include <algorithm>

namespace seriove {

QString TitleFromFilePath(const QString& filePath, const QLocale& locale) {
  QString name = filePath.mid(filePath.lastIndexOf(QLatin1Char('/')) + 1);
  if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  // The first character may be a surrogate pair; it stays as it is.
  const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
  QString rest = name.mid(first);
  // Lower-casing by the locale loads ICU's case tables, some 200 KiB at every
  // start; a rest of ASCII without capitals (the installed name "seriove")
  // stays as it is in every locale, so it skips them.
  const bool unchanged = std::all_of(rest.cbegin(), rest.cend(), [](QChar c) {
    return c.unicode() < 0x80 && !(c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
  });
  QString title = name.left(first) + (unchanged ? rest : locale.toLower(rest));
  constexpr qsizetype MaxTitle = 255;
  if (title.size() > MaxTitle) {
    title.truncate(title.at(MaxTitle - 1).isHighSurrogate() ? MaxTitle - 1 : MaxTitle);
  }
  return title;
}

}  // namespace seriove
