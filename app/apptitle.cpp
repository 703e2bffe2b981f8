#include "apptitle.h"

namespace seriove {

QString TitleFromFilePath(const QString& filePath, const QLocale& locale) {
  QString name = filePath.mid(filePath.lastIndexOf(QLatin1Char('/')) + 1);
  if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  // The first character may be a surrogate pair; it stays as it is.
  const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
  QString title = name.left(first) + locale.toLower(name.mid(first));
  constexpr qsizetype MaxTitle = 255;
  if (title.size() > MaxTitle) {
    title.truncate(title.at(MaxTitle - 1).isHighSurrogate() ? MaxTitle - 1 : MaxTitle);
  }
  return title;
}

}  // namespace seriove
