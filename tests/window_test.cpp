// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as a user drives it: keys and clicks on the real
// controls, results read from the labels and the error boxes.

#include <QAccessible>
#include <QWindow>
#include <QClipboard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QFile>
#include <iostream>

#include "window_fixture.h"

namespace seriove::testing {
namespace {

// Drives the real main window with synthetic keys and clicks and checks the labels, the error
// boxes, the focus and the memory held. A test usually types a text, perhaps clicks a unit,
// presses the button and compares Labels() with Results(). Failing input opens a modal box, which
// the fixture's watcher records and closes. The test must then collect it with Take(), because
// TearDown reports whatever is left as unexpected. Registering the environment in a
// namespace-scope initialiser gets it in before the tests run, so the application exists when the
// first window opens. GoogleTest owns and deletes the object.
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// These captions have no spaces round the equals sign, while Results() builds them with spaces.
// Labels() equal to this array therefore shows that no search has written its results yet.
const std::array<QString, 3> InitialLabels = {"R1=0", "R2=0", "Chyba=0"};

// Takes the numbers as text, so a test checks their exact formatting too, such as 9.8E8 against
// 20000000.
std::array<QString, 3> Results(const char* r1, const char* r2, const char* error) {
  return {QStringLiteral("R1 = ") + QLatin1String(r1), QStringLiteral("R2 = ") + QLatin1String(r2),
          QStringLiteral("Chyba abs(R-(R1+R2)) = ") + QLatin1String(error)};
}

// No unit is checked at start, so ItemIndex() is -1 while Scale() is already 0, the same scale
// that a click on Ohm gives.
TEST_F(WindowTest, StartsWithZeroSelectedInFocusedEditAndInitialCaptions) {
  EXPECT_EQ(form->windowTitle(), "seriove spojeni R1+R2");
  EXPECT_EQ(QApplication::focusWidget(), form->EditR);
  EXPECT_EQ(form->EditR->text(), "0");
  EXPECT_EQ(form->EditR->selectedText(), "0");
  EXPECT_EQ(Labels(), InitialLabels);
  EXPECT_EQ(form->LabelR->text(), "R=");
  EXPECT_EQ(form->RGMeritko->title(), "Meritko");
  EXPECT_EQ(form->BtnR1R2->text(), "R1+R2");
  EXPECT_EQ(form->RGMeritko->ItemIndex(), -1);
  for (int i = 0; i < form->RGMeritko->ItemCount(); ++i) {
    EXPECT_FALSE(form->RGMeritko->Item(i)->isChecked()) << i;
  }
  EXPECT_EQ(form->Scale(), 0);
  EXPECT_EQ(form->palette().color(QPalette::Window), QColor(192, 192, 192));
  EXPECT_EQ(form->RGMeritko->palette().color(QPalette::Window), QColor(192, 192, 192));
}

TEST_F(WindowTest, OpensAtItsStoredPlaceAndOuterSize) {
  // The offscreen platform draws no frame, so outer and client size agree.
  EXPECT_EQ(form->frameGeometry(), QRect(192, 107, 546, 204));
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(form->windowIcon().isNull());
}

// Sends the keys straight to the edit instead of using Type(), which would select all first and
// hide whether the initial selection was there.
TEST_F(WindowTest, FirstKeyTypedReplacesTheZero) {
  QTest::keyClicks(form->EditR, "4.7");
  EXPECT_EQ(form->EditR->text(), "4.7");
}

// For a target of 0 the pair found is 1 and 1, so the error is |0 - 2| = 2.
TEST_F(WindowTest, PressAtOnceSearchesForZeroOhm) {
  Press();
  EXPECT_EQ(Labels(), Results("1", "1", "2"));
}

// One successful search: the text is UTF-8 and is typed as it stands, the unit is clicked after
// it, and labels holds all three captions expected after the press.
struct Road {
  const char* text;
  const char* unit;  // nullptr: no unit ever checked
  std::array<QString, 3> labels;
};

// GoogleTest finds this overload through the namespace of Road, so it has to stay beside the
// struct. Readable() escapes bytes outside printable ASCII.
void PrintTo(const Road& road, std::ostream* out) {
  *out << '"' << Readable(road.text) << "\" " << (road.unit != nullptr ? road.unit : "no unit");
}

// WindowTest already derives from ::testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base.
class WindowRoadTest : public WindowTest, public ::testing::WithParamInterface<Road> {};

TEST_P(WindowRoadTest, TypedTextAndUnitGiveThePair) {
  const Road& road = GetParam();
  Type(QString::fromUtf8(road.text));
  if (road.unit != nullptr) ClickUnit(road.unit);
  Press();
  EXPECT_EQ(Labels(), road.labels);
  EXPECT_EQ(form->EditR->text(), QString::fromUtf8(road.text)) << "the text is never changed";
}

// Without a unit the text counts as Ohm. 4.7 gives 1 + 4 = 5, and the error of 0.3 is shown as 0.
// 4.7 kOhm and 0.0047 MOhm are both 4700 = 4600 + 100. 12345 gets 12000 + 320 = 12320, which
// leaves 25. For 1e33 both parts are 9.8E8, and their sum is far too small to change the float, so
// the error is practically the whole target.
INSTANTIATE_TEST_SUITE_P(
    Roads, WindowRoadTest,
    ::testing::Values(Road{"4.7", nullptr, Results("1", "4", "0")},
                      Road{"4.7", "Ohm", Results("1", "4", "0")},
                      Road{"4.7", "kOhm", Results("4600", "100", "0")},
                      Road{"0.0047", "MOhm", Results("4600", "100", "0")},
                      Road{"1000", "Ohm", Results("800", "200", "0")},
                      Road{"12345", nullptr, Results("12000", "320", "25")},
                      Road{"1", "kOhm", Results("800", "200", "0")},
                      Road{"1e9", nullptr, Results("9.8E8", "20000000", "0")},
                      Road{"1e33", "Ohm", Results("9.8E8", "9.8E8", "9.9999999E32")}));

TEST_F(WindowTest, UsesTheUsersDecimalSeparator) {
  // SetUp has already opened a window with a point as separator. It is destroyed first, since
  // OpenWindow creates the new window before its assignment would release the old one.
  form.reset();
  OpenWindow(',');
  Type("4,7");
  ClickUnit("kOhm");
  Press();
  EXPECT_EQ(Labels(), Results("4600", "100", "0"));
}

// One failing press: the text to type, the unit to click or nullptr for none, and the complete box
// text in UTF-8.
struct Failure {
  const char* text;
  const char* unit;
  const char* message;
};

void PrintTo(const Failure& failure, std::ostream* out) {
  *out << '"' << Readable(failure.text) << "\" " << (failure.unit != nullptr ? failure.unit : "no unit");
}

class WindowFailureTest : public WindowTest, public ::testing::WithParamInterface<Failure> {};

// Runs each case twice in the same window, first with the initial captions and then with the
// results of a search, so a failure must preserve both kinds of label content.
TEST_P(WindowFailureTest, ShowsTheErrorAndChangesNoLabel) {
  const Failure& failure = GetParam();
  for (const bool afterSuccess : {false, true}) {
    SCOPED_TRACE(afterSuccess ? "after a search" : "at start");
    if (afterSuccess) {
      Type("4.7");
      Press();
    }
    // Taken just before the failing input, so the comparison after the box covers whichever
    // captions this round started with.
    const std::array<QString, 3> before = Labels();
    Type(QString::fromUtf8(failure.text));
    if (failure.unit != nullptr) ClickUnit(failure.unit);
    // A unit click may have moved the focus, and a checked unit is a tab stop of its own. Starting
    // from the edit makes a single Tab land on the button. Pressing with Space then means the
    // button held the focus before the box opened, which the focus check below relies on.
    QTest::mouseClick(form->EditR, Qt::LeftButton);
    QTest::keyClick(form->EditR, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->BtnR1R2);
    QTest::keyClick(form->BtnR1R2, Qt::Key_Space);

    // By the time the key click returns, the watcher's timer has recorded and closed the box.
    // Take() also empties the list, so each round counts only its own box and TearDown finds none.
    const std::vector<SeenBox> boxes = watcher.Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(failure.message));
    EXPECT_EQ(boxes[0].title, QApplication::applicationName());
    // The application name comes from the argv[0] that QtEnvironment passes, not from the name of
    // the test executable.
    EXPECT_EQ(boxes[0].title, "window_test");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttonCount, 1);
    EXPECT_TRUE(boxes[0].hasOk);
    EXPECT_EQ(boxes[0].modality, Qt::ApplicationModal);
    EXPECT_EQ(Labels(), before);
    // The wait gives up silently after two seconds; the expectation after it is what reports a
    // missing focus.
    WaitForFocusOn(form->BtnR1R2);
    EXPECT_EQ(QApplication::focusWidget(), form->BtnR1R2) << "focus goes back where it was";
    EXPECT_EQ(QApplication::activeWindow(), form.get());
    // Puts the scale back to Ohm. Otherwise the 4.7 of the second round and the closing 1000 would
    // be searched in the failing unit.
    if (failure.unit != nullptr) ClickUnit("Ohm");
  }
  // Still usable.
  Type("1000");
  Press();
  EXPECT_EQ(Labels(), Results("800", "200", "0"));
}

