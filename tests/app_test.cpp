// SPDX-License-Identifier: GPL-3.0-or-later
// The application frame without the main window: title rule, error guard and
// box texts, start-up failure text, numeric environment.

#include <fenv.h>
#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
// Selects the tests that work on the x87 control word. Other processors get the shorter variant
// further down, which knows only the rounding direction.
#define SERIOVE_TEST_X87 1
#endif

#include <QFile>
#include <QWidget>
#include <QtCore/qlibraryinfo.h>
#include <cmath>
#include <new>
#include <stdexcept>

#include "apptitle.h"
#include "mainicon.h"
#include "errorguard.h"
#include "errors.h"
#include "startupfailure.h"
#include "window_fixture.h"

namespace seriove::testing {
namespace {

// The initializer registers the environment before main runs the tests. GoogleTest owns the object
// from then on, so it must not be deleted here.
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// ---- title ---------------------------------------------------------------

struct TitleCase {
  const char* path;
  const char* title;
};

// Puts the path in the test's output in place of the raw bytes of the struct.
void PrintTo(const TitleCase& c, std::ostream* out) { *out << Readable(c.path); }

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

// The title is the part after the last slash, cut at its first dot, with the first character kept
// and the rest in lower case. The slash comes first: in "/a.b/c.d/Name" a cut at the first dot
// would leave only "/a". "/x/.hidden" has nothing before its dot, so its title is empty.
TEST_P(TitleTest, FollowsTheFourSteps) {
  EXPECT_EQ(TitleFromFilePath(QString::fromUtf8(GetParam().path), QLocale(QLocale::Czech)),
            QString::fromUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TitleTest,
    ::testing::Values(TitleCase{"/usr/bin/seriove", "seriove"},
                      TitleCase{"/home/u/CALC.EXE", "Calc"},
                      TitleCase{"/home/u/calc.old.exe", "calc"},
                      TitleCase{"/opt/SERIOVE", "Seriove"},
                      TitleCase{"/opt/sERIOVE", "seriove"},
                      TitleCase{"/a.b/c.d/Name", "Name"},
                      TitleCase{"relative/MyCalc.sh", "Mycalc"},
                      TitleCase{"NOSLASH", "Noslash"},
                      TitleCase{"/x/.hidden", ""},
                      TitleCase{"/x/ŽLUŤOUČKÝ KŮŇ.bin", "Žluťoučký kůň"},
                      TitleCase{"/x/1ABC", "1abc"},
                      TitleCase{"/x/\xF0\x9D\x90\x80XY", "\xF0\x9D\x90\x80xy"}));

TEST(Title, LowerCaseFollowsTheLocale) {
  EXPECT_EQ(TitleFromFilePath("/x/TITLE", QLocale(QLocale::Turkish)),
            QString::fromUtf8("T\xC4\xB1tle"));
  EXPECT_EQ(TitleFromFilePath("/x/TITLE", QLocale(QLocale::English)), "Title");
}

// Task bars that match windows to desktop entries by their X11 class find
// the entry only if it names the class that Qt gives the window: the
// application name (the title) of the program that Exec starts.
TEST(Title, IsTheWindowClassThatTheDesktopEntryNames) {
  QFile entry(QStringLiteral(SERIOVE_DESKTOP_ENTRY));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
  QString exec;
  QString windowClass;
  while (!entry.atEnd()) {
    const QString line = QString::fromUtf8(entry.readLine()).trimmed();
    // Skips the five characters of "Exec=" and takes the text up to the first space, which drops
    // any arguments after the program's name.
    if (line.startsWith(QLatin1String("Exec="))) exec = line.mid(5).section(QLatin1Char(' '), 0, 0);
    if (line.startsWith(QLatin1String("StartupWMClass="))) windowClass = line.mid(15);
  }
  EXPECT_EQ(exec, QStringLiteral(SERIOVE_PROGRAM_NAME));
  // The directory is arbitrary, since the title depends only on what follows the last slash.
  EXPECT_EQ(windowClass, TitleFromFilePath(QStringLiteral("/usr/bin/") + exec, QLocale::system()));
}

// ---- icon ------------------------------------------------------------------

TEST(MainIcon, CompiledInImagesAreTheDrawingsPixelForPixel) {
  const QIcon icon = MainIcon();
  for (const int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    const QString file = QStringLiteral(SERIOVE_ICON_DIR "/mainicon-%1.xpm").arg(size);
    // Both images are brought to one pixel format, so that the comparison is about the drawing and
    // not about how each image is stored.
    const QImage drawn = QImage(file, "XPM").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(drawn.isNull()) << file.toStdString();
    const QImage compiled = MainIconImage(size).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(compiled.size(), QSize(size, size));
    EXPECT_EQ(compiled, drawn);
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
    // Asked for exactly a size it holds, the icon must give back that drawing and not one scaled
    // from another size.
    EXPECT_EQ(icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32), drawn);
  }
  // A size without a drawing gives a null image, not a scaled one.
  EXPECT_TRUE(MainIconImage(24).isNull());
  EXPECT_EQ(QApplication::windowIcon().availableSizes(), icon.availableSizes());
}

// Of 300 letters 255 remain: the first as it is and 254 in lower case.
TEST(Title, IsAtMost255Characters) {
  const QString title = TitleFromFilePath(QString(300, QLatin1Char('A')), QLocale::c());
  EXPECT_EQ(title, QLatin1Char('A') + QString(254, QLatin1Char('a')));
}

// ---- error guard and box -------------------------------------------------

class GuardTest : public ::testing::Test {
 protected:
  // A box that no test has taken is a failure, so a test that expects one must fetch it, as
  // OnlyBox does, before it ends.
  void TearDown() override {
    for (const SeenBox& box : watcher.Take()) {
      ADD_FAILURE() << "unexpected message box: " << box.text.toStdString();
    }
  }

