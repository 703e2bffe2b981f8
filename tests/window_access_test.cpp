// SPDX-License-Identifier: GPL-3.0-or-later
// The window without a mouse, through a screen reader, and with texts far
// longer than any number: access keys for the units, results announced as
// the focused control's description, and the edit box's length limit.

#include <QAccessible>
#include <QClipboard>
#include <QSignalSpy>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "window_fixture.h"

namespace seriove::testing {
namespace {

const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// ---------------------------------------------------------------- access keys

struct AccessKey {
  Qt::Key key;
  const char* caption;
  int index;
};

void PrintTo(const AccessKey& key, std::ostream* out) { *out << "Alt+" << key.caption; }

class AccessKeyTest : public WindowTest, public ::testing::WithParamInterface<AccessKey> {};

TEST_P(AccessKeyTest, ChecksItsUnitOnceAndTakesTheFocusThere) {
  const AccessKey& key = GetParam();
  QSignalSpy clicks(form->RGMeritko, &TRadioGroup::Click);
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
  EXPECT_EQ(QApplication::focusWidget(), form->EditR);
  QTest::keyClick(form->EditR, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), Unit(key.caption));
}

INSTANTIATE_TEST_SUITE_P(Units, AccessKeyTest,
                         ::testing::Values(AccessKey{Qt::Key_O, "Ohm", 0}, AccessKey{Qt::Key_K, "kOhm", 1},
                                           AccessKey{Qt::Key_M, "MOhm", 2}));

TEST_F(WindowTest, AccessKeysChangeTheUnitOfTheSearchAndNotTheCaptions) {
  QSignalSpy clicks(form->RGMeritko, &TRadioGroup::Click);
  const struct {
    Qt::Key key;
    std::array<QString, 3> labels;
  } steps[] = {{Qt::Key_K, {"R1 = 4600", "R2 = 100", "Chyba abs(R-(R1+R2)) = 0"}},
               {Qt::Key_M, {"R1 = 4600000", "R2 = 100000", "Chyba abs(R-(R1+R2)) = 0"}},
               {Qt::Key_O, {"R1 = 1", "R2 = 4", "Chyba abs(R-(R1+R2)) = 0"}}};
  Type("4.7");
  for (const auto& step : steps) {
    QTest::keyClick(QApplication::focusWidget(), step.key, Qt::AltModifier);
    Press();
    EXPECT_EQ(Labels(), step.labels);
  }
  EXPECT_EQ(clicks.size(), 3);
  EXPECT_EQ(form->RGMeritko->items(), QStringList({"Ohm", "kOhm", "MOhm"}));
  for (int i = 0; i < form->RGMeritko->ItemCount(); ++i) {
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
  watcher.whileShown = [] {
    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_K, Qt::AltModifier);
  };
  Press();
  ASSERT_EQ(watcher.Take().size(), 1u);
  EXPECT_EQ(clicks.size(), 0);
  EXPECT_EQ(form->RGMeritko->ItemIndex(), -1);
}

// ------------------------------------------------------------ screen readers

// What the accessibility bridge is told: every change of a description, with
// the description it then reads.
class DescriptionListener {
 public:
  DescriptionListener() {
    // Qt passes events to the handler only while accessibility is active,
    // which on a desktop a screen reader's bus switches on.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    previous = QAccessible::installUpdateHandler(&DescriptionListener::Handle);
    instance = this;
  }
  ~DescriptionListener() {
    QAccessible::installUpdateHandler(previous);
    instance = nullptr;
  }
  DescriptionListener(const DescriptionListener&) = delete;
  DescriptionListener& operator=(const DescriptionListener&) = delete;

  struct Heard {
    QObject* object;
    QString description;
  };
  std::vector<Heard> Take() { return std::exchange(heard, {}); }

 private:
  static void Handle(QAccessibleEvent* event) {
    if (instance == nullptr || event->type() != QAccessible::DescriptionChanged) return;
    QAccessibleInterface* accessible = event->accessibleInterface();
    instance->heard.push_back({event->object(), accessible != nullptr ? accessible->text(QAccessible::Description)
                                                                       : QStringLiteral("<none>")});
  }

  static inline DescriptionListener* instance = nullptr;
  QAccessible::UpdateHandler previous = nullptr;
  std::vector<Heard> heard;
};

class AnnouncementTest : public WindowTest {
 protected:
  // The last thing heard must be the results, on the control that has the
  // focus, right after the description was emptied (a reader speaks only a
  // description that differs from the one it heard last).
  void ExpectAnnounced(QWidget* control, const std::array<QString, 3>& labels) {
    const std::vector<DescriptionListener::Heard> heard = listener.Take();
    ASSERT_GE(heard.size(), 2u);
    const auto& last = heard.back();
    const auto& before = heard[heard.size() - 2];
    EXPECT_EQ(last.object, control);
    EXPECT_EQ(before.object, control);
    EXPECT_EQ(before.description, "");
    EXPECT_EQ(last.description, labels[0] + "; " + labels[1] + "; " + labels[2]);
    EXPECT_EQ(QApplication::focusWidget(), control);
  }

