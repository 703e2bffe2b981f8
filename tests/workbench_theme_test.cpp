// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the workbench stays readable under each style and palette
// the classic window is tested with. The workbench takes the desktop's own
// palette (it is not silver), so each text is measured where it is drawn:
// labels, boxes, choosers, the button, the tabs, the table's headers and
// cells (one row selected), the notes and the picture, on both pages. Built twice: at the
// design's scale and with QT_SCALE_FACTOR=2.

#include <QHeaderView>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <tuple>

#include "theme_fixture.h"
#include "workbench_fixture.h"

#ifndef SERIOVE_TEST_SCALE
// The fallback for a build that defines no scale. The value is used twice and must be the same
// both times: it becomes QT_SCALE_FACTOR, and the grabbed image's pixel ratio is compared with it.
#define SERIOVE_TEST_SCALE 1
#endif

namespace seriove::testing {
namespace {

// Before the application object: Qt reads the scale once.
class ScaleEnvironment : public ::testing::Environment {
 public:
  // Setting the variable after the application object exists would change nothing, and the ratio
  // check in ExpectEveryTextReadable would then fail for a scale of 2.
  void SetUp() override { qputenv("QT_SCALE_FACTOR", QByteArray::number(SERIOVE_TEST_SCALE)); }
};
// GoogleTest sets global environments up in the order they were added, and these two are added
// from top to bottom, so the scale is in place before QtEnvironment's SetUp runs. Swapping the
// lines breaks that. GoogleTest owns both objects and deletes them.
const auto* const scaleEnvironment = ::testing::AddGlobalTestEnvironment(new ScaleEnvironment);
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Each test puts one page into a state, then calls ExpectEveryTextReadable, which grabs the window
// and measures each box that TextBoxes finds on the page shown. Style and palette come from the
// test's parameter.
class WorkbenchThemeTest : public WorkbenchTest, public ::testing::WithParamInterface<StyleAndTheme> {
 protected:
  void SetUp() override {
    // Taken before anything can fail, because TearDown runs and restores it even when an assertion
    // ends SetUp early.
    saved = QApplication::palette();
    const auto [styleName, theme] = GetParam();
    // The factory returns null for a style this machine lacks. The test then fails by name instead
    // of passing under some other style.
    QStyle* style = QStyleFactory::create(QString::fromLatin1(styleName));
    ASSERT_NE(style, nullptr) << "style " << styleName << " is not installed";
    // The application takes ownership of the style here, so it is not deleted; the pointer stays
    // good for standardPalette() below.
    QApplication::setStyle(style);
    switch (theme) {
      case Theme::Default: QApplication::setPalette(style->standardPalette()); break;
      case Theme::Dark: QApplication::setPalette(DarkPalette()); break;
      case Theme::HighContrast: QApplication::setPalette(HighContrastPalette()); break;
    }
    // Called last, so whatever the base fixture sets up starts under the chosen style and palette.
    WorkbenchTest::SetUp();
  }
  // The reverse of SetUp: the base fixture ends first, then the palette it ran under is replaced.
  void TearDown() override {
    WorkbenchTest::TearDown();
    QApplication::setPalette(saved);
  }

  // The fields of the page shown.
  struct PageParts {
    // Held as a plain widget so that both page types fit; its labels are found by searching its
    // children. None of these pointers owns anything.
    QWidget* page;
    std::vector<QLineEdit*> edits;
    std::vector<QComboBox*> choosers;
    QSpinBox* rows;
    QPushButton* button;
    AnswerTable* table;
    CircuitPicture* picture;
  };
  // Reads the current tab each time, so the same measuring code serves both pages. Any current
  // widget other than the divider counts as the single value page.
  [[nodiscard]] PageParts Parts() const {
    if (window->Pages->currentWidget() == divider) {
      return {divider,
              {divider->SupplyEdit, divider->OutputEdit, divider->TotalEdit},
              {divider->ModeChooser, divider->LegsChooser, divider->StockChooser},
              divider->RowsBox,
              divider->ChooseFileButton,
              divider->Table,
              divider->Picture};
    }
    return {page,          {page->ValueEdit}, {page->UnitChooser, page->StockChooser, page->KindChooser},
            page->RowsBox, page->ChooseFileButton, page->Table, page->Picture};
  }