  // Takes the boxes seen since the last call and expects exactly one. With none it returns an
  // empty SeenBox, so the caller's checks fail without reading from an empty vector.
  SeenBox OnlyBox() {
    std::vector<SeenBox> boxes = watcher.Take();
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? SeenBox{} : boxes.front();
  }

  BoxWatcher watcher;
};

struct StopCase {
  const char* message;
  const char* shown;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << '"' << Readable(c.message) << '"'; }

// GuardTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FullStopTest : public GuardTest, public ::testing::WithParamInterface<StopCase> {};

// The last character decides by its code: '/' is 47 and gets a stop, while '.' is 46 and '-' is 45
// and get none. An empty message stays empty. The "%s%n%p" case shows that a message is not read
// as a format.
TEST_P(FullStopTest, BoxAddsAStopOnlyAfterCodesAboveFortySix) {
  Guarded([] { throw Exception(GetParam().message); });
  const SeenBox box = OnlyBox();
  EXPECT_EQ(box.text, QString::fromUtf8(GetParam().shown));
  EXPECT_EQ(box.title, QCoreApplication::applicationName());
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.buttonCount, 1);
  EXPECT_TRUE(box.hasOk);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FullStopTest,
    ::testing::Values(StopCase{"abc", "abc."}, StopCase{"abc.", "abc."}, StopCase{"", ""},
                      StopCase{"x)", "x)"}, StopCase{"x!", "x!"}, StopCase{"x ", "x "},
                      StopCase{"x'", "x'"}, StopCase{"x,", "x,"}, StopCase{"x-", "x-"},
                      StopCase{"x/", "x/."}, StopCase{"x:", "x:."}, StopCase{"x?", "x?."},
                      StopCase{"x9", "x9."}, StopCase{"x\t", "x\t"},
                      StopCase{"Žluť", "Žluť."}, StopCase{"%s%n%p", "%s%n%p."}));

TEST_F(GuardTest, ExhaustedMemoryIsOutOfMemory) {
  Guarded([] { throw std::bad_alloc(); });
  EXPECT_EQ(OnlyBox().text, "Out of memory.");
}

// A std::exception shows its what() text; a thrown int carries no message, so a fixed one stands
// in. The first box is taken before the second failure, because OnlyBox accepts only one at a
// time.
TEST_F(GuardTest, OtherExceptionsShowTheirMessage) {
  Guarded([] { throw std::runtime_error("disk on fire"); });
  EXPECT_EQ(OnlyBox().text, "disk on fire.");
  Guarded([] { throw 42; });
  EXPECT_EQ(OnlyBox().text, "Unknown exception.");
}

TEST_F(GuardTest, CodeAfterTheFailureDoesNotRunAndTheCallerGoesOn) {
  int reached = 0;
  Guarded([&reached] {
    ++reached;
    throw EConvertError("stop here");
    // Not reached: the throw leaves the lambda, so the count stays at 1.
    ++reached;
  });
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(OnlyBox().text, "stop here.");
}

// An object of nobody's guard: only TApplication::notify stands between its
// exception and Qt's event loop.
class ThrowingObject : public QObject {
 public:
  int events = 0;

