// SPDX-License-Identifier: GPL-3.0-or-later
// The window without a mouse, through a screen reader, and with texts far
// longer than any number: access keys for the units, the hint for them, the
// results announced through a notification, Ctrl+C, text queries over the
// edit box's accessible interface, and the edit box's length limit.

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>

#include "tnotice.h"
#include "window_fixture.h"

namespace seriove::testing {
namespace {

// Drives the form as a keyboard user, a screen reader or a clipboard user would, and checks what
// it then shows, announces, copies or refuses. Most tests put a text in EditR, press BtnR1R2 and
// read the three labels, while the watcher collects the error boxes that come up.
// AccessibilityListener records notices as they are shown, so it has to exist before the action
// under test. The clipboard is shared by the whole process, so tests that read it write a known
// text first or replace it by their own copy.
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// ---------------------------------------------------------------- access keys

struct AccessKey {
  Qt::Key key;
  const char* caption;
  // The position in the radio group, which ItemIndex and Scale must both report after the key.
  int index;
};

void PrintTo(const AccessKey& key, std::ostream* out) { *out << "Alt+" << key.caption; }

class AccessKeyTest : public WindowTest, public ::testing::WithParamInterface<AccessKey> {};

TEST_P(AccessKeyTest, ChecksItsUnitOnceAndTakesTheFocusThere) {
  const AccessKey& key = GetParam();
  QSignalSpy clicks(form->RGMeritko, &TRadioGroup::Click);
  // The first pass checks the unit and gives the one click. The second starts from another control
  // with the unit already checked, so the focus has to move without a second click.
  for (QWidget* from : {static_cast<QWidget*>(form->EditR), static_cast<QWidget*>(form->BtnR1R2)}) {
    SCOPED_TRACE(from->objectName().toStdString());
    from->setFocus(Qt::TabFocusReason);
    QTest::keyClick(from, key.key, Qt::AltModifier);
    EXPECT_EQ(form->RGMeritko->ItemIndex(), key.index);
    EXPECT_EQ(form->Scale(), key.index);
    EXPECT_TRUE(Unit(key.caption)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), Unit(key.caption));
    EXPECT_EQ(clicks.size(), 1) << "the second time the unit is already checked";
  }
  // The checked unit is now the third tab stop, as after a click.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // With three tab stops, Tab from the last wraps round to the edit box, and Shift+Tab from there
  // goes back to the unit.
  EXPECT_EQ(QApplication::focusWidget(), form->EditR);
  QTest::keyClick(form->EditR, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), Unit(key.caption));
}

INSTANTIATE_TEST_SUITE_P(Units, AccessKeyTest,
                         ::testing::Values(AccessKey{Qt::Key_O, "Ohm", 0}, AccessKey{Qt::Key_K, "kOhm", 1},
                                           AccessKey{Qt::Key_M, "MOhm", 2}));

TEST_F(WindowTest, AccessKeysChangeTheUnitOfTheSearchAndNotTheCaptions) {
  QSignalSpy clicks(form->RGMeritko, &TRadioGroup::Click);
  // The same text is searched under three units in turn, so a difference between the labels comes
  // from the unit alone.
  const struct {
    Qt::Key key;
    std::array<QString, 3> labels;
  } steps[] = {{Qt::Key_K, {"R1 = 4600", "R2 = 100", "Chyba abs(R-(R1+R2)) = 0"}},
               {Qt::Key_M, {"R1 = 4600000", "R2 = 100000", "Chyba abs(R-(R1+R2)) = 0"}},
               {Qt::Key_O, {"R1 = 1", "R2 = 4", "Chyba abs(R-(R1+R2)) = 0"}}};
  Type("4.7");
  for (const auto& step : steps) {
    // The previous key left the focus on a unit, so the next one is sent from wherever the focus
    // is now.
    QTest::keyClick(QApplication::focusWidget(), step.key, Qt::AltModifier);
    Press();
    EXPECT_EQ(Labels(), step.labels);
  }
  EXPECT_EQ(clicks.size(), 3);
  EXPECT_EQ(form->RGMeritko->items(), QStringList({"Ohm", "kOhm", "MOhm"}));
  for (int i = 0; i < form->RGMeritko->ItemCount(); ++i) {
    // Qt marks a mnemonic with an ampersand in the text, so the access keys must come from
    // elsewhere than the captions.
    EXPECT_FALSE(form->RGMeritko->Item(i)->text().contains('&')) << "no underlined letter";
  }
  const QString description = form->RGMeritko->accessibleDescription();
  for (const char* key : {"Alt+O", "Alt+K", "Alt+M"}) {
    EXPECT_TRUE(description.contains(QLatin1String(key))) << description.toStdString();
  }
}