  DescriptionListener listener;
};

TEST_F(AnnouncementTest, EveryPressIsAnnouncedOnTheFocusedButtonEvenWithTheSameResults) {
  Type("4.7");
  QTest::keyClick(form->EditR, Qt::Key_Tab);
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    QTest::keyClick(form->BtnR1R2, Qt::Key_Space);
    ExpectAnnounced(form->BtnR1R2, {"R1 = 1", "R2 = 4", "Chyba abs(R-(R1+R2)) = 0"});
  }
}

TEST_F(AnnouncementTest, AFailedPressAnnouncesTheUnchangedLabelsOnceTheBoxHasClosed) {
  Type("4.7");
  ClickUnit("kOhm");
  Press();
  ExpectAnnounced(form->BtnR1R2, {"R1 = 4600", "R2 = 100", "Chyba abs(R-(R1+R2)) = 0"});
  Type("abc");
  QTest::keyClick(form->EditR, Qt::Key_Tab);
  QTest::keyClick(form->BtnR1R2, Qt::Key_Space);
  ASSERT_EQ(watcher.Take().size(), 1u);
  WaitForFocusOn(form->BtnR1R2);
  QTest::qWait(20);
  ExpectAnnounced(form->BtnR1R2, {"R1 = 4600", "R2 = 100", "Chyba abs(R-(R1+R2)) = 0"});
}

TEST_F(AnnouncementTest, APressFromTheReaderIsAnnouncedWhereTheFocusIs) {
  Type("1000");
  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(form->BtnR1R2);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->actionInterface(), nullptr);
  button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(QTest::qWaitFor([this] { return Labels()[0] == "R1 = 800"; }, 2000));
  ExpectAnnounced(form->EditR, {"R1 = 800", "R2 = 200", "Chyba abs(R-(R1+R2)) = 0"});
}

TEST_F(AnnouncementTest, TheResultsLeaveTheDescriptionWhenTheFocusMovesOn) {
  form->BtnR1R2->setAccessibleDescription(QStringLiteral("searches the pair"));
  QTest::keyClick(form->EditR, Qt::Key_Tab);
  QTest::keyClick(form->BtnR1R2, Qt::Key_Space);
  EXPECT_TRUE(form->BtnR1R2->accessibleDescription().startsWith("R1 = 1; "));
  QTest::keyClick(form->BtnR1R2, Qt::Key_Tab);
  EXPECT_EQ(form->BtnR1R2->accessibleDescription(), "searches the pair");
  EXPECT_EQ(form->EditR->accessibleDescription(), "");
}

TEST_F(WindowTest, ResultLabelsCanBeSelectedWithTheMouseButNeverTakeTheFocus) {
  Type("4.7");
  Press();
  form->EditR->setFocus(Qt::TabFocusReason);
  for (QLabel* label : {form->LabelR1, form->LabelR2, form->LabelChyba}) {
    SCOPED_TRACE(label->objectName().toStdString());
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
  bool selectAll;    // the edit replaces the whole text
  Edit edit;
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
  QSignalSpy refused(form->EditR, &TEdit::Refused);
  const QString added(c.added, QLatin1Char('1'));
  QString expected = c.selectAll ? added : before + added;
  switch (c.edit) {
    case Edit::Paste:
      QGuiApplication::clipboard()->setText(added);
      QTest::keyClick(form->EditR, Qt::Key_V, Qt::ControlModifier);
      break;
    case Edit::TypeOneKey:
      QTest::keyClick(form->EditR, Qt::Key_1);
      break;
    case Edit::SetTextFromCode:
      form->EditR->setText(expected);
      break;
    case Edit::ReaderInsert: {
      QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form->EditR);
      ASSERT_NE(edit, nullptr);
      ASSERT_NE(edit->editableTextInterface(), nullptr);
      edit->editableTextInterface()->insertText(static_cast<int>(before.size()), added);
      break;
    }
  }
  if (c.accepted) {
    EXPECT_EQ(form->EditR->text().size(), expected.size());
    EXPECT_EQ(form->EditR->text(), expected);
    EXPECT_EQ(refused.size(), 0);
  } else {
    EXPECT_EQ(form->EditR->text().size(), before.size());
    EXPECT_EQ(form->EditR->text(), before) << "never cut";
    EXPECT_EQ(refused.size(), 1);
  }
  EXPECT_LE(form->EditR->text().size(), TEdit::MaxLength);
}

constexpr qsizetype Max = TEdit::MaxLength;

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

TEST_F(WindowTest, PressingOnATextAtTheLimitShowsTheErrorBox) {
  QGuiApplication::clipboard()->setText(QString(Max - 1, QLatin1Char('7')) + QLatin1Char('x'));
  QTest::mouseClick(form->EditR, Qt::LeftButton);
  QTest::keyClick(form->EditR, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form->EditR, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(form->EditR->text().size(), Max);
  Press();
  const std::vector<SeenBox> boxes = watcher.Take();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.endsWith("7x' is not a valid floating point value.")) << boxes[0].text.toStdString();
  EXPECT_EQ(Labels(), (std::array<QString, 3>{"R1=0", "R2=0", "Chyba=0"}));
}

}  // namespace
}  // namespace seriove::testing