 protected:
  // Counts only events of type User and leaves the others to QObject. The first one throws after
  // it is counted, and later ones are handled normally.
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    ++events;
    if (events == 1) throw EConvertError("'x' is not a valid floating point value");
    return true;
  }
};

TEST_F(GuardTest, NotifyReportsWhatEscapesAnyDispatchAndTheLoopGoesOn) {
  ThrowingObject target;
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  // Delivers both posted events in this one call, without a running event loop. An exception that
  // got through here would keep the second from being delivered.
  QCoreApplication::sendPostedEvents(&target, QEvent::User);
  EXPECT_EQ(target.events, 2) << "the event after the failing one is still dispatched";
  EXPECT_EQ(OnlyBox().text, "'x' is not a valid floating point value.");
  QEvent direct(QEvent::User);
  // A directly sent event takes the same route, and the handler's true comes back to the sender.
  // Being the third, it does not throw, and TearDown would report a second box.
  EXPECT_TRUE(QCoreApplication::sendEvent(&target, &direct));
  EXPECT_EQ(target.events, 3);
}

// 300 is the greatest width of a single word, and 300 * 8 that of the whole text. A text within
// both limits comes back unchanged, the empty one included.
TEST(ShortenForBox, LeavesTextsThatFitAlone) {
  const QFontMetrics metrics(QApplication::font());
  for (const QString& text : {QString(), QStringLiteral("'abc' is not a valid floating point value."),
                             QStringLiteral("Floating point overflow.")}) {
    EXPECT_EQ(ShortenForBox(text, metrics, 300, 8), text);
  }
}

TEST(ShortenForBox, CutsTheMiddleOfLongWordsAndLongTexts) {
  const QFontMetrics metrics(QApplication::font());
  // B and E mark the two ends of the word, so the checks can see that both survive and that only
  // the nines between them are cut.
  const QString word = QStringLiteral("B") + QString(5000, QLatin1Char('9')) + QStringLiteral("E");
  const QString text = QStringLiteral("'") + word + QStringLiteral("' is not a valid floating point value.");
  const QString shown = ShortenForBox(text, metrics, 300, 8);
  EXPECT_TRUE(shown.startsWith("'B999"));
  EXPECT_TRUE(shown.endsWith("9E' is not a valid floating point value."));
  EXPECT_TRUE(shown.contains(QChar(0x2026)));
  for (const QString& part : shown.split(QLatin1Char(' '))) {
    EXPECT_LE(metrics.horizontalAdvance(part), 300) << part.toStdString();
  }

  // Each of these words is short, so here only the limit on the whole text can force a cut.
  QStringList words;
  for (int i = 0; i < 3000; ++i) words += QStringLiteral("w%1").arg(i);
  const QString many = ShortenForBox(words.join(QLatin1Char(' ')), metrics, 300, 8);
  EXPECT_LE(metrics.horizontalAdvance(many), 300 * 8);
  EXPECT_TRUE(many.startsWith("w0 w1 w2"));
  EXPECT_TRUE(many.endsWith("w2998 w2999"));
}