TEST_F(WindowTest, AccessKeysDoNothingWhileAnErrorBoxIsUp) {
  QSignalSpy clicks(form->RGMeritko, &TRadioGroup::Click);
  Type("abc");
  // The hook has to be in place before Press, since the box comes up during it. The key goes to
  // the modal box, the widget that holds the input at that moment.
  watcher.whileShown = [] {
    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_K, Qt::AltModifier);
  };
  Press();
  ASSERT_EQ(watcher.Take().size(), 1u);
  EXPECT_EQ(clicks.size(), 0);
  // -1 means that no unit is checked, the state from before the key.
  EXPECT_EQ(form->RGMeritko->ItemIndex(), -1);
}

// ------------------------------------------------------------ screen readers

// Every notice of the window that appears, with what a reader then reads of
// it. Qt's bridge turns a widget's show into the AT-SPI "showing" event;
// here (offscreen, no bridge) the show itself is watched, and
// window_bus_test sees the event on the bus.
class AccessibilityListener : public QObject {
 public:
  // Every notice of `window`, also those it makes later.
  explicit AccessibilityListener(QWidget* window) : window(window) { qApp->installEventFilter(this); }
  // qApp must still exist at this point, so a listener may not outlive the application.
  ~AccessibilityListener() override { qApp->removeEventFilter(this); }
  AccessibilityListener(const AccessibilityListener&) = delete;
  AccessibilityListener& operator=(const AccessibilityListener&) = delete;

  // The names of the notices shown since the last call.
  std::vector<QString> TakeNotifications() { return std::exchange(notifications, {}); }

 protected:
  // Installed on the application, the filter sees the events of all its widgets. It narrows them
  // to Show events of a TNotice, and qobject_cast gives null for other classes.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* notice = event->type() == QEvent::Show ? qobject_cast<TNotice*>(watched) : nullptr;
    // window() climbs to the top-level widget, so notices of another window are passed over
    // however deeply they are nested.
    if (notice != nullptr && notice->window() == window) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(watched);
      if (accessible != nullptr && accessible->role() == QAccessible::Notification) {
        notifications.push_back(accessible->text(QAccessible::Name));
      } else {
        // A notice with the wrong role, or without an accessible interface, leaves a marker in the
        // list, so the comparison fails visibly instead of finding nothing.
        notifications.push_back(QStringLiteral("<not a notification>"));
      }
    }
    // The base returns false, so the event still reaches its widget and watching changes nothing.
    return QObject::eventFilter(watched, event);
  }

 private:
  // Not owned, and used for nothing but comparing addresses.
  QWidget* window;
  std::vector<QString> notifications;
};

// The expected announcement: the three label texts in their order on screen, joined into one
// string.
QString Spoken(const std::array<QString, 3>& labels) { return labels[0] + "; " + labels[1] + "; " + labels[2]; }

class AnnouncementTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The form exists once the base has set up. Notices shown before this line are not recorded,
    // so the tests start with an empty list.
    listener = std::make_unique<AccessibilityListener>(form.get());
  }

  // Nothing of the results may stay readable between presses.
  void ExpectNoticeWithdrawn() const {
    // The notice must exist and be invisible to a reader. An ASSERT that fails here leaves this
    // helper, not the test that called it.
    ASSERT_NE(form->ResultsNotice, nullptr);
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(form->ResultsNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->state().invisible);
  }

  std::unique_ptr<AccessibilityListener> listener;
};

TEST_F(AnnouncementTest, TheUnitKeysAreTheDescriptionOfTheControlFocusedAtStart) {
  ASSERT_EQ(QApplication::focusWidget(), form->EditR);
  QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form->EditR);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->state().focused);
  EXPECT_EQ(edit->text(QAccessible::Name), "R=");
  const QString hint = edit->text(QAccessible::Description);
  for (const char* key : {"Alt+O Ohm", "Alt+K kOhm", "Alt+M MOhm"}) {
    EXPECT_TRUE(hint.contains(QLatin1String(key))) << hint.toStdString();
  }
  // The description is read on focus and needs no notice, so opening the window must not have
  // produced one.
  EXPECT_TRUE(listener->TakeNotifications().empty()) << "nothing to announce before a press";
}

TEST_F(AnnouncementTest, EveryPressIsAnnouncedEvenWithTheSameResults) {
  Type("4.7");
  QTest::keyClick(form->EditR, Qt::Key_Tab);
  // The second press yields the same three texts. The listener records Show events, so the notice
  // has to be shown anew and not just keep its text.
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    QTest::keyClick(form->BtnR1R2, Qt::Key_Space);
    EXPECT_EQ(listener->TakeNotifications(), std::vector<QString>{Spoken({"R1 = 1", "R2 = 4", "Chyba abs(R-(R1+R2)) = 0"})});
  }
  ASSERT_NE(form->ResultsNotice, nullptr);
  QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(form->ResultsNotice);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->role(), QAccessible::Notification);
  EXPECT_FALSE(notice->state().invisible);
  // An empty size keeps the notice off the screen while it still counts as visible for a reader.
  EXPECT_EQ(form->ResultsNotice->size(), QSize(0, 0)) << "heard, never seen";
}

