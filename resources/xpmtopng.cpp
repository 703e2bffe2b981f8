// SPDX-License-Identifier: GPL-3.0-or-later
// Turns one of the hand-drawn XPM icons into the PNG that the icon theme
// wants, and refuses a drawing of the wrong size rather than install it.
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: seriove_xpmtopng ICON.xpm ICON.png SIZE\n", stderr);
    return 2;
  }
  const QString from = QString::fromLocal8Bit(argv[1]);
  const QString to = QString::fromLocal8Bit(argv[2]);
  const int size = std::atoi(argv[3]);

  QImage image;
  if (!image.load(from, "XPM")) {
    std::fprintf(stderr, "seriove_xpmtopng: cannot read %s as XPM\n", argv[1]);
    return 1;
  }
  if (image.width() != size || image.height() != size) {
    std::fprintf(stderr, "seriove_xpmtopng: %s is %dx%d, not %dx%d\n", argv[1], image.width(), image.height(),
                 size, size);
    return 1;
  }
  if (!image.save(to, "PNG")) {
    std::fprintf(stderr, "seriove_xpmtopng: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
