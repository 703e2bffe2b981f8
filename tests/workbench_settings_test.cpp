// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench's kept choices as a person meets them: a file edited by
// hand, the window's place and the value, each divider mode's voltages, and
// a settings file that cannot be written (a read-only folder or file, a
// write that fails as on a full disk).

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScreen>
#include <optional>

#include "workbench_fixture.h"

namespace seriove::testing {
namespace {

// Checks how choices travel between the window and its settings file. SettingsTest puts a chosen
// text on disk and opens the window on it, while the other tests change controls, close and
// reopen, and read the boxes or the file's bytes. Writing happens a short while after a change as
// well as at closing, so tests that look at the file while the window is open wait for it. The
// last part makes writing fail through permissions, lowered capabilities or a file size limit,
// each put back before the final saves are checked.
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A file that cannot be opened gives the same empty array as an empty file, so callers that care
// about the difference test for existence first.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Adds one step to the fixture: Keep swaps the window SetUp opened for one that starts from the
// given file.
class SettingsTest : public WorkbenchTest {
 protected:
  // The settings file as a user's last run (or their editor) left it.
  void Keep(const QByteArray& text) {
    // The open window goes before the file is written, so that it cannot save its own choices over
    // the text.
    window.reset();
    ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("seriove"))));
    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text), text.size());
    file.close();
    Open();
  }
};

// ------------------------------------------------------------ by hand

TEST_F(SettingsTest, AFileWrittenByHandIsReadLineByLineAndNoKeyIsLostOnSaving) {
  // The text mixes blanks round names, headings and values, both comment signs and a line without
  // an equals sign. The last heading does not read, and it must also end [divider]: if it were
  // just skipped, rows = 3 would count as the divider's and the 10 expected below would be 3.
  Keep("# my workbench\n"
       "page = divider\n"
       "\n"
       "[ resistance ]\n"
       "  rows = 25\n"
       "kind=any\n"
       "; the unit I use\n"
       "unit =kOhm\n"
       "this line makes no sense\n"
       "stock = E96 \n"
       "[divider]\n"
       "mode = feedback\n"
       "feedbackSupply = 1.2\n"
       "total= 22k\n"
       "[bad heading!]\n"
       "rows = 3\n");
  const ResistanceChoices resistance = page->Choices();
  EXPECT_EQ(resistance.rows, 25);
  EXPECT_EQ(resistance.joins, JoinChoice::Any);
  EXPECT_EQ(resistance.unitIndex, 1);
  EXPECT_EQ(resistance.stock, "E96");
  EXPECT_EQ(window->Pages->currentWidget(), divider);
  EXPECT_EQ(divider->Choices().mode, DividerMode::Feedback);
  // feedbackSupply belongs to the Feedback mode alone, and it is in the supply box because mode =
  // feedback was read from the same section.
  EXPECT_EQ(divider->SupplyEdit->text(), "1.2");
  EXPECT_EQ(divider->TotalEdit->text(), "22k");
  EXPECT_EQ(divider->Choices().rows, 10) << "keys under a heading that does not read are left out";

  // A change on one page keeps the other page's keys.
  window->Pages->setCurrentWidget(page);
  SetRows(7);
  Reopen();
  EXPECT_EQ(page->Choices().rows, 7);
  EXPECT_EQ(page->Choices().stock, "E96");
  EXPECT_EQ(divider->Choices().mode, DividerMode::Feedback);
  EXPECT_EQ(divider->SupplyEdit->text(), "1.2");
  EXPECT_EQ(divider->TotalEdit->text(), "22k");
}

TEST_F(SettingsTest, TheValueComesBackAsTypedBlanksAndAll) {
  // Blanks at the ends, a backslash, an equals sign and a hash are all characters that a
  // line-based file could trim, unescape or cut at. The last value is a plain 4k7, so that there
  // is an answer to count after the loop.
  for (const QString& typed : {QStringLiteral(" 4k7 "), QStringLiteral("a\\b=c #d"), QStringLiteral("4k7")}) {
    SCOPED_TRACE(typed.toStdString());
    Type(typed);
    Reopen();
    EXPECT_EQ(page->ValueEdit->text(), typed);
    EXPECT_EQ(page->Choices().value, typed);
  }
  EXPECT_GT(RowCount(), 0) << "the kept value is answered at once";
}