  // Where each text is drawn, in the window's logical pixels.
  [[nodiscard]] std::vector<std::pair<std::string, QRect>> TextBoxes() const {
    std::vector<std::pair<std::string, QRect>> boxes;
    // Takes a box in the widget's own coordinates and stores it in the window's, since the whole
    // window is what gets grabbed. Hidden widgets and empty boxes are dropped here, so callers
    // need not check for a note that is not showing.
    const auto add = [&](const QWidget* widget, const QRect& box, const std::string& what) {
      if (!widget->isVisible() || box.isEmpty()) return;
      boxes.emplace_back(what, QRect(widget->mapTo(window.get(), box.topLeft()), box.size()));
    };
    const PageParts parts = Parts();
    for (const QLabel* label : parts.page->findChildren<QLabel*>()) {
      if (!label->text().isEmpty() && label->size() != QSize(0, 0)) {
        // The first 20 characters are enough to tell in a failure message which label it was.
        add(label, label->contentsRect(), "label " + label->text().left(20).toStdString());
      }
    }
    for (const QLineEdit* edit : parts.edits) {
      // Three pixels less on each side keep the box's frame out of the measurement, where its
      // colour could pass for text.
      if (!edit->text().isEmpty()) add(edit, edit->rect().adjusted(3, 3, -3, -3), edit->objectName().toStdString());
    }
    for (const QComboBox* chooser : parts.choosers) {
      // The style is asked where it draws the text, because that differs from style to style. The
      // edit field leaves out the arrow, which would otherwise be measured along with the words.
      QStyleOptionComboBox option;
      option.initFrom(chooser);
      option.currentText = chooser->currentText();
      add(chooser, chooser->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, chooser),
          chooser->objectName().toStdString());
    }
    QStyleOptionSpinBox spin;
    spin.initFrom(parts.rows);
    add(parts.rows,
        parts.rows->style()->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField, parts.rows),
        "RowsBox");
    if (parts.button != nullptr) {
      QStyleOptionButton button;
      button.initFrom(parts.button);
      button.text = parts.button->text();
      add(parts.button, parts.button->style()->subElementRect(QStyle::SE_PushButtonContents, &button, parts.button),
          "ChooseFileButton");
    }
    const QTabBar* tabs = window->Pages->tabBar();
    for (int tab = 0; tab < tabs->count(); ++tab) {
      // The inset keeps the tab's edges out, as with the edit boxes.
      add(tabs, tabs->tabRect(tab).adjusted(4, 4, -4, -4), "tab " + std::to_string(tab));
    }
    const QHeaderView* header = parts.table->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
      // The viewport position follows sideways scrolling. A section at 0 that is 80 wide in a
      // header 24 high gives a box at (2, 2) of 76 by 20, clear of the dividing lines.
      add(header, QRect(header->sectionViewportPosition(column) + 2, 2, header->sectionSize(column) - 4, header->height() - 4),
          "header " + std::to_string(column));
    }
    const QAbstractItemModel* model = parts.table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex index = model->index(row, column);
        const QRect cell = parts.table->visualRect(index).adjusted(1, 1, -1, -1);
        // Only cells wholly inside the viewport count: a cell cut off by scrolling would have its
        // box reach over other widgets. The box is mapped from the viewport, not the table,
        // because visualRect answers in viewport coordinates.
        if (index.data().toString().isEmpty() || !parts.table->viewport()->rect().contains(cell)) continue;
        add(parts.table->viewport(), cell, "cell " + std::to_string(row) + "," + std::to_string(column));
      }
    }
    if (!parts.picture->IsEmpty()) add(parts.picture, parts.picture->rect(), "picture");
    return boxes;
  }

  void ExpectEveryTextReadable() {
    // Lets pending layout and style changes finish, so the picture and the boxes measured after it
    // agree.
    QApplication::processEvents();
    const QImage image = window->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // Stops at once if the scale was not applied. An assertion here leaves only this helper, not
    // the test that called it.
    ASSERT_EQ(ratio, SERIOVE_TEST_SCALE);
    const auto boxes = TextBoxes();
    // Guards against a pass that measured next to nothing.
    ASSERT_GT(boxes.size(), 10u);
    for (const auto& [name, box] : boxes) {
      // From logical to image pixels: at ratio 2 a box at (10, 20) of 100 by 16 becomes one at
      // (20, 40) of 200 by 32.
      const QRect pixels(QPoint(qRound(box.x() * ratio), qRound(box.y() * ratio)),
                         QSize(qRound(box.width() * ratio), qRound(box.height() * ratio)));
      const Measured measured = MeasureText(image, pixels);
      // An expectation, not an assertion, so one run lists each text that falls short, with its
      // two colours in hex.
      EXPECT_GE(measured.ratio, 4.5) << name << ": text " << std::hex << measured.text << " on "
                                     << measured.background;
    }
  }

  QPalette saved;
};

