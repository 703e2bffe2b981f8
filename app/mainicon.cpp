// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainicon.h"

#include <QPixmap>

// The hand-drawn XPM files are C source, so they are compiled in as they
// are: one drawing serves both the window and the icon theme's PNGs. Read
// from arrays, they bypass QImageReader, which would otherwise load every
// image-format plugin to find the one that reads a file.
#include "mainicon-16.xpm"
#include "mainicon-32.xpm"
#include "mainicon-48.xpm"

namespace seriove {

QImage MainIconImage(int size) {
  switch (size) {
    case 16: return QImage(mainicon_16);
    case 32: return QImage(mainicon_32);
    case 48: return QImage(mainicon_48);
    default: return {};
  }
}

QIcon MainIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48}) icon.addPixmap(QPixmap::fromImage(MainIconImage(size)));
  return icon;
}

}  // namespace seriove