TEST_F(AnnouncementTest, AFailedPressAnnouncesNothingAndLeavesNoResultsToRead) {
  Type("4.7");
  ClickUnit("kOhm");
  // A good answer comes first, so that the failing presses have an announcement to withdraw.
  Press();
  EXPECT_EQ(listener->TakeNotifications(), std::vector<QString>{Spoken({"R1 = 4600", "R2 = 100", "Chyba abs(R-(R1+R2)) = 0"})});
  // The two texts fail in different ways: abc is no number, and 1e39 is one that exceeds the
  // largest float.
  for (const char* text : {"abc", "1e39"}) {
    SCOPED_TRACE(text);
    Type(text);
    QTest::keyClick(form->EditR, Qt::Key_Tab);
    QTest::keyClick(form->BtnR1R2, Qt::Key_Space);
    ASSERT_EQ(watcher.Take().size(), 1u);
    // The focus returns to the button after the box has gone, and the next round should start from
    // that settled state.
    WaitForFocusOn(form->BtnR1R2);
    // An announcement might be queued and not made at once. Running the event loop briefly gives a
    // late one time to appear before the list is checked.
    QTest::qWait(20);
    EXPECT_TRUE(listener->TakeNotifications().empty());
    ExpectNoticeWithdrawn();
  }
  EXPECT_EQ(form->EditR->accessibleDescription(), TForm1::UnitKeysHint) << "no description carries a result";
  EXPECT_EQ(form->BtnR1R2->accessibleDescription(), "");
}

TEST_F(AnnouncementTest, APressFromTheReaderIsAnnounced) {
  Type("1000");
  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(form->BtnR1R2);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->actionInterface(), nullptr);
  button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // The press may take effect after doAction returns, so the label is polled for up to two seconds
  // before the announcement is read.
  ASSERT_TRUE(QTest::qWaitFor([this] { return Labels()[0] == "R1 = 800"; }, 2000));
  EXPECT_EQ(listener->TakeNotifications(), std::vector<QString>{Spoken({"R1 = 800", "R2 = 200", "Chyba abs(R-(R1+R2)) = 0"})});
}

TEST_F(AnnouncementTest, TheResultsNeverBecomeADescription) {
  // A description set by hand stands in for any text the button may carry. It has to survive both
  // the press and the later change of focus.
  form->BtnR1R2->setAccessibleDescription(QStringLiteral("searches the pair"));
  QTest::keyClick(form->EditR, Qt::Key_Tab);
  QTest::keyClick(form->BtnR1R2, Qt::Key_Space);
  EXPECT_EQ(form->BtnR1R2->accessibleDescription(), "searches the pair");
  EXPECT_EQ(form->EditR->accessibleDescription(), TForm1::UnitKeysHint);
  QTest::keyClick(form->BtnR1R2, Qt::Key_Tab);
  EXPECT_EQ(form->BtnR1R2->accessibleDescription(), "searches the pair");
  EXPECT_EQ(form->EditR->accessibleDescription(), TForm1::UnitKeysHint);
}

// ------------------------------------------------------------------ Ctrl+C

TEST_F(WindowTest, CtrlCCopiesTheThreeResultLinesWhenTheEditBoxHasNoSelection) {
  Type("4.7");
  ClickUnit("kOhm");
  Press();
  const QString lines = "R1 = 4600\nR2 = 100\nChyba abs(R-(R1+R2)) = 0";
  struct From {
    const char* name;
    // A function rather than a widget, because moving the focus must happen right before the key
    // and not when the table is built.
    std::function<QWidget*()> focus;
  };
  const From places[] = {
      {"the edit box, caret at the end",
       [this] {
         form->EditR->setFocus(Qt::MouseFocusReason);
         // Moves the caret without selecting. With a selection, Ctrl+C would copy that part and
         // not the results.
         form->EditR->end(false);
         return form->EditR;
       }},
      {"the button",
       [this] {
         form->BtnR1R2->setFocus(Qt::TabFocusReason);
         return form->BtnR1R2;
       }},
      {"the checked unit",
       [this] {
         Unit("kOhm")->setFocus(Qt::TabFocusReason);
         return static_cast<QWidget*>(Unit("kOhm"));
       }},
  };
  for (const From& place : places) {
    SCOPED_TRACE(place.name);
    // Reset on each pass; otherwise the lines copied from the previous place would let a key that
    // does nothing pass.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QWidget* focused = place.focus();
    ASSERT_EQ(QApplication::focusWidget(), focused);
    QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), lines);
    EXPECT_EQ(form->EditR->text(), "4.7");
  }
}