// The largest float is about 3.4e38. 1e39 exceeds it on conversion, before any unit counts. 1e33
// MOhm becomes 1e39 and 3.5e35 kOhm becomes 3.5e38, so these two fit as typed and overflow only
// when scaled. The last case goes through the non-ASCII branch of Type().
INSTANTIATE_TEST_SUITE_P(
    Failures, WindowFailureTest,
    ::testing::Values(Failure{"abc", nullptr, "'abc' is not a valid floating point value."},
                      Failure{"", nullptr, "'' is not a valid floating point value."},
                      Failure{"4.7 kOhm", nullptr, "'4.7 kOhm' is not a valid floating point value."},
                      Failure{"1e39", nullptr, "Floating point overflow."},
                      Failure{"1e33", "MOhm", "Floating point overflow."},
                      Failure{"3.5e35", "kOhm", "Floating point overflow."},
                      Failure{"ž", nullptr, "'ž' is not a valid floating point value."}));

// 1e33 fits a float and is stored as the target before the factor of 1e6 overflows, so Target()
// keeps the unscaled value although no label changes.
TEST_F(WindowTest, ScaledOverflowKeepsTheUnscaledTargetAndTheNextPressWorks) {
  Type("1e33");
  ClickUnit("MOhm");
  Press();
  ASSERT_EQ(watcher.Take().size(), 1u);
  EXPECT_EQ(form->Target(), 1e33f);
  EXPECT_EQ(Labels(), InitialLabels);
  Type("1000");
  ClickUnit("Ohm");
  Press();
  EXPECT_EQ(Labels(), Results("800", "200", "0"));
  EXPECT_EQ(form->Target(), 1000.0f);
}