// The character U+1D400 takes two QChars, so this text is one word of 12000 units, and a cut that
// counts units could fall between the halves of a pair.
TEST(ShortenForBox, NeverSplitsASurrogatePair) {
  const QFontMetrics metrics(QApplication::font());
  QString text;
  for (int i = 0; i < 6000; ++i) text += QString::fromUtf8("\xF0\x9D\x90\x80");
  const QString shown = ShortenForBox(text, metrics, 300, 8);
  for (qsizetype i = 0; i < shown.size(); ++i) {
    if (shown.at(i).isHighSurrogate()) {
      // Must stop the test on failure, since the next line reads the character at i + 1.
      ASSERT_LT(i + 1, shown.size());
      EXPECT_TRUE(shown.at(i + 1).isLowSurrogate()) << i;
      // Steps over the low half just checked, so a low surrogate met at the top of the loop is one
      // without its partner.
      ++i;
    } else {
      EXPECT_FALSE(shown.at(i).isLowSurrogate()) << i;
    }
  }
}

// ---- start-up failure text -------------------------------------------------

struct FailureTextCase {
  const char* kind;
  const char* module;
  // Written in upper-case hexadecimal with at least eight digits: 0xF becomes 0000000F, and
  // 0x123456789 keeps its nine.
  std::uintptr_t offset;
  const char* message;
  const char* text;
};

void PrintTo(const FailureTextCase& c, std::ostream* out) {
  *out << c.kind << " \"" << Readable(c.message) << '"';
}

class StartupFailureTextTest : public ::testing::TestWithParam<FailureTextCase> {};

// Kind, module and message go in as they are, so a "%s" in any of them stays a "%s". An empty
// message gets no stop, and one that ends in a stop gets no second one.
TEST_P(StartupFailureTextTest, FillsTheFormatLiterally) {
  const FailureTextCase& c = GetParam();
  EXPECT_EQ(StartupFailureText(c.kind, c.module, c.offset, c.message), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StartupFailureTextTest,
    ::testing::Values(
        FailureTextCase{"EOutOfMemory", "seriove", 0x1234, "Out of memory",
                        "Exception EOutOfMemory in module seriove at 00001234.\r\nOut of memory.\r\n"},
        FailureTextCase{"Exception", "libx.so", 0xABCDEF12, "",
                        "Exception Exception in module libx.so at ABCDEF12.\r\n\r\n"},
        FailureTextCase{"EConvertError", "m", 0, "done.",
                        "Exception EConvertError in module m at 00000000.\r\ndone.\r\n"},
        // Unlike the error box, any last character but the stop gets one.
        FailureTextCase{"E", "m", 0xF, "x)", "Exception E in module m at 0000000F.\r\nx).\r\n"},
        FailureTextCase{"E", "m%s", 0x123456789, "%s %p %n",
                        "Exception E in module m%s at 123456789.\r\n%s %p %n.\r\n"}));

// Only its address matters: it is code that lies in this executable.
void CodeInThisProgram() {}

TEST(LocateCode, NamesTheModuleAndTheOffsetWithinIt) {
  const CodeLocation here = LocateCode(reinterpret_cast<const void*>(&CodeInThisProgram));
  EXPECT_EQ(here.module, "app_test");
  EXPECT_GT(here.offset, 0u);
  // 64u << 20 is 64 MiB, a limit that an absolute address high in memory would exceed, so this
  // tells an offset from a plain address.
  EXPECT_LT(here.offset, 64u << 20);

  const CodeLocation qt = LocateCode(reinterpret_cast<const void*>(&qVersion));
  // rfind with position 0 tests for a prefix, so any version suffix after ".so" is accepted.
  EXPECT_EQ(qt.module.rfind("libQt6Core.so", 0), 0u) << qt.module;

  // An address that belongs to no module is counted to the program itself, with 0x1000 taken off:
  // 0x5000 - 0x1000 = 0x4000.
  const CodeLocation nowhere = LocateCode(reinterpret_cast<const void*>(std::uintptr_t{0x5000}));
  EXPECT_EQ(nowhere.module, "app_test");
  EXPECT_EQ(nowhere.offset, 0x4000u);
}

// ---- numeric environment ---------------------------------------------------

#ifdef SERIOVE_TEST_X87
// 1 + 2^-60 is exact with a 64-bit significand and rounds to 1 with 53 bits.
bool ExtendedPrecisionInEffect() {
  // The volatile operands keep the compiler from working out the sum itself, so the addition runs
  // under the control word in force.
  volatile long double one = 1.0L;
  volatile long double tiny = 0x1p-60L;
  const long double sum = one + tiny;
  // With 53 bits the difference is 0 when rounding to nearest and 2^-52 when rounding up. Neither
  // is 2^-60, so the answer does not depend on the rounding direction.
  return sum - one == tiny;
}

// The six low bits of the control word mask the six floating-point exceptions; a set bit means no
// trap.
constexpr fpu_control_t AllMasked = 0x3F;

// The macro loads the word from memory, so it needs an object, which the parameter provides.
void SetControlWord(fpu_control_t word) { _FPU_SETCW(word); }

TEST(NumericSettings, InitLoadsExtendedPrecisionNearestAndNoTraps) {
  // 53 bits, upward, overflow would trap; a pending inexact flag.
  SetControlWord(_FPU_DOUBLE | _FPU_RC_UP | (AllMasked & ~_FPU_MASK_OM));
  fesetround(FE_UPWARD);
  feraiseexcept(FE_INEXACT);
  // Makes sure that the settings really are spoiled; otherwise the checks after
  // InitNumericSettings would pass without it doing anything.
  ASSERT_FALSE(NumericSettingsInForce());
  ASSERT_FALSE(ExtendedPrecisionInEffect());

  InitNumericSettings();
  EXPECT_TRUE(NumericSettingsInForce());
  EXPECT_TRUE(ExtendedPrecisionInEffect());
  EXPECT_EQ(fegetround(), FE_TONEAREST);
  EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT), 0);
  fpu_control_t word = 0;
  _FPU_GETCW(word);
  // The mask 0x0F3F picks the rounding field, the precision field and the six exception masks. The
  // expected 0x033F means round to nearest (0), extended precision (0x0300) and every exception
  // masked (0x3F).
  EXPECT_EQ(word & 0x0F3F, 0x033F) << std::hex << word;
  volatile float big = 3e38f;
  volatile float product = big * 10.0f;  // masked: infinity, no trap
  EXPECT_TRUE(std::isinf(product));
  // The overflow just made has left its flags set; this clears them for the tests that follow.
  InitNumericSettings();
}