TEST_F(WindowTest, CtrlCCopiesTheEditBoxSelectionWhenThereIsOne) {
  Type("4.7");
  Press();
  form->EditR->setFocus(Qt::MouseFocusReason);
  // Start 1 and length 2 in 4.7 select .7, which differs from both the whole text and the result
  // lines.
  form->EditR->setSelection(1, 2);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::keyClick(form->EditR, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), ".7");
}

TEST_F(WindowTest, CtrlCBeforeAnyPressCopiesTheEmptyLabels) {
  form->BtnR1R2->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form->BtnR1R2, Qt::Key_C, Qt::ControlModifier);
  // The labels start with captions that have no spaces around the equals sign, and they are copied
  // as they stand.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "R1=0\nR2=0\nChyba=0");
}

// ------------------------------------------------- the result labels' menu

// A right click on a result label, as the window system delivers it: the
// press, then the request for a context menu. Returns the menu it opened.
QMenu* OpenMenuOn(QLabel* label, QPoint at) {
  // QTest sends the mouse events alone, so the context menu request is built by hand and delivered
  // between press and release, with the position both in the label and on the screen.
  QTest::mousePress(label, Qt::RightButton, {}, at);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
  QApplication::sendEvent(label, &request);
  QTest::mouseRelease(label, Qt::RightButton, {}, at);
  // Null if no popup is open or if it is not a menu, so callers must check before using it.
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The menu's items as a user reads them.
QStringList Items(const QMenu& menu) {
  QStringList items;
  for (const QAction* action : menu.actions()) {
    // text() returns a copy, so stripping the mnemonic mark leaves the action itself unchanged.
    items << (action->isSeparator() ? QStringLiteral("-") : action->text().remove(QLatin1Char('&')));
  }
  return items;
}

struct LabelMenuCase {
  const char* name;
  bool pressed;          // 4.7 kOhm answered first; else the labels before any press
  // A pointer to member, because the cases are built before any form exists. Each test applies it
  // to its own form.
  QLabel* TForm1::*label;
  const char* selected;  // a word of the label selected by a double click, or none
  const char* item;
  const char* copied;
};

void PrintTo(const LabelMenuCase& c, std::ostream* out) { *out << c.name; }

class LabelMenuTest : public WindowTest, public ::testing::WithParamInterface<LabelMenuCase> {};

// Without a keyboard, the results are copied from the labels' menu: one
// label (or what is selected of it), or all three as Ctrl+C copies them.
TEST_P(LabelMenuTest, CopiesWhatTheItemSays) {
  const LabelMenuCase& c = GetParam();
  if (c.pressed) {
    Type("4.7");
    ClickUnit("kOhm");
    Press();
  }
  QLabel* label = (*form).*(c.label);
  const QFontMetrics metrics(label->font());
  // Two pixels inside the left edge and at half height, which is on the text when no word is to be
  // selected.
  QPoint at(label->contentsRect().left() + 2, label->height() / 2);
  if (c.selected != nullptr) {
    const QString word = QString::fromLatin1(c.selected);
    const qsizetype offset = label->text().indexOf(word);
    ASSERT_GE(offset, 0);
    // The middle of the word: the width of the text before it plus half its own width. For 4600 in
    // R1 = 4600 the part before is the first five characters.
    at.setX(label->contentsRect().left() + metrics.horizontalAdvance(label->text().left(offset)) +
            metrics.horizontalAdvance(word) / 2);
    QTest::mouseDClick(label, Qt::LeftButton, {}, at);
    // Confirms that the double click hit the intended word, since a miss would make the copied
    // text meaningless.
    ASSERT_EQ(label->selectedText(), word);
  }
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  // Taken before the menu opens, to compare with the focus once it has closed.
  QWidget* focused = QApplication::focusWidget();
  QMenu* menu = OpenMenuOn(label, at);
  ASSERT_NE(menu, nullptr) << "no menu opened";
  EXPECT_EQ(Items(*menu), QStringList({"Copy", "Copy results"}));
  QAction* chosen = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text().remove(QLatin1Char('&')) == QLatin1String(c.item)) chosen = action;
  }
  ASSERT_NE(chosen, nullptr);
  // Clicks where the item is drawn instead of triggering the action, so the menu's own handling of
  // the mouse is covered too.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(c.copied));
  // The popup may close a little after the click, and while it is open the focus check below would
  // be premature.
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
  EXPECT_EQ(QApplication::focusWidget(), focused) << "the label never takes the focus";
}

constexpr const char* AllThree = "R1 = 4600\nR2 = 100\nChyba abs(R-(R1+R2)) = 0";