// Here the conversion of 1e39 itself fails, so nothing reaches the target and 12345 from the
// earlier press remains. Compare the scaled overflow above, where the new value is already stored.
TEST_F(WindowTest, OverflowBeforeScalingKeepsThePreviousTarget) {
  Type("12345");
  Press();
  Type("1e39");
  Press();
  ASSERT_EQ(watcher.Take().size(), 1u);
  EXPECT_EQ(form->Target(), 12345.0f);
}

TEST_F(WindowTest, EscapeClosesTheErrorBoxToo) {
  // The watcher belongs to the fixture, and GoogleTest builds a new fixture for each test, so this
  // setting needs no reset.
  watcher.closeWith = CloseWith::Escape;
  Type("abc");
  Press();
  ASSERT_EQ(watcher.Take().size(), 1u);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  Type("4.7");
  Press();
  EXPECT_EQ(Labels(), Results("1", "4", "0"));
}

// Both boxes are left in the watcher until the end, so the vector shows their order as well as
// their number.
TEST_F(WindowTest, TwoFailingPressesGiveTwoBoxesOneAfterTheOther) {
  Type("x1");
  Press();
  Type("x2");
  Press();
  const std::vector<SeenBox> boxes = watcher.Take();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "'x1' is not a valid floating point value.");
  EXPECT_EQ(boxes[1].text, "'x2' is not a valid floating point value.");
}