TEST_F(SettingsTest, AValueTooLongToKeepIsNotWrittenAndTheFileStaysReadable) {
  Type(QStringLiteral("4k7"));
  // One character over the limit. SetRows then makes a change that has to be saved, which shows
  // that leaving out the value does not stop the rest from being written.
  page->ValueEdit->setText(QString(WorkbenchSettings::MaxKeptText + 1, QLatin1Char('1')));
  SetRows(4);
  Reopen();
  EXPECT_EQ(page->Choices().rows, 4);
  EXPECT_EQ(page->ValueEdit->text(), "") << "the long value is not kept, nor the old one";
}

// ------------------------------------------------------------ the window

TEST_F(SettingsTest, TheWindowComesBackWhereAndAsLargeAsItWasLeft) {
  const QRect room = window->screen()->availableGeometry();
  window->resize(room.width() * 3 / 4, room.height() * 3 / 4);
  window->move(room.left() + 40, room.top() + 30);
  // The size is read back and not taken from the request, because a window may be held to a
  // minimum larger than three quarters of the screen.
  const QSize size = window->size();
  Reopen();
  EXPECT_EQ(window->size(), size);
  EXPECT_EQ(window->pos(), QPoint(room.left() + 40, room.top() + 30));
}

TEST_F(SettingsTest, AKeptPlaceOutsideEveryScreenOrLargerThanItIsNotTaken) {
  const QRect room = window->screen()->availableGeometry();
  const QPoint opened = window->pos();
  // Each number fails in its own way: x is far off every screen, y does not fit an int, width is
  // larger than the screen and height is no number. The window must then open where it did without
  // a file.
  Keep("[window]\nx=-100000\ny=99999999999999\nwidth=100000\nheight=ninety\n");
  EXPECT_LE(window->width(), room.width());
  EXPECT_EQ(window->pos(), opened);
  // Here the place is good and only the size is too large, so the place is taken and the size is
  // held to the screen.
  Keep("[window]\nx=20\ny=20\nwidth=90000\nheight=70000\n");
  EXPECT_LE(window->width(), room.width());
  EXPECT_LE(window->height(), room.height());
  EXPECT_EQ(window->pos(), QPoint(20, 20));
}

TEST_F(SettingsTest, OpeningAndClosingWithoutAChangeWritesNothing) {
  window->close();
  window.reset();
  EXPECT_FALSE(QFile::exists(SettingsFile()));
  Open();
  // One change makes a file to compare with. Opening and closing after it must leave the same
  // bytes.
  Type(QStringLiteral("1"));
  window->close();
  const QByteArray written = Bytes(SettingsFile());
  Open();
  window->close();
  EXPECT_EQ(Bytes(SettingsFile()), written);
}

// ------------------------------------------------------------ divider modes

TEST_F(SettingsTest, EachDividerModeKeepsItsOwnVoltagesAndTheWindowItsSize) {
  OpenDividerPage();
  TypeInto(divider->SupplyEdit, QStringLiteral("15"));
  const QSize size = window->size();
  struct Shown {
    DividerMode mode;
    const char* supply;
    const char* output;
  };
  // The typed 15 belongs to Divider, so the other two modes show their own starting voltages.
  // Divider comes last to show that 15 returns after both. Its 3.3 was not touched.
  for (const Shown& shown : {Shown{DividerMode::Feedback, "0.8", "5"}, Shown{DividerMode::Adjust, "1.25", "5"},
                             Shown{DividerMode::Divider, "15", "3.3"}}) {
    SCOPED_TRACE(static_cast<int>(shown.mode));
    ChooseMode(shown.mode);
    EXPECT_EQ(divider->SupplyEdit->text(), shown.supply);
    EXPECT_EQ(divider->OutputEdit->text(), shown.output);
    EXPECT_TRUE(divider->SupplyMessage->Note().isEmpty());
    EXPECT_TRUE(divider->OutputMessage->Note().isEmpty()) << divider->OutputMessage->Note().toStdString();
    EXPECT_GT(divider->Table->model()->rowCount(), 0);
    EXPECT_EQ(window->size(), size);
  }
  ChooseMode(DividerMode::Feedback);
  TypeInto(divider->OutputEdit, QStringLiteral("3.3"));
  ChooseMode(DividerMode::Divider);
  // The window closes in Divider mode, so the 3.3 typed for Feedback has to be kept although that
  // mode is not the one shown.
  Reopen();
  EXPECT_EQ(divider->SupplyEdit->text(), "15");
  OpenDividerPage();
  ChooseMode(DividerMode::Feedback);
  EXPECT_EQ(divider->SupplyEdit->text(), "0.8");
  EXPECT_EQ(divider->OutputEdit->text(), "3.3");
}

