// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench from the keyboard and for a screen reader, offscreen: what
// each key does (Tab round a page, the keys that switch pages from every
// control), what readers read of the lists and the pages, where the file
// dialog starts, and a message wrapped in a window that keeps its width.

#include <QDir>
#include <QFileDialog>
#include <QStackedWidget>
#include <QTabBar>

#include "workbench_fixture.h"

namespace seriove::testing {
namespace {

// Drives the workbench's two pages with focus changes and key events, and compares what the
// controls show with what Qt's accessibility interfaces report. The fixture opens a fresh window
// for each test and points page and divider at the two pages inside window->Pages, so a test
// switches pages there before it works on a control of the page behind. Settings and the home
// folder live in temporary folders where a test needs them. GoogleTest takes ownership of the
// QtEnvironment registered here and sets it up before the first test runs.
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// What readers are told of the focus moving is sent by Qt only where a
// platform bridge listens (window_bus_test hears it); what they read is
// here.

TEST_F(WorkbenchTest, AListsDescriptionIsItsChoiceHoweverItChanges) {
  const QList<QComboBox*> lists = window->findChildren<QComboBox*>();
  ASSERT_GE(lists.size(), 6);
  for (QComboBox* list : lists) {
    SCOPED_TRACE(list->objectName().toStdString());
    // Choose sends real keys to a focused list, so the page that holds the list has to be the one
    // on top. The cast gives both branches of the conditional the same type.
    window->Pages->setCurrentWidget(page->isAncestorOf(list) ? static_cast<QWidget*>(page) : divider);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Description), list->currentText());
    // Keys change the entry first and setCurrentIndex changes it from code below, because the
    // description has to follow both ways. Entry 1 differs from the entry a fresh list starts
    // with, so a description that stood still would be caught.
    Choose(list, 1);
    EXPECT_EQ(accessible->text(QAccessible::Description), list->itemText(1));
    list->setCurrentIndex(0);
    EXPECT_EQ(accessible->text(QAccessible::Description), list->itemText(0));
  }
  // The stock file's entry is renamed while it is current.
  QTemporaryDir drawer;
  // The second pass is the one that matters: the file entry is then already current, so only its
  // text goes from a.txt to b.txt. A description refreshed on index changes alone would still say
  // a.txt.
  for (const char* name : {"a.txt", "b.txt"}) {
    QFile file(drawer.filePath(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("100\n");
    file.close();
    page->ChooseStockFile(file.fileName());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page->StockChooser)->text(QAccessible::Description),
              QStringLiteral("File: ") + QLatin1String(name));
  }
}

TEST_F(WorkbenchTest, EachPageIsAPanelNamedAsItsTabInAStackThatSaysNothing) {
  for (QWidget* shown : {static_cast<QWidget*>(page), static_cast<QWidget*>(divider)}) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Pane);
    // The tab's text still holds the & that marks its access key. A reader's name for the page has
    // none, so it is taken out before the two are compared.
    EXPECT_EQ(accessible->text(QAccessible::Name),
              window->Pages->tabText(window->Pages->indexOf(shown)).remove(QLatin1Char('&')));
    QAccessibleInterface* stack = accessible->parent();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->object(), shown->parentWidget());
    EXPECT_NE(stack->role(), QAccessible::LayeredPane);
    EXPECT_TRUE(stack->text(QAccessible::Name).isEmpty());
  }
}

// ------------------------------------------------------------ keys

TEST_F(WorkbenchTest, TabGoesRoundEachPageFromItsFirstField) {
  Type(QStringLiteral("4700"));
  TypeInto(divider->OutputEdit, QStringLiteral("5"));
  struct Round {
    QWidget* shown;
    QWidget* table;
    QWidget* first;
  };
  // The table is the last stop of its page, so Tab from it goes to the tab bar and the next Tab
  // enters the page at `first`. On the divider page that is ModeChooser, not OutputEdit, where the
  // focus is when the window opens.
  for (const Round& round : {Round{page, page->Table, page->ValueEdit}, Round{divider, divider->Table, divider->ModeChooser}}) {
    SCOPED_TRACE(round.shown->objectName().toStdString());
    window->Pages->setCurrentWidget(round.shown);
    round.table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(round.table, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->Pages->tabBar());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), round.first);
    // Qt delivers Shift+Tab as Key_Backtab with Shift still held, so the made-up key has to carry
    // both.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->Pages->tabBar());
  }
}

TEST_F(WorkbenchTest, TheWindowOpensInTheBoxEachAnswerIsForOnEitherPage) {
  EXPECT_EQ(QApplication::focusWidget(), page->ValueEdit);
  OpenDividerPage();
  // Closing and starting again takes the chosen page through the settings file, so this covers the
  // remembered page as well as the box it opens in.
  Reopen();
  ASSERT_EQ(window->Pages->currentWidget(), divider);
  EXPECT_EQ(QApplication::focusWidget(), divider->OutputEdit);
}