TEST_F(WindowTest, MainWindowRefusesInputWhileTheBoxIsUp) {
  // Input through the window system, as a user's, which is where modality
  // is enforced (QTest's widget events would bypass it).
  const auto typeAndPress = [this] {
    // Positions are mapped to the form because events sent to a QWindow use window coordinates,
    // not those of the control.
    QWindow* window = form->windowHandle();
    // The click lands near the left edge of the edit and puts the caret before the text. That is
    // why the 4 ends up in front and the later message names '4abc'.
    QTest::mouseClick(window, Qt::LeftButton, {}, form->EditR->mapTo(form.get(), QPoint(3, 5)));
    QTest::keyClick(window, Qt::Key_4);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      form->BtnR1R2->mapTo(form.get(), form->BtnR1R2->rect().center()));
  };
  Type("abc");
  // The watcher moves this action out before running it, so it runs for one box only and not again
  // for the box opened by the direct call below.
  watcher.whileShown = typeAndPress;
  Press();
  ASSERT_EQ(watcher.Take().size(), 1u) << "a click behind the box must not press again";
  EXPECT_EQ(Labels(), InitialLabels);
  EXPECT_EQ(form->EditR->text(), "abc");

  // The same input reaches the window once the box is gone.
  typeAndPress();
  const std::vector<SeenBox> boxes = watcher.Take();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "'4abc' is not a valid floating point value.");
}

// Under Qt's automatic text format a label would render such tags instead of showing them. The
// test therefore checks the format and content of the box's inner label as well as the box's own
// properties.
TEST_F(WindowTest, MarkupInTheTextIsShownAsTyped) {
  for (const char* text : {"<b>x</b>", "<img src=\"x.png\">", "&lt;&amp;"}) {
    Type(QString::fromUtf8(text));
    Press();
    const std::vector<SeenBox> boxes = watcher.Take();
    ASSERT_EQ(boxes.size(), 1u);
    const QString expected =
        QStringLiteral("'") + QString::fromUtf8(text) + QStringLiteral("' is not a valid floating point value.");
    EXPECT_EQ(boxes[0].text, expected);
    EXPECT_EQ(boxes[0].labelText, expected);
    EXPECT_EQ(boxes[0].format, Qt::PlainText);
    EXPECT_EQ(boxes[0].labelFormat, Qt::PlainText);
  }
}

TEST_F(WindowTest, EditTakesTextsBeyondQtsDefaultLimitAndLongMessagesAreShortenedToFit) {
  // QLineEdit stops at 32767 characters by default, so 40000 and 1048576 go past that limit. 300
  // stays below it but is already long enough for the message to be shortened.
  for (const qsizetype length : {qsizetype{300}, qsizetype{40000}, qsizetype{1} << 20}) {
    SCOPED_TRACE(length);
    // The trailing x makes the text an invalid number, so the press produces the message that
    // quotes it. It also marks the end of the text, which the shortened message must still show.
    const QString text = QString(length - 1, QLatin1Char('7')) + QLatin1Char('x');
    // Pasting delivers the text in one step; Type() would send a key event for each of up to a
    // million characters.
    QGuiApplication::clipboard()->setText(text);
    QTest::mouseClick(form->EditR, Qt::LeftButton);
    QTest::keyClick(form->EditR, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->EditR, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(form->EditR->text().size(), length);
    Press();
    const std::vector<SeenBox> boxes = watcher.Take();
    ASSERT_EQ(boxes.size(), 1u);
    const SeenBox& box = boxes[0];
    EXPECT_TRUE(box.text.startsWith("'7777")) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith("7x' is not a valid floating point value."))
        << box.text.toStdString();
    // U+2026 is the ellipsis that stands for the part left out between the two ends checked above.
    EXPECT_TRUE(box.text.contains(QChar(0x2026)));
    EXPECT_LT(box.text.size(), 400);
    EXPECT_LE(box.size.width(), box.screen.width());
    EXPECT_LE(box.size.height(), box.screen.height());
    EXPECT_EQ(form->EditR->text().size(), length) << "the typed text itself stays whole";
  }
}

