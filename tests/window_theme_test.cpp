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

#include "theme_fixture.h"
#include "window_fixture.h"

namespace seriove::testing {
namespace {

const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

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