TEST(NumericSettings, CreatingANativeWindowCannotChangeThem) {
  InitNumericSettings();
  // The settings are spoiled before the window exists, so they can be right again afterwards only
  // if something on the way to the native window restores them.
  SetControlWord(_FPU_SINGLE | _FPU_RC_ZERO | AllMasked);
  QWidget window;
  window.winId();  // the native window is made here
  EXPECT_TRUE(NumericSettingsInForce());
  EXPECT_TRUE(ExtendedPrecisionInEffect());
  InitNumericSettings();
}

// Settings a library might leave behind.
void SpoilSettings() { SetControlWord(_FPU_SINGLE | _FPU_RC_ZERO | AllMasked); }
#else
// Without an x87 unit only the rounding direction can be spoiled.
void SpoilSettings() { fesetround(FE_TOWARDZERO); }

TEST(NumericSettings, InitLoadsRoundToNearest) {
  SpoilSettings();
  ASSERT_FALSE(NumericSettingsInForce());
  InitNumericSettings();
  EXPECT_TRUE(NumericSettingsInForce());
  EXPECT_EQ(fegetround(), FE_TONEAREST);
}
#endif

TEST_F(GuardTest, AFloatingPointFaultResetsTheSettingsBeforeItIsShown) {
  InitNumericSettings();
  bool inForceWhileShown = false;
  // Runs while the box is on the screen. The flag starts as false, so it becomes true only if the
  // settings were already restored at that moment, not merely after the box was closed.
  watcher.whileShown = [&inForceWhileShown] { inForceWhileShown = NumericSettingsInForce(); };
  Guarded([] {
    // Spoiled inside the guarded call, so the restoring has to come from the guard's handling of
    // the fault and not from the InitNumericSettings call above.
    SpoilSettings();
    throw EOverflow();
  });
  EXPECT_EQ(OnlyBox().text, "Floating point overflow.");
  EXPECT_TRUE(inForceWhileShown);
  EXPECT_TRUE(NumericSettingsInForce());
}

}  // namespace
}  // namespace seriove::testing