// What the process holds, in KiB: the growth of a box's undo history shows here.
[[maybe_unused]] long ResidentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QRegularExpression resident(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
  return resident.match(QString::fromLatin1(status.readAll())).captured(1).toLong();
}

TEST_F(WindowTest, LongPastesLeaveTheEditHoldingBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory";
#else
  // Each cycle pastes the longest text the box takes, types a key and
  // replaces it all by one: Qt's line edit keeps every character of each as
  // an undo step, about 32 MB a cycle, for as long as the box lives.
  form->EditR->setFocus(Qt::MouseFocusReason);
  // One character short of the limit, so that the key typed after the paste still fits and adds an
  // edit of its own.
  QGuiApplication::clipboard()->setText(QString(TEdit::MaxLength - 1, QLatin1Char('1')));
  const auto cycle = [this] {
    form->EditR->selectAll();
    QTest::keyClick(form->EditR, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(form->EditR, Qt::Key_1);
    form->EditR->selectAll();
    QTest::keyClick(form->EditR, Qt::Key_4);
    QCoreApplication::processEvents();
  };
  // The first cycle only warms up: buffers allocated once and kept are then part of the baseline
  // and do not count as growth.
  cycle();
  const long first = ResidentKiB();
  for (int k = 0; k < 8; ++k) cycle();
  const long growth = ResidentKiB() - first;
  EXPECT_EQ(form->EditR->text(), QStringLiteral("4"));
  std::cerr << "growth over 8 more cycles: " << growth << " KiB\n";
  // If each cycle kept its 32 MB or so, eight would add about 256 MB. The bound of 48 MiB leaves
  // room for allocator noise but not for two kept cycles.
  EXPECT_LT(growth, 48 * 1024) << growth << " KiB";
  // Typing is undone as before.
  QTest::keyClick(form->EditR, Qt::Key_7);
  QTest::keyClick(form->EditR, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->EditR->text(), QStringLiteral("4"));
#endif
}

// With no unit checked, the edit and the button are the only tab stops, so Tab on the button leads
// back to the edit. Arriving there by Tab selects the whole text, which is why the next number
// replaces the old one without Type().
TEST_F(WindowTest, EnterInTheEditDoesNothingTabThenSpaceOrEnterPresses) {
  Type("4.7");
  QTest::keyClick(form->EditR, Qt::Key_Return);
  QTest::keyClick(form->EditR, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(form->EditR, Qt::Key_Escape);
  EXPECT_EQ(Labels(), InitialLabels);

  QTest::keyClick(form->EditR, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form->BtnR1R2);
  for (const auto modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
    QTest::keyClick(form->BtnR1R2, Qt::Key_Return, modifier);
  }
  QTest::keyClick(form->BtnR1R2, Qt::Key_Escape);
  EXPECT_EQ(Labels(), InitialLabels) << "Enter with Shift, Ctrl or Alt is no press";

  QTest::keyClick(form->BtnR1R2, Qt::Key_Space);
  EXPECT_EQ(Labels(), Results("1", "4", "0"));

  QTest::keyClick(form->BtnR1R2, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form->EditR);
  QTest::keyClicks(form->EditR, "1000");
  QTest::keyClick(form->EditR, Qt::Key_Tab);
  QTest::keyClick(form->BtnR1R2, Qt::Key_Return);
  EXPECT_EQ(Labels(), Results("800", "200", "0"));

  QTest::keyClick(form->BtnR1R2, Qt::Key_Tab);
  QTest::keyClicks(form->EditR, "4.7");
  QTest::keyClick(form->EditR, Qt::Key_Tab);
  QTest::keyClick(form->BtnR1R2, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Labels(), Results("1", "4", "0"));
}

TEST_F(WindowTest, TabAlternatesEditAndButtonUntilAUnitIsChecked) {
  // The edit has the focus at start, so the list begins with the button. Its four steps end on the
  // edit again, and with just two stops backwards equals forwards, so the second loop can use the
  // same list.
  const std::vector<QWidget*> forward = {form->BtnR1R2, form->EditR, form->BtnR1R2, form->EditR};
  for (QWidget* expected : forward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
  }
  for (QWidget* expected : forward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
  }
}

TEST_F(WindowTest, TabReachesOnlyTheCheckedUnit) {
  ClickUnit("kOhm");
  form->EditR->setFocus(Qt::MouseFocusReason);
  // The checked unit adds a third stop, giving edit, button, kOhm and edit again. The fourth step
  // ends on the button, from where the two Backtabs below go back through the edit to kOhm.
  const std::vector<QWidget*> cycle = {form->BtnR1R2, Unit("kOhm"), form->EditR, form->BtnR1R2};
  for (QWidget* expected : cycle) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), form->EditR);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), Unit("kOhm"));
}

