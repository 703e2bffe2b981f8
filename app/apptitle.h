// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

namespace seriove {

// The application title from the executable's full file name: the part after
// the last '/', cut before its first '.', everything after the first
// character lower-cased by the locale's rules. At most 255 characters.
[[nodiscard]] QString TitleFromFilePath(const QString& filePath, const QLocale& locale);

}  // namespace seriove
