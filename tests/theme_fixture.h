// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the theme tests measure text: the contrast of what is drawn, under
// the styles and palettes a desktop may hand a window.

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <tuple>

namespace seriove::testing {

// Relative luminance and contrast ratio as WCAG 2 defines them.
inline double Luminance(QRgb colour) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

inline double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text as drawn: the background is the commonest colour
// in the text's box, the text its pixel that stands out most (the middle of
// a stem, which antialiasing leaves at the full text colour).
struct Measured {
  double ratio = 1.0;
  QRgb background = 0;
  QRgb text = 0;
};

inline Measured MeasureText(const QImage& image, const QRect& box) {
  std::map<QRgb, int> counts;
  const QRect inside = box.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  }
  Measured measured;
  if (counts.empty()) return measured;
  measured.background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
          ->first;
  measured.text = measured.background;
  for (const auto& [colour, count] : counts) {
    if (Contrast(colour, measured.background) > measured.ratio) {
      measured.ratio = Contrast(colour, measured.background);
      measured.text = colour;
    }
  }
  return measured;
}

inline QPalette DarkPalette() {
  // As a dark desktop theme hands it to Qt: light text on dark surfaces.
  QPalette palette(QColor(53, 53, 53));
  palette.setColor(QPalette::WindowText, QColor(238, 238, 236));
  palette.setColor(QPalette::Base, QColor(45, 45, 45));
  palette.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
  palette.setColor(QPalette::Text, QColor(238, 238, 236));
  palette.setColor(QPalette::Button, QColor(60, 60, 60));
  palette.setColor(QPalette::ButtonText, QColor(238, 238, 236));
  palette.setColor(QPalette::Highlight, QColor(21, 83, 158));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  return palette;
}

inline QPalette HighContrastPalette() {
  // White and yellow on black, as high-contrast themes draw.
  QPalette palette(Qt::black);
  palette.setColor(QPalette::WindowText, Qt::white);
  palette.setColor(QPalette::Base, Qt::black);
  palette.setColor(QPalette::Text, Qt::yellow);
  palette.setColor(QPalette::Button, Qt::black);
  palette.setColor(QPalette::ButtonText, Qt::white);
  palette.setColor(QPalette::Light, Qt::white);
  palette.setColor(QPalette::Dark, Qt::white);
  palette.setColor(QPalette::Highlight, Qt::cyan);
  palette.setColor(QPalette::HighlightedText, Qt::black);
  return palette;
}

enum class Theme { Default, Dark, HighContrast };

inline const char* ThemeName(Theme theme) {
  return theme == Theme::Default ? "Default" : theme == Theme::Dark ? "Dark" : "HighContrast";
}

// Qt's two built-in styles, and adwaita-qt6's dark style, which draws the
// radio captions with Text and ButtonText and its marks with Highlight.
inline constexpr std::array<const char*, 3> Styles = {"Fusion", "Windows", "Adwaita-Dark"};

using StyleAndTheme = std::tuple<const char*, Theme>;

inline void PrintTo(const StyleAndTheme& param, std::ostream* out) {
  *out << std::get<0>(param) << ", " << ThemeName(std::get<1>(param));
}

}  // namespace seriove::testing