TEST_F(WindowTest, TabIntoTheEditSelectsAllButAClickPlacesTheCaret) {
  QTest::keyClicks(form->EditR, "12345");
  QTest::keyClick(form->EditR, Qt::Key_Left);
  // Leaves a partial selection: after 12345 the caret moves before the 5, and Shift+Left then
  // selects the 4. Coming back by Tab must widen this to the whole text, not merely restore it.
  QTest::keyClick(form->EditR, Qt::Key_Left, Qt::ShiftModifier);
  ASSERT_EQ(form->EditR->selectedText(), "4");
  QTest::keyClick(form->EditR, Qt::Key_Tab);
  QTest::keyClick(form->BtnR1R2, Qt::Key_Tab);
  EXPECT_EQ(form->EditR->selectedText(), "12345");
  QTest::keyClick(form->EditR, Qt::Key_Tab);
  QTest::keyClick(form->BtnR1R2, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(form->EditR->selectedText(), "12345");
  QTest::keyClick(form->EditR, Qt::Key_Tab);
  QTest::mouseClick(form->EditR, Qt::LeftButton, {}, QPoint(4, form->EditR->height() / 2));
  EXPECT_EQ(QApplication::focusWidget(), form->EditR);
  EXPECT_EQ(form->EditR->selectedText(), "");
}

// Whether the box is drawn with any pixel in the selection colour.
bool ShowsSelection(TEdit* edit) {
  const QImage image = edit->grab().toImage();
  const QColor highlight = edit->palette().color(QPalette::Active, QPalette::Highlight);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) == highlight) return true;
    }
  }
  return false;
}

TEST_F(WindowTest, SelectionShowsOnlyWhileTheEditHasTheFocus) {
  ASSERT_EQ(form->EditR->selectedText(), "0");
  EXPECT_TRUE(ShowsSelection(form->EditR));
  // A second top-level window takes the activation away without any input to the form, so its
  // selection cannot change through a click or a key.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(form->EditR->selectedText(), "0") << "the selection itself is kept";
  EXPECT_FALSE(ShowsSelection(form->EditR));
  other.close();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_TRUE(ShowsSelection(form->EditR));
}