TEST_P(WorkbenchThemeTest, EveryTextOfTheAnswersStandsOutAtLeastFourAndAHalfToOne) {
  ChooseKind(JoinChoice::Any);
  Type(QStringLiteral("1000"));
  // Row 2 is clicked next and must exist; the further rows give unselected text to measure beside
  // the selected one.
  ASSERT_GT(RowCount(), 3);
  // One row selected, as a user picks one: its text is drawn on the highlight.
  QTest::mouseClick(page->Table->viewport(), Qt::LeftButton, {},
                    page->Table->visualRect(page->Table->model()->index(2, 1)).center());
  // The table without the focus, where some themes dim a view's text.
  page->ValueEdit->setFocus(Qt::MouseFocusReason);
  ExpectEveryTextReadable();
  // Measured again because a view may draw its selected row in other colours when it has the
  // focus.
  page->Table->setFocus(Qt::TabFocusReason);
  ExpectEveryTextReadable();
}

TEST_P(WorkbenchThemeTest, EveryNoteStandsOutAtLeastFourAndAHalfToOne) {
  QTemporaryDir files;
  const QString path = files.filePath(QStringLiteral("bad.txt"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The second line is no value, so choosing this file brings up the stock note. The file is
  // closed first so that its text is on disk when it is read.
  file.write("100\nabc\n");
  file.close();
  Type(QStringLiteral("abc"));
  ASSERT_TRUE(page->ValueMessage->isVisible());
  ExpectEveryTextReadable();
  page->ChooseStockFile(path);
  ASSERT_TRUE(page->StockNote->isVisible());
  ExpectEveryTextReadable();
}

TEST_P(WorkbenchThemeTest, EveryTextOfTheDividerPageStandsOutAtLeastFourAndAHalfToOne) {
  OpenDividerPage();
  ChooseMode(DividerMode::Feedback);
  TypeInto(divider->SupplyEdit, QStringLiteral("0.8"));
  ChooseLegs(JoinChoice::Any);
  ASSERT_GT(divider->Table->model()->rowCount(), 3);
  QTest::mouseClick(divider->Table->viewport(), Qt::LeftButton, {},
                    divider->Table->visualRect(divider->Table->model()->index(2, 1)).center());
  divider->OutputEdit->setFocus(Qt::MouseFocusReason);
  ExpectEveryTextReadable();
  divider->Table->setFocus(Qt::TabFocusReason);
  ExpectEveryTextReadable();
  // A word in place of a number brings up the total's message, which the two measurements above
  // did not include.
  TypeInto(divider->TotalEdit, QStringLiteral("ten"));
  ASSERT_TRUE(divider->TotalMessage->isVisible());
  ExpectEveryTextReadable();
}

// Combine runs each style with each of the three palettes. GoogleTest allows only letters, digits
// and underscores in a parameter's name, so the hyphens of style names are taken out.
INSTANTIATE_TEST_SUITE_P(
    StylesAndPalettes, WorkbenchThemeTest,
    ::testing::Combine(::testing::ValuesIn(Styles),
                       ::testing::Values(Theme::Default, Theme::Dark, Theme::HighContrast)),
    [](const ::testing::TestParamInfo<StyleAndTheme>& info) {
      std::string name = std::string(std::get<0>(info.param)) + ThemeName(std::get<1>(info.param));
      std::erase(name, '-');
      return name;
    });

}  // namespace
}  // namespace seriove::testing