// Copy takes the selection if there is one and the whole label if not, while Copy results ignores
// a selection. The names from the lambda become part of the test names, so they hold letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelMenuTest,
    ::testing::Values(
        LabelMenuCase{"R1WholeLine", true, &TForm1::LabelR1, nullptr, "Copy", "R1 = 4600"},
        LabelMenuCase{"R2WholeLine", true, &TForm1::LabelR2, nullptr, "Copy", "R2 = 100"},
        LabelMenuCase{"ChybaWholeLine", true, &TForm1::LabelChyba, nullptr, "Copy", "Chyba abs(R-(R1+R2)) = 0"},
        LabelMenuCase{"R1SelectedWord", true, &TForm1::LabelR1, "4600", "Copy", "4600"},
        LabelMenuCase{"ChybaSelectedWord", true, &TForm1::LabelChyba, "Chyba", "Copy", "Chyba"},
        LabelMenuCase{"R2AllThree", true, &TForm1::LabelR2, nullptr, "Copy results", AllThree},
        LabelMenuCase{"ChybaAllThreeDespiteASelection", true, &TForm1::LabelChyba, "Chyba", "Copy results",
                      AllThree},
        LabelMenuCase{"R1AllThreeBeforeAnyPress", false, &TForm1::LabelR1, nullptr, "Copy results",
                      "R1=0\nR2=0\nChyba=0"},
        LabelMenuCase{"ChybaWholeLineBeforeAnyPress", false, &TForm1::LabelChyba, nullptr, "Copy", "Chyba=0"}),
    [](const ::testing::TestParamInfo<LabelMenuCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------- text queries by a reader

struct Boundary {
  QAccessible::TextBoundaryType type;
  const char* name;
};

void PrintTo(const Boundary& boundary, std::ostream* out) { *out << boundary.name; }

class TextQueryTest : public WindowTest, public ::testing::WithParamInterface<Boundary> {
 protected:
  // Looked up from the edit box at each call and null if there is no interface, which the callers
  // assert on.
  [[nodiscard]] QAccessibleTextInterface* Text() const {
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form->EditR);
    return edit != nullptr ? edit->textInterface() : nullptr;
  }
};

// Qt 6.4's own line edit interface never returns for a word at the end of
// the text; the box's must answer every query quickly, at its longest too.
TEST_P(TextQueryTest, EveryOffsetIsAnsweredWithinASecondAtTheLongestText) {
  const QAccessible::TextBoundaryType type = GetParam().type;
  // As long as the edit box accepts; a longer text would be refused whole and leave the old one in
  // place.
  const int length = 1048576;
  QString text(length, QLatin1Char('7'));
  // Puts a space at 100, a full stop at 100100, a space at 200100 and so on, so words and
  // sentences have boundaries inside very long runs of digits.
  for (int i = 100; i < length; i += 100000) text[i] = QLatin1Char(i % 200000 == 100 ? ' ' : '.');
  form->EditR->setText(text);
  ASSERT_EQ(form->EditR->text().size(), length);
  QAccessibleTextInterface* textInterface = Text();
  ASSERT_NE(textInterface, nullptr);
  EXPECT_EQ(textInterface->characterCount(), length);
  // The offsets lie at the start, around the space at 100, in the middle and at the end. The last
  // equals the length, which is a valid caret position but holds no character.
  for (const int offset : {0, 1, 99, 100, 101, length / 2, length - 1, length}) {
    SCOPED_TRACE(offset);
    QElapsedTimer clock;
    clock.start();
    // -7 is no possible answer, so a query that leaves the outputs untouched fails the range
    // checks below.
    int start = -7;
    int end = -7;
    const QString at = textInterface->textAtOffset(offset, type, &start, &end);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_LE(0, start);
    EXPECT_LE(start, end);
    EXPECT_LE(end, length);
    EXPECT_EQ(at, text.mid(start, end - start));
    // At the very end no character follows the caret, so no piece can contain the offset and the
    // range checks above suffice.
    if (offset < length) {
      EXPECT_LE(start, offset);
      EXPECT_LT(offset, end) << "the piece holds the offset";
    }
    clock.restart();
    const QString before = textInterface->textBeforeOffset(offset, type, &start, &end);
    EXPECT_LT(clock.elapsed(), 1000);
    // A negative start reports that there is no piece on that side, which is accepted. Otherwise
    // the returned text must match the range.
    if (start >= 0) {
      EXPECT_EQ(before, text.mid(start, end - start));
    }
    clock.restart();
    const QString after = textInterface->textAfterOffset(offset, type, &start, &end);
    EXPECT_LT(clock.elapsed(), 1000);
    if (start >= 0) {
      EXPECT_EQ(after, text.mid(start, end - start));
    }
  }
}

