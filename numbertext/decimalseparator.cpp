// SPDX-License-Identifier: GPL-3.0-or-later
#include "decimalseparator.h"

#include <langinfo.h>
#include <locale.h>

namespace seriove {

char ReadDecimalSeparator() {
  // A locale object of its own: the process's current locale is whatever Qt
  // or a test left behind, and must not be changed from here.
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (numeric == static_cast<locale_t>(nullptr)) return '.';
  char separator = '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
  // Only a one-byte separator can be typed and matched byte by byte; an empty
  // or multibyte one (U+066B in ps_AF, for example) falls back to '.'.
  if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') separator = radix[0];
  freelocale(numeric);
  return separator;
}

}  // namespace seriove