TEST_F(WindowTest, UnitClickRaisesOncePerChangeOnly) {
  QSignalSpy clicks(form->RGMeritko, &TRadioGroup::Click);
  struct Step {
    const char* unit;
    int clicks;
    int scale;
  };
  // The counts are cumulative: clicking the unit that is already checked leaves the count and the
  // scale as they were, so five clicks end at three signals.
  for (const Step& step : {Step{"kOhm", 1, 1}, Step{"kOhm", 1, 1}, Step{"Ohm", 2, 0},
                           Step{"Ohm", 2, 0}, Step{"MOhm", 3, 2}}) {
    ClickUnit(step.unit);
    EXPECT_EQ(clicks.count(), step.clicks) << step.unit;
    EXPECT_EQ(form->Scale(), step.scale) << step.unit;
    EXPECT_TRUE(Unit(step.unit)->isChecked());
  }
  // The frame and the caption report nothing.
  QTest::mouseClick(form->RGMeritko, Qt::LeftButton, {}, QPoint(12, 4));
  QTest::mouseClick(form->RGMeritko, Qt::LeftButton, {},
                    QPoint(form->RGMeritko->width() - 2, form->RGMeritko->height() - 2));
  EXPECT_EQ(clicks.count(), 3);
  EXPECT_EQ(form->RGMeritko->ItemIndex(), 2);
}

// Press and release go to two different buttons, so neither receives a complete click. The group
// must stay unchecked and silent.
TEST_F(WindowTest, ReleaseOutsideTheItemChecksNothing) {
  QSignalSpy clicks(form->RGMeritko, &TRadioGroup::Click);
  QRadioButton* kOhm = Unit("kOhm");
  QTest::mousePress(kOhm, Qt::LeftButton, {}, ClickPoint(kOhm));
  QTest::mouseRelease(form->RGMeritko->Item(0), Qt::LeftButton, {},
                      ClickPoint(form->RGMeritko->Item(0)));
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(form->RGMeritko->ItemIndex(), -1);
}

TEST_F(WindowTest, ArrowsMoveAmongUnitsWrapAroundAndCheck) {
  // Clicked before the spy is attached, so the count starts at zero and rises by one with each
  // arrow key.
  ClickUnit("Ohm");
  QSignalSpy clicks(form->RGMeritko, &TRadioGroup::Click);
  struct Step {
    Qt::Key key;
    const char* unit;
  };
  // Starts from Ohm. The third step wraps from the last unit to the first and the fourth wraps
  // back, so both ends of the group are covered.
  const std::vector<Step> steps = {{Qt::Key_Down, "kOhm"}, {Qt::Key_Right, "MOhm"},
                                   {Qt::Key_Down, "Ohm"},  {Qt::Key_Up, "MOhm"},
                                   {Qt::Key_Left, "kOhm"}, {Qt::Key_Up, "Ohm"}};
  int expectedClicks = 0;
  for (const Step& step : steps) {
    QTest::keyClick(QApplication::focusWidget(), step.key);
    ++expectedClicks;
    QRadioButton* unit = Unit(step.unit);
    EXPECT_EQ(QApplication::focusWidget(), unit) << step.unit;
    EXPECT_TRUE(unit->isChecked()) << step.unit;
    EXPECT_EQ(form->RGMeritko->ItemIndex(), form->RGMeritko->Item(0) == unit ? 0 : (form->RGMeritko->Item(1) == unit ? 1 : 2));
    EXPECT_EQ(form->Scale(), form->RGMeritko->ItemIndex());
    EXPECT_EQ(clicks.count(), expectedClicks);
  }
  // Moves from Ohm to kOhm, so the 4.7 typed after the Tab is searched as 4700.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->EditR);
  QTest::keyClicks(form->EditR, "4.7");
  QTest::keyClick(form->EditR, Qt::Key_Tab);
  QTest::keyClick(form->BtnR1R2, Qt::Key_Space);
  EXPECT_EQ(Labels(), Results("4600", "100", "0"));
}