TEST_F(SettingsTest, AFileFromBeforeEachModeKeptItsVoltagesGivesThemToItsMode) {
  // The plain keys supply and output go to the mode the file names, here adjust. Divider then
  // still has its own 12 and 3.3, not 1.2 and 9.
  Keep("[divider]\nmode=adjust\nsupply=1.2\noutput=9\n");
  EXPECT_EQ(divider->SupplyEdit->text(), "1.2");
  EXPECT_EQ(divider->OutputEdit->text(), "9");
  OpenDividerPage();
  ChooseMode(DividerMode::Divider);
  EXPECT_EQ(divider->SupplyEdit->text(), "12");
  EXPECT_EQ(divider->OutputEdit->text(), "3.3");
}

// ------------------------------------------------------------ cannot be kept

// Root writes where the permissions say no; this thread gives that up for a
// while, as a user's process never had it.
class AsAUser {
 public:
  // Clears three capabilities from the effective set only. They stay in the permitted set, which
  // is what lets the destructor raise them again. A process that never had them loses nothing, and
  // if either call fails `dropped` stays false and nothing is restored.
  AsAUser() {
    if (::syscall(SYS_capget, &header, saved) != 0) return;
    __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
    // Each capability is one bit, and these three numbers are below 32, so their bits are in the
    // first of the two 32-bit halves.
    lowered[0].effective &= ~(1U << CAP_DAC_OVERRIDE);
    lowered[0].effective &= ~(1U << CAP_DAC_READ_SEARCH);
    lowered[0].effective &= ~(1U << CAP_FOWNER);
    dropped = ::syscall(SYS_capset, &header, lowered) == 0;
  }
  ~AsAUser() {
    if (dropped) ::syscall(SYS_capset, &header, saved);
  }
  AsAUser(const AsAUser&) = delete;
  AsAUser& operator=(const AsAUser&) = delete;

 private:
  // The pid of 0 means the calling thread. Version 3 of the call carries 64 bits, which is why the
  // data is an array of two.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved[2]{};
  bool dropped = false;
};