TEST_P(TextQueryTest, PiecesOfAShortTextFollowOneAnother) {
  const QAccessible::TextBoundaryType type = GetParam().type;
  const QString text = QStringLiteral("4.7 kOhm. Then 100");
  form->EditR->setText(text);
  QAccessibleTextInterface* textInterface = Text();
  ASSERT_NE(textInterface, nullptr);
  // Walking from piece to piece covers the whole text exactly once.
  QString joined;
  // Always the start of the latest piece. By characters the first query gives 0 to 1, the query
  // after offset 0 gives 1 to 2, and the offset then becomes 1.
  int offset = 0;
  int start = 0;
  int end = 0;
  joined += textInterface->textAtOffset(0, type, &start, &end);
  EXPECT_EQ(start, 0);
  while (end < text.size()) {
    const int previousEnd = end;
    joined += textInterface->textAfterOffset(offset, type, &start, &end);
    // A piece must start where the last one ended and must not be empty. The second condition also
    // guarantees that the loop ends.
    ASSERT_EQ(start, previousEnd);
    ASSERT_GT(end, start);
    offset = start;
  }
  EXPECT_EQ(joined, text);
  // And the piece before the last is the one that ends where it starts.
  textInterface->textAtOffset(static_cast<int>(text.size()) - 1, type, &start, &end);
  // When one piece covers the whole text, as with a single line, nothing comes before it and there
  // is no end to compare.
  if (start > 0) {
    int beforeStart = 0;
    int beforeEnd = 0;
    textInterface->textBeforeOffset(static_cast<int>(text.size()) - 1, type, &beforeStart, &beforeEnd);
    EXPECT_EQ(beforeEnd, start);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, TextQueryTest,
    ::testing::Values(Boundary{QAccessible::CharBoundary, "Char"}, Boundary{QAccessible::WordBoundary, "Word"},
                      Boundary{QAccessible::SentenceBoundary, "Sentence"},
                      Boundary{QAccessible::LineBoundary, "Line"}),
    [](const ::testing::TestParamInfo<Boundary>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, TheEditBoxKeepsWhatReadersUseOfItsInterface) {
  form->EditR->setText(QStringLiteral("4.7"));
  // The focus leaves the edit box and comes back with the Tab reason, since that arrival is what
  // selects the text.
  form->BtnR1R2->setFocus(Qt::TabFocusReason);
  form->EditR->setFocus(Qt::TabFocusReason);
  QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form->EditR);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->role(), QAccessible::EditableText);
  EXPECT_EQ(edit->text(QAccessible::Value), "4.7");
  EXPECT_TRUE(edit->state().editable);
  EXPECT_TRUE(edit->state().focusable);
  QAccessibleTextInterface* text = edit->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->selectionCount(), 1) << "the focus by Tab selects the whole text";
  int start = 0;
  int end = 0;
  text->selection(0, &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  text->setCursorPosition(1);
  EXPECT_EQ(form->EditR->cursorPosition(), 1);
  EXPECT_EQ(text->cursorPosition(), 1);
  // The end offset is exclusive: 1 to 3 in 4.7 is .7.
  EXPECT_EQ(text->text(1, 3), ".7");
  EXPECT_TRUE(text->characterRect(0).isValid());
  EXPECT_LT(text->characterRect(0).x(), text->characterRect(2).x());
  // The point query must undo the rectangle query: the centre of the third character leads back to
  // offset 2.
  EXPECT_EQ(text->offsetAtPoint(text->characterRect(2).center()), 2);
  ASSERT_NE(edit->editableTextInterface(), nullptr);
  // Replacing 0 to 1 turns 4.7 into 5.7, and deleting 1 to 3 then leaves 5.
  edit->editableTextInterface()->replaceText(0, 1, QStringLiteral("5"));
  EXPECT_EQ(form->EditR->text(), "5.7");
  edit->editableTextInterface()->deleteText(1, 3);
  EXPECT_EQ(form->EditR->text(), "5");
}

TEST_F(WindowTest, ResultLabelsCanBeSelectedWithTheMouseButNeverTakeTheFocus) {
  Type("4.7");
  Press();
  form->EditR->setFocus(Qt::TabFocusReason);
  for (QLabel* label : {form->LabelR1, form->LabelR2, form->LabelChyba}) {
    SCOPED_TRACE(label->objectName().toStdString());
    // The drag runs at half height from one pixel inside the left edge to the last pixel column,
    // so that it passes over all the characters.
    const QPoint left(1, label->height() / 2);
    const QPoint right(label->width() - 1, label->height() / 2);
    QTest::mousePress(label, Qt::LeftButton, {}, left);
    QTest::mouseMove(label, right);
    QTest::mouseRelease(label, Qt::LeftButton, {}, right);
    EXPECT_EQ(label->selectedText(), label->text());
    // A click clears the selection; the label then looks exactly as a plain
    // label with the same text.
    QTest::mouseClick(label, Qt::LeftButton, {}, left);
    EXPECT_EQ(label->selectedText(), "");
    // It shares the parent, the font and a filled background with the real label, so the images
    // can differ only through the selection support itself. It is destroyed at the end of each
    // pass.
    QLabel plain(label->text(), label->parentWidget());
    plain.setFont(label->font());
    plain.setAutoFillBackground(true);
    plain.adjustSize();
    EXPECT_EQ(plain.size(), label->size());
    EXPECT_EQ(plain.grab().toImage(), label->grab().toImage());
    EXPECT_EQ(QApplication::focusWidget(), form->EditR) << "a label never takes the focus";
  }
}

