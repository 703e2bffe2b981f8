// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the window stays readable whatever colours and style the
// desktop's theme gives: the window fixes its silver background, so it must
// fix the colour of the text on it too, in every role a style may draw the
// unit group with; the edit box and the button follow the theme.

#include <QImage>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <tuple>
#include <algorithm>
#include <cmath>
#include <map>

#include "window_fixture.h"

namespace seriove::testing {
namespace {

const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Relative luminance and contrast ratio as WCAG 2 defines them.
double Luminance(QRgb colour) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

double Contrast(QRgb a, QRgb b) {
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

Measured MeasureText(const QImage& image, const QRect& box) {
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

QPalette DarkPalette() {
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

QPalette HighContrastPalette() {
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

const char* ThemeName(Theme theme) {
  return theme == Theme::Default ? "Default" : theme == Theme::Dark ? "Dark" : "HighContrast";
}

// Qt's two built-in styles, and adwaita-qt6's dark style, which draws the
// radio captions with Text and ButtonText and its marks with Highlight.
constexpr std::array<const char*, 3> Styles = {"Fusion", "Windows", "Adwaita-Dark"};

using StyleAndTheme = std::tuple<const char*, Theme>;

void PrintTo(const StyleAndTheme& param, std::ostream* out) {
  *out << std::get<0>(param) << ", " << ThemeName(std::get<1>(param));
}

class ThemeTest : public WindowTest, public ::testing::WithParamInterface<StyleAndTheme> {
 protected:
  void SetUp() override {
    saved = QApplication::palette();
    const auto [styleName, theme] = GetParam();
    QStyle* style = QStyleFactory::create(QString::fromLatin1(styleName));
    ASSERT_NE(style, nullptr) << "style " << styleName << " is not installed";
    QApplication::setStyle(style);
    switch (theme) {
      case Theme::Default: QApplication::setPalette(style->standardPalette()); break;
      case Theme::Dark: QApplication::setPalette(DarkPalette()); break;
      case Theme::HighContrast: QApplication::setPalette(HighContrastPalette()); break;
    }
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    QApplication::setPalette(saved);
  }

  // Where each text of the window is drawn, in the window's coordinates.
  [[nodiscard]] std::vector<std::pair<std::string, QRect>> TextBoxes() const {
    std::vector<std::pair<std::string, QRect>> boxes;
    const auto add = [&](const QWidget* widget, const QRect& box) {
      boxes.emplace_back(widget->objectName().toStdString(), QRect(widget->mapTo(form.get(), box.topLeft()), box.size()));
    };
    for (const QLabel* label : {form->LabelR1, form->LabelR2, form->LabelChyba, form->LabelR}) {
      add(label, label->rect());
    }
    const QFontMetrics metrics(form->RGMeritko->font());
    add(form->RGMeritko, QRect(8, 0, metrics.horizontalAdvance(form->RGMeritko->title()) + 2, metrics.height()));
    for (int i = 0; i < form->RGMeritko->ItemCount(); ++i) {
      QRadioButton* item = form->RGMeritko->Item(i);
      QStyleOptionButton option;
      option.initFrom(item);
      option.text = item->text();
      add(item, item->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, item)
                    .intersected(item->rect()));
    }
    QStyleOptionButton button;
    button.initFrom(form->BtnR1R2);
    button.text = form->BtnR1R2->text();
    add(form->BtnR1R2, form->BtnR1R2->style()->subElementRect(QStyle::SE_PushButtonContents, &button, form->BtnR1R2));
    add(form->EditR, form->EditR->rect().adjusted(3, 3, -3, -3));
    return boxes;
  }

  QPalette saved;
};

TEST_P(ThemeTest, EveryTextStandsOutAtLeastFourAndAHalfToOne) {
  Type("4.7");
  ClickUnit("kOhm");
  Press();
  form->EditR->deselect();
  QApplication::processEvents();
  EXPECT_EQ(form->palette().color(QPalette::Window), QColor(192, 192, 192)) << "the silver stays";
  const QImage image = form->grab().toImage();
  for (const auto& [name, box] : TextBoxes()) {
    const Measured measured = MeasureText(image, box);
    EXPECT_GE(measured.ratio, 4.5) << name << ": text " << std::hex << measured.text << " on " << measured.background;
  }
}

TEST_P(ThemeTest, TheCheckedMarkStandsOutAtLeastFourAndAHalfToOne) {
  // The mark is what changes when an item is checked: the same indicator,
  // drawn checked in "kOhm" and unchecked in "Ohm", compared pixel by pixel.
  ClickUnit("kOhm");
  form->EditR->setFocus(Qt::OtherFocusReason);
  // Some styles fade the mark in and the hover out; the user sees the end.
  QTest::qWait(600);
  QRadioButton* checked = Unit("kOhm");
  QRadioButton* unchecked = Unit("Ohm");
  ASSERT_TRUE(checked->isChecked());
  QStyleOptionButton option;
  option.initFrom(checked);
  const QRect indicator = checked->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, checked);
  ASSERT_FALSE(indicator.isEmpty());
  const QImage on = checked->grab().toImage();
  const QImage off = unchecked->grab().toImage();
  double strongest = 1.0;
  for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
    for (int x = indicator.left(); x <= indicator.right(); ++x) {
      strongest = std::max(strongest, Contrast(on.pixel(x, y), off.pixel(x, y)));
    }
  }
  EXPECT_GE(strongest, 4.5) << "indicator " << indicator.x() << "," << indicator.y() << " "
                            << indicator.width() << "x" << indicator.height();
}

INSTANTIATE_TEST_SUITE_P(
    StylesAndPalettes, ThemeTest,
    ::testing::Combine(::testing::ValuesIn(Styles),
                       ::testing::Values(Theme::Default, Theme::Dark, Theme::HighContrast)),
    [](const ::testing::TestParamInfo<StyleAndTheme>& info) {
      std::string name = std::string(std::get<0>(info.param)) + ThemeName(std::get<1>(info.param));
      std::erase(name, '-');
      return name;
    });

}  // namespace
}  // namespace seriove::testing
