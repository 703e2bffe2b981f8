// SPDX-License-Identifier: GPL-3.0-or-later
// The stored layout at the resolution the test runs at (SERIOVE_TEST_DPI):
// the window keeps its place and size, the controls follow the measured
// height of "0" in the window font.

#include <QFontInfo>

#include "window_fixture.h"

namespace seriove::testing {
namespace {

// Checks the window's geometry and fonts at the resolution this program is built for, then runs
// one search to show that the scaled window still works. Expected positions and sizes come from
// design numbers multiplied by the measured text height over 13, except for the window frame,
// which stays fixed. The QtEnvironment is registered during static initialisation, before the
// tests run, and GoogleTest owns and deletes it.
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// One suite name per resolution, so both programs' cases can sit in CTest.
#define SERIOVE_JOIN2(a, b) a##b
// The extra level lets SERIOVE_TEST_DPI expand before ## pastes it; joined directly, the suite
// would be named after the macro instead of its number.
#define SERIOVE_JOIN(a, b) SERIOVE_JOIN2(a, b)
#define LAYOUT_SUITE SERIOVE_JOIN(LayoutAt, SERIOVE_TEST_DPI)
class LAYOUT_SUITE : public WindowTest {};

// Adding half the denominator rounds to nearest, with halves going up, for values that are not
// negative: 11 at 144 dpi is (1584 + 48) / 96 = 17.
int MulDiv(int value, int numerator, int denominator) {
  return (value * numerator + denominator / 2) / denominator;
}

struct Stored {
  const char* name;
  QRect geometry;
  // When set, only the stored position is compared; the size must equal the control's own size
  // hint.
  bool sizesToText;
};

const Stored StoredControls[] = {
    {"LabelR1", {136, 120, 26, 13}, true},  {"LabelR2", {136, 144, 26, 13}, true},
    {"LabelChyba", {224, 136, 42, 13}, true}, {"LabelR", {16, 16, 17, 16}, true},
    {"EditR", {40, 16, 81, 21}, false},      {"BtnR1R2", {8, 128, 75, 25}, false},
    {"RGMeritko", {144, 0, 185, 105}, false}};

TEST_F(LAYOUT_SUITE, RunsAtTheResolutionUnderTest) {
  EXPECT_EQ(form->logicalDpiY(), SERIOVE_TEST_DPI);
}

TEST_F(LAYOUT_SUITE, WindowKeepsItsPlaceAndSizeAtAnyResolution) {
  EXPECT_EQ(form->frameGeometry(), QRect(192, 107, 546, 204));
}

TEST_F(LAYOUT_SUITE, FontsAreSansSerifAtTheDesignPixelSizesScaledToTheResolution) {
  const int windowPixels = MulDiv(11, SERIOVE_TEST_DPI, 96);
  EXPECT_EQ(form->font().pixelSize(), windowPixels);
  EXPECT_EQ(form->EditR->font().pixelSize(), windowPixels);
  EXPECT_EQ(QFontInfo(form->font()).styleHint(), QFont::SansSerif);
  const int measured = form->MeasuredTextHeight();
  EXPECT_EQ(measured, QFontMetrics(form->font()).height());
  // The 13s cancel, so this font's pixel size must equal the measured height itself.
  EXPECT_EQ(form->LabelR->font().pixelSize(), MulDiv(13, measured, 13));
  if (SERIOVE_TEST_DPI > 96) {
    EXPECT_GT(measured, 13);
  }
  EXPECT_FALSE(QFontInfo(form->font()).fixedPitch());
}

TEST_F(LAYOUT_SUITE, ControlsScaleByTheMeasuredTextHeightOverThirteen) {
  const int measured = form->MeasuredTextHeight();
  const auto scaled = [measured](int v) { return MulDiv(v, measured, 13); };
  for (const Stored& stored : StoredControls) {
    SCOPED_TRACE(stored.name);
    auto* control = form->findChild<QWidget*>(QLatin1String(stored.name));
    ASSERT_NE(control, nullptr);
    const QRect actual = control->geometry();
    EXPECT_EQ(actual.topLeft(), QPoint(scaled(stored.geometry.x()), scaled(stored.geometry.y())));
    if (stored.sizesToText) {
      EXPECT_EQ(actual.size(), control->sizeHint());
    } else if (control == form->EditR) {
      EXPECT_EQ(actual.width(), scaled(stored.geometry.width()));
      // At the design height of 13 this gives the stored 21.
      EXPECT_EQ(actual.height(), measured + 8) << "the edit box's height follows its font";
    } else {
      EXPECT_EQ(actual.size(), QSize(scaled(stored.geometry.width()), scaled(stored.geometry.height())));
    }
  }
}

TEST_F(LAYOUT_SUITE, UnitItemsShareTheGroupBelowItsCaption) {
  const int measured = QFontMetrics(form->RGMeritko->font()).height();
  const QSize group = form->RGMeritko->size();
  const int itemHeight = (group.height() - measured - 5) / 3;
  // Height that does not divide by three is split, half of it going above the first item. With
  // text 15 high in a group of 121, 101 pixels remain: items are 33 high, 2 are left over, and top
  // is 16 + 1 = 17.
  const int top = measured + 1 + ((group.height() - measured - 5) % 3) / 2;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(form->RGMeritko->Item(i)->geometry(),
              QRect(8, top + i * itemHeight, group.width() - 10, itemHeight))
        << i;
  }
  if (measured == 13) {
    // The design's own numbers.
    EXPECT_EQ(form->RGMeritko->Item(0)->geometry(), QRect(8, 14, 175, 29));
    EXPECT_EQ(form->RGMeritko->Item(1)->geometry(), QRect(8, 43, 175, 29));
    EXPECT_EQ(form->RGMeritko->Item(2)->geometry(), QRect(8, 72, 175, 29));
  }
}

TEST_F(LAYOUT_SUITE, ScaledWindowStillWorks) {
  Type("4.7");
  ClickUnit("kOhm");
  Press();
  EXPECT_EQ(form->LabelR1->text(), "R1 = 4600");
  EXPECT_EQ(form->LabelR1->size(), form->LabelR1->sizeHint());
}

}  // namespace
}  // namespace seriove::testing