// Writing more than a few bytes to any file fails, as it does on a full disk.
class WritesFail {
 public:
  // The signal is ignored before the limit is lowered, because a write beyond the limit sends
  // SIGXFSZ, which ends the process by default. Ignored, it lets write fail with EFBIG, the "File
  // too large" that the test looks for.
  WritesFail() {
    ::getrlimit(RLIMIT_FSIZE, &saved);
    previous = ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops to 16 bytes. The hard limit stays as it was, since an ordinary
    // process could not raise it again in the destructor.
    const rlimit tiny{16, saved.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~WritesFail() {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
  }
  WritesFail(const WritesFail&) = delete;
  WritesFail& operator=(const WritesFail&) = delete;

 private:
  rlimit saved{};
  sighandler_t previous = nullptr;
};

struct Unwritable {
  const char* name;
  // What is made read-only: the folder, the file, or nothing (writes fail).
  char what;
  // Words the note must hold.
  const char* reason;
};

void PrintTo(const Unwritable& u, std::ostream* out) { *out << u.name; }

class UnwritableTest : public SettingsTest, public ::testing::WithParamInterface<Unwritable> {};

// Goes through three stages: a good save to compare with, two changes while writing is barred, and
// a change after it is allowed again. The bar is lifted inside the block, so the checks that
// follow run with normal rights.
TEST_P(UnwritableTest, IsToldOnceInTheWindowAndTheOldFileStaysAsItWas) {
  SetRows(7);
  // The first save must be on disk before anything is barred, or there would be no old file to
  // find unchanged.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Bytes(SettingsFile()).contains("rows=7"); }, 5000));
  const QByteArray old = Bytes(SettingsFile());
  const QString folder = config.filePath(QStringLiteral("seriove"));
  NoticeListener listener(window.get());
  {
    AsAUser user;
    // An optional, so that the size limit holds in one of the three cases only and can end before
    // the block does.
    std::optional<WritesFail> writes;
    if (GetParam().what == 'd') {
      ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    if (GetParam().what == 'f') {
      ASSERT_TRUE(QFile::setPermissions(SettingsFile(), QFile::ReadOwner));
    }
    if (GetParam().what == 'w') writes.emplace();
    // Written once the keys pause: told then, and not again for the next.
    SetRows(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->SettingsNote->isVisible(); }, 5000));
    ChooseKind(JoinChoice::Parallel);
    // Two write delays give the second change time to be tried and to fail too, so a second notice
    // would have been heard by now.
    QTest::qWait(2 * WorkbenchSettings::WriteDelayMs);
    writes.reset();
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(SettingsFile(), QFile::ReadOwner | QFile::WriteOwner));
  }
  EXPECT_EQ(Bytes(SettingsFile()), old);
  EXPECT_TRUE(window->SettingsNote->isVisible());
  EXPECT_LE(window->SettingsNote->width(), window->width());
  const QString note = window->SettingsNote->Note();
  EXPECT_TRUE(note.startsWith(QLatin1String("Your choices will not be kept: "))) << note.toStdString();
  EXPECT_TRUE(note.contains(QLatin1String(GetParam().reason))) << note.toStdString();
  EXPECT_TRUE(note.contains(GetParam().what == 'd' ? folder : SettingsFile())) << note.toStdString();
  // The listener hears every notice of the window, so those about answers are left out by their
  // first words.
  std::vector<QString> heard;
  for (const NoticeListener::Heard& h : listener.Take()) {
    if (h.text.startsWith(QLatin1String("Your choices"))) heard.push_back(h.text);
  }
  EXPECT_EQ(heard, std::vector<QString>{note}) << "told once, for two changes";

  // Once it can be written again, the next change is kept, with the ones
  // that could not be, and the note goes.
  SetRows(6);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->SettingsNote->isVisible(); }, 5000));
  Reopen();
  EXPECT_EQ(page->Choices().rows, 6);
  // Parallel was chosen while writing failed and not touched since, so it reaches the file only if
  // the later save writes all current choices.
  EXPECT_EQ(page->Choices().joins, JoinChoice::Parallel);
}

INSTANTIATE_TEST_SUITE_P(Ways, UnwritableTest,
                         ::testing::Values(Unwritable{"ReadOnlyFolder", 'd', "Permission denied"},
                                           Unwritable{"ReadOnlyFile", 'f', "Permission denied"},
                                           Unwritable{"WritesFail", 'w', "File too large"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, APathThatIsNotAPlainFileIsToldAtTheFirstChange) {
  window.reset();
  // mkpath makes a folder under the settings file's own name, so there is something at the path
  // that cannot be read or written as a file.
  ASSERT_TRUE(QDir().mkpath(SettingsFile()));
  Open();
  EXPECT_FALSE(window->SettingsNote->isVisible()) << "a start writes nothing, so it tells nothing";
  SetRows(4);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->SettingsNote->isVisible(); }, 5000));
  EXPECT_EQ(window->SettingsNote->Note(),
            QStringLiteral("Your choices will not be kept: %1 is not a plain file.").arg(SettingsFile()));
}

}  // namespace
}  // namespace seriove::testing