TEST_F(WorkbenchTest, TheKeysForTheNextAndPreviousPageWorkFromEveryControlAndChangeNothing) {
  Type(QStringLiteral("4700"));
  TypeInto(divider->OutputEdit, QStringLiteral("5"));
  struct Keys {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int by;
  };
  const Keys keys[] = {{Qt::Key_PageDown, Qt::ControlModifier, 1},
                       {Qt::Key_PageUp, Qt::ControlModifier, -1},
                       {Qt::Key_Tab, Qt::ControlModifier, 1},
                       {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1}};
  for (QWidget* shown : {static_cast<QWidget*>(page), static_cast<QWidget*>(divider)}) {
    QList<QWidget*> controls;
    for (QWidget* control : shown->findChildren<QWidget*>()) {
      // Only direct children count, since a spin box or a table has focusable widgets inside it
      // that are not controls of their own. isVisibleTo(shown) asks whether the control would be
      // seen if its page were, so the filter also works for the page that is behind.
      if (control->focusPolicy() & Qt::TabFocus && control->isVisibleTo(shown) && control->parentWidget() == shown) {
        controls.push_back(control);
      }
    }
    ASSERT_GE(controls.size(), 7);
    // The tab bar belongs to the tab widget and not to a page, so the search above cannot find it.
    controls.push_back(window->Pages->tabBar());
    for (QWidget* control : controls) {
      for (const Keys& k : keys) {
        SCOPED_TRACE(control->objectName().toStdString() + " " + std::to_string(k.key));
        // The key tried before this one left the other page on top, so the start is set again for
        // each key.
        window->Pages->setCurrentWidget(shown);
        control->setFocus(Qt::TabFocusReason);
        const ResistanceChoices resistance = page->Choices();
        const DividerChoices dividers = divider->Choices();
        const int from = window->Pages->currentIndex();
        QTest::keyClick(control, k.key, k.modifiers);
        // Adding 2 keeps the left side from going below zero, where % would give a negative
        // result. From page 0 with by = -1 this is (0 - 1 + 2) % 2 = 1, and from page 1 with by =
        // 1 it is (1 + 1 + 2) % 2 = 0.
        EXPECT_EQ(window->Pages->currentIndex(), (from + k.by + 2) % 2);
        // A list or a spin box could take Page Down for itself and move its own value. Equal
        // choices on both pages show that the key went to the tabs alone.
        EXPECT_EQ(page->Choices(), resistance);
        EXPECT_EQ(divider->Choices(), dividers);
      }
    }
  }
}

TEST_F(WorkbenchTest, TheRowsBoxIsAsWideAsItsNumbersNeed) {
  for (QSpinBox* rows : {page->RowsBox, divider->RowsBox}) {
    window->Pages->setCurrentWidget(rows->parentWidget());
    QTest::qWait(0);
    EXPECT_GE(rows->width(), rows->sizeHint().width());
    // The limit is measured in the box's own font, so it holds at any font size. The lower bound
    // above keeps the numbers from being cut.
    EXPECT_LT(rows->width(), rows->fontMetrics().horizontalAdvance(QStringLiteral("100")) * 6) << rows->width();
  }
}

// ------------------------------------------------------------ file dialog

TEST_F(WorkbenchTest, TheFileDialogStartsAtHomeAndThenWhereAFileWasLastChosen) {
  QTemporaryDir home, drawer;
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", home.path().toUtf8());
  // A lambda that returns a value cannot use ASSERT, which returns nothing, so a dialog that does
  // not appear comes back as null and the caller asserts on it.
  const auto opened = [&](QWidget* shown, QPushButton* button) {
    window->Pages->setCurrentWidget(shown);
    QTest::mouseClick(button, Qt::LeftButton);
    QFileDialog* dialog = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = shown->findChild<QFileDialog*>(QStringLiteral("StockFileDialog"))) != nullptr; }, 2000));
    return dialog;
  };
  QFileDialog* dialog = opened(page, page->ChooseFileButton);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->directory().absolutePath(), QDir(home.path()).absolutePath());
  QFile file(drawer.filePath(QStringLiteral("parts.txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("100\n220\n");
  file.close();
  dialog->selectFile(file.fileName());
  QTest::keyClick(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->Choices().stockFile == file.fileName(); }, 2000));
  // The divider page has no file of its own: the folder last used.
  dialog = opened(divider, divider->ChooseFileButton);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->directory().absolutePath(), QDir(drawer.path()).absolutePath());
  QTest::keyClick(dialog, Qt::Key_Escape);
  qputenv("HOME", oldHome);
}

// ------------------------------------------------------------ notes

TEST_F(WorkbenchTest, AMessageIsShownWholeAtTheDefaultSizeWrappedAndTheWindowKeepsItsWidth) {
  const int width = window->width();
  Type(QStringLiteral("4m7"));
  QTest::qWait(0);
  const NoteLabel* message = page->ValueMessage;
  ASSERT_TRUE(message->isVisible());
  EXPECT_TRUE(message->Note().startsWith(QLatin1String("'4m7' has a lowercase m")));
  QString shown = message->text();
  // Note() is the message itself and text() is what the label paints, with zero width spaces put
  // in as places to break a line. Once they are removed the two must be equal, so nothing was cut.
  EXPECT_EQ(shown.remove(QChar(0x200B)), message->Note());
  EXPECT_GE(message->height(), 2 * message->fontMetrics().height()) << "the message takes two lines";
  // The text is laid out again with word wrap inside the label's own rectangle. A word that could
  // not be broken would make the result wider than that rectangle.
  EXPECT_LE(message->fontMetrics().boundingRect(message->contentsRect(), Qt::TextWordWrap, message->text()).width(),
            message->contentsRect().width());
  EXPECT_EQ(window->width(), width);
}

}  // namespace
}  // namespace seriove::testing