// ------------------------------------------------------------- long texts

enum class Edit { Paste, TypeOneKey, SetTextFromCode, ReaderInsert };

struct LengthCase {
  const char* name;
  qsizetype before;  // length of the text before the edit; 0: the text "4.7"
  // Otherwise the caret goes to the end and the edit appends.
  bool selectAll;    // the edit replaces the whole text
  Edit edit;
  // The number of characters the edit brings in; for one typed key it has to be 1.
  qsizetype added;
  bool accepted;
};

void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.name; }

class LengthLimitTest : public WindowTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(LengthLimitTest, AnEditBeyondTheLimitIsRefusedWholeWithOneBeep) {
  const LengthCase& c = GetParam();
  const QString before = c.before == 0 ? QStringLiteral("4.7") : QString(c.before, QLatin1Char('7'));
  form->EditR->setText(before);
  form->EditR->setFocus(Qt::MouseFocusReason);
  if (c.selectAll) {
    form->EditR->selectAll();
  } else {
    form->EditR->end(false);
  }
  // Created after the starting text is set, so the count covers the edit under test alone.
  QSignalSpy refused(form->EditR, &TEdit::Refused);
  const QString added(c.added, QLatin1Char('1'));
  // The text that would result if the edit were taken. Both the accepted and the refused case are
  // judged from it or from the text before.
  QString expected = c.selectAll ? added : before + added;
  switch (c.edit) {
    case Edit::Paste:
      QGuiApplication::clipboard()->setText(added);
      QTest::keyClick(form->EditR, Qt::Key_V, Qt::ControlModifier);
      break;
    case Edit::TypeOneKey:
      // The key is 1, the same character that fills the added text, so the expected text fits this
      // way of editing too.
      QTest::keyClick(form->EditR, Qt::Key_1);
      break;
    case Edit::SetTextFromCode:
      // setText replaces the whole content, so it gets the complete resulting text and not just
      // the added part.
      form->EditR->setText(expected);
      break;
    case Edit::ReaderInsert: {
      QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form->EditR);
      ASSERT_NE(edit, nullptr);
      ASSERT_NE(edit->editableTextInterface(), nullptr);
      // Inserts at the end of the old text, which matches the expected text for cases without a
      // selection.
      edit->editableTextInterface()->insertText(static_cast<int>(before.size()), added);
      break;
    }
  }
  if (c.accepted) {
    EXPECT_EQ(form->EditR->text().size(), expected.size());
    EXPECT_EQ(form->EditR->text(), expected);
    EXPECT_EQ(refused.size(), 0);
  } else {
    // The lengths are compared first, so that a difference in size is reported by two numbers as
    // well.
    EXPECT_EQ(form->EditR->text().size(), before.size());
    EXPECT_EQ(form->EditR->text(), before) << "never cut";
    EXPECT_EQ(refused.size(), 1);
  }
  EXPECT_LE(form->EditR->text().size(), TEdit::MaxLength);
}

constexpr qsizetype Max = TEdit::MaxLength;

// The limit applies to the resulting text, not to what comes in: pasting Max characters over Max
// selected ones is accepted, while adding 4 to Max - 3 is refused. Keys, paste, code and screen
// reader edits all meet the same limit.
INSTANTIATE_TEST_SUITE_P(
    Edits, LengthLimitTest,
    ::testing::Values(
        LengthCase{"PasteExactlyTheLimit", 0, true, Edit::Paste, Max, true},
        LengthCase{"PasteOneBeyond", 0, true, Edit::Paste, Max + 1, false},
        LengthCase{"PasteThatFillsToTheLimit", Max - 3, false, Edit::Paste, 3, true},
        LengthCase{"PasteThatWouldPassTheLimitByOne", Max - 3, false, Edit::Paste, 4, false},
        LengthCase{"PasteOverTheWholeTextAtTheLimit", Max, true, Edit::Paste, Max, true},
        LengthCase{"TypeTheLastCharacter", Max - 1, false, Edit::TypeOneKey, 1, true},
        LengthCase{"TypeOneBeyond", Max, false, Edit::TypeOneKey, 1, false},
        LengthCase{"SetTextAtTheLimit", 0, true, Edit::SetTextFromCode, Max, true},
        LengthCase{"SetTextOneBeyond", 0, true, Edit::SetTextFromCode, Max + 1, false},
        LengthCase{"SetTextFarBeyond", 0, true, Edit::SetTextFromCode, 8 * Max, false},
        LengthCase{"ReaderInsertUpToTheLimit", Max - 3, false, Edit::ReaderInsert, 3, true},
        LengthCase{"ReaderInsertOneBeyond", Max - 3, false, Edit::ReaderInsert, 4, false}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

// The limit as the manual page promises it, not as the code spells it.
TEST_F(WindowTest, TheEditBoxHoldsExactlyAsManyCharactersAsTheManualPageSays) {
  // The macro must be a string literal that names the page, as QStringLiteral takes nothing else.
  QFile page(QStringLiteral(SERIOVE_MANUAL_PAGE));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly | QIODevice::Text));
  // The phrase must stand on one line of the page with single spaces, or the match fails.
  const QRegularExpression promise(QStringLiteral("holds up to (\\d+) characters"));
  const QRegularExpressionMatch match = promise.match(QString::fromUtf8(page.readAll()));
  ASSERT_TRUE(match.hasMatch());
  const qsizetype stated = match.captured(1).toLongLong();
  // Pins the number itself, so changing the page and the code together still needs a change here.
  EXPECT_EQ(stated, 1048576);
  form->EditR->setFocus(Qt::MouseFocusReason);
  for (const qsizetype length : {stated, stated + 1}) {
    SCOPED_TRACE(length);
    form->EditR->setText(QStringLiteral("4.7"));
    form->EditR->selectAll();
    QGuiApplication::clipboard()->setText(QString(length, QLatin1Char('1')));
    QTest::keyClick(form->EditR, Qt::Key_V, Qt::ControlModifier);
    // The first length is accepted in full. One more is refused, and the three characters of 4.7
    // remain.
    EXPECT_EQ(form->EditR->text().size(), length == stated ? stated : 3);
  }
}