// Left puts the caret at 2 of 3. Down and Up must then neither move it nor reach the radio group,
// where they would check a unit.
TEST_F(WindowTest, ArrowsInTheEditMoveTheCaretAndChangeNoUnit) {
  QTest::keyClicks(form->EditR, "123");
  QTest::keyClick(form->EditR, Qt::Key_Left);
  QTest::keyClick(form->EditR, Qt::Key_Down);
  QTest::keyClick(form->EditR, Qt::Key_Up);
  EXPECT_EQ(form->EditR->cursorPosition(), 2);
  EXPECT_EQ(form->RGMeritko->ItemIndex(), -1);
}

TEST_F(WindowTest, ChangingUnitOrTextAloneLeavesTheResults) {
  Type("4.7");
  Press();
  const std::array<QString, 3> shown = Labels();
  ClickUnit("kOhm");
  Type("1000");
  EXPECT_EQ(Labels(), shown);
  Press();
  // The press reads the current text and unit together: 1000 kOhm is 1000000 = 800000 + 200000.
  EXPECT_EQ(Labels(), Results("800000", "200000", "0"));
}

// Checks the label geometry in both directions: the captions grow with the first results, then R1
// shrinks again when 4600 becomes 1. The width must follow the size hint each time while the top
// left corner stays fixed.
TEST_F(WindowTest, LabelsFitTheirCaptionWithTheLeftEdgeFixed) {
  const std::array<QLabel*, 3> labels = {form->LabelR1, form->LabelR2, form->LabelChyba};
  std::array<QRect, 3> initial{};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    initial[i] = labels[i]->geometry();
    EXPECT_EQ(initial[i].size(), labels[i]->sizeHint()) << i;
  }
  Type("4.7");
  ClickUnit("kOhm");
  Press();  // R1 = 4600, the longest of the two
  std::array<QRect, 3> grown{};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    grown[i] = labels[i]->geometry();
    EXPECT_EQ(grown[i].topLeft(), initial[i].topLeft()) << i;
    EXPECT_EQ(grown[i].size(), labels[i]->sizeHint()) << i;
    EXPECT_GT(grown[i].width(), initial[i].width()) << i;
  }
  ClickUnit("Ohm");
  Press();  // R1 = 1
  EXPECT_EQ(form->LabelR1->geometry().topLeft(), initial[0].topLeft());
  EXPECT_LT(form->LabelR1->width(), grown[0].width());
  EXPECT_EQ(form->LabelR1->size(), form->LabelR1->sizeHint());
}

TEST_F(WindowTest, ScrollBarsAppearOnlyWhileTheWindowIsSmallerThanTheControls) {
  auto* scroll = form->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
  // Measured before shrinking, to show that a smaller window only clips the controls and does not
  // lay them out again.
  const QPoint buttonAt = form->BtnR1R2->mapTo(form.get(), QPoint(0, 0));
  form->resize(200, 90);
  QApplication::processEvents();
  EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  EXPECT_EQ(form->BtnR1R2->mapTo(form.get(), QPoint(0, 0)), buttonAt) << "controls stay put";
  // The hidden part stays reachable and usable.
  scroll->ensureWidgetVisible(form->BtnR1R2);
  Press();
  EXPECT_EQ(Labels(), Results("1", "1", "2"));
  // Back to the size the window opened with, at which the controls fit without scroll bars.
  form->resize(546, 204);
  QApplication::processEvents();
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

// Qt takes the accessible name of a line edit from the label whose buddy it is, so the buddy link
// is what a screen reader depends on.
TEST_F(WindowTest, EditIsAnnouncedByItsLabel) {
  EXPECT_EQ(form->LabelR->buddy(), form->EditR);
  QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form->EditR);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(QAccessible::Name), "R=");
}

TEST_F(WindowTest, ClosingTheWindowQuitsTheEventLoop) {
  bool quit = false;
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, form.get(), [&quit] { quit = true; });
  // A zero timer fires only once exec() is running, so the close happens inside the event loop
  // that it is meant to end.
  QTimer::singleShot(0, form.get(), [this] { form->close(); });
  // If closing did not end the loop, this ends it after five seconds with code 2, so the test
  // fails on the expected 0 instead of hanging.
  QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(2); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(quit);
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace seriove::testing