TEST_F(WindowTest, ARefusedEditShowsANoteThatNamesTheLimitAndGoesAway) {
  AccessibilityListener listener(form.get());
  form->EditR->setFocus(Qt::MouseFocusReason);
  form->EditR->selectAll();
  // Replaces the selected text and fills the box exactly. This edit is accepted, and the next
  // single key is the first one beyond the limit.
  QGuiApplication::clipboard()->setText(QString(Max, QLatin1Char('1')));
  QTest::keyClick(form->EditR, Qt::Key_V, Qt::ControlModifier);
  // The note may not have been created yet, so the pointer is tested before its visibility.
  EXPECT_TRUE(form->RefusedNote == nullptr || !form->RefusedNote->isVisible()) << "an accepted edit shows nothing";
  QTest::keyClick(form->EditR, Qt::Key_1);
  ASSERT_EQ(form->EditR->text().size(), Max);
  ASSERT_TRUE(form->RefusedNote->isVisible());
  const QString note = form->RefusedNote->text();
  EXPECT_TRUE(note.contains(QLatin1String("1048576 characters"))) << note.toStdString();
  // Exactly one entry: the refused key is announced once, in the words shown on screen.
  EXPECT_EQ(listener.TakeNotifications(), std::vector<QString>{note}) << "readers hear it";
  // Near the edit box: just under it, and wholly inside the window.
  const QRect box(form->EditR->mapTo(form.get(), QPoint(0, 0)), form->EditR->size());
  // The note's geometry is relative to the form, and the edit box was mapped to the form as well,
  // so the two rectangles can be compared.
  const QRect shown = form->RefusedNote->geometry();
  EXPECT_GE(shown.top(), box.bottom());
  EXPECT_LE(shown.top(), box.bottom() + 10);
  EXPECT_TRUE(form->rect().contains(shown));
  EXPECT_GT(shown.width(), 0);
  EXPECT_GT(shown.height(), 0);
  EXPECT_EQ(form->childAt(shown.center()), form->RefusedNote) << "on top";
  // The note hides by itself after RefusedNoteMs, and the extra three seconds allow for a slow
  // machine.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form->RefusedNote->isVisible(); }, TForm1::RefusedNoteMs + 3000));
  EXPECT_EQ(form->EditR->text().size(), Max);
}

TEST_F(WindowTest, PressingOnATextAtTheLimitShowsTheErrorBox) {
  // Max - 1 digits and one letter make a text of exactly the permitted length that is still no
  // number, so it can be pasted but not converted.
  QGuiApplication::clipboard()->setText(QString(Max - 1, QLatin1Char('7')) + QLatin1Char('x'));
  QTest::mouseClick(form->EditR, Qt::LeftButton);
  // Selecting everything first makes the paste replace the old text; added to it, the paste would
  // pass the limit and be refused.
  QTest::keyClick(form->EditR, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form->EditR, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(form->EditR->text().size(), Max);
  Press();
  const std::vector<SeenBox> boxes = watcher.Take();
  ASSERT_EQ(boxes.size(), 1u);
  // The message quotes the text, so checking its end shows that even the last characters of a text
  // this long arrive uncut.
  EXPECT_TRUE(boxes[0].text.endsWith("7x' is not a valid floating point value.")) << boxes[0].text.toStdString();
  // A failed first press leaves the labels at their starting captions.
  EXPECT_EQ(Labels(), (std::array<QString, 3>{"R1=0", "R2=0", "Chyba=0"}));
}

}  // namespace
}  // namespace seriove::testing
