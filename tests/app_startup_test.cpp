// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up as a whole, in its own process: the exit codes, the title from
// the executable's name, and the start-up failure box.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <ostream>
#include <string>

namespace {

// Runs the built program as a child process and judges it by what it leaves behind: the exit code
// and the lines on its output streams. Start launches the harness, which prints lines made of a
// kind, a tab and tab-separated details, and ProcessRun::Starting picks out the details of one
// kind. CopyAs gives the harness another file name, since the title and the module named in the
// failure box come from that name. The tests without a display run the real program and build
// their own environment, because Start forces a platform that needs no display.
struct ProcessRun {
  int exitCode = -1;
  QStringList lines;

  // The tab is part of the match, so a kind is compared whole: for "box" the line "box\tCalc\t3"
  // gives "Calc\t3". Without a match the list is empty, so a test has to check the size before it
  // takes element 0.
  [[nodiscard]] QStringList Starting(const QString& kind) const {
    QStringList found;
    for (const QString& line : lines) {
      if (line.startsWith(kind + QLatin1Char('\t'))) found += line.mid(kind.size() + 1);
    }
    return found;
  }
};

ProcessRun Start(const QString& program, const QStringList& arguments) {
  int argc = 1;
  char name[] = "app_startup_test";
  char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);

  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The workbench's settings, if it opens, go to a folder of the test's own.
  static const QTemporaryDir config;
  // The folder is static: the runs of one test process share it, and it outlives each child.
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  // Fails after 60 seconds, and also if the program could not be started. These checks are EXPECTs
  // because an ASSERT returns without a value, which does not compile in a function that returns a
  // ProcessRun.
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  ProcessRun run;
  run.exitCode = process.exitCode();
  // The harness spells CR and LF inside a box's text as a backslash and a letter, so one box stays
  // one line here. SkipEmptyParts drops the empty piece after the last newline.
  run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return run;
}

// A copy of the test build under another file name.
QString CopyAs(const QTemporaryDir& dir, const QString& name) {
  const QString path = dir.filePath(name);
  EXPECT_TRUE(QFile::copy(QStringLiteral(SERIOVE_HARNESS), path));
  EXPECT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser));
  return path;
}

struct Named {
  const char* fileName;
  const char* title;
};

void PrintTo(const Named& named, std::ostream* out) { *out << named.fileName; }

class StartupTitleTest : public ::testing::TestWithParam<Named> {};

// Without an argument the harness prints the window, types 'abc' into EditR, clicks BtnR1R2 and
// closes the window. The second column is the application name; the window's own caption is the
// same under each file name.
TEST_P(StartupTitleTest, RunEndsWithZeroAfterCloseAndTheTitleComesFromTheFileName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const ProcessRun run = Start(CopyAs(dir, QString::fromUtf8(GetParam().fileName)), {});
  EXPECT_EQ(run.exitCode, 0);
  const QString title = QString::fromUtf8(GetParam().title);
  ASSERT_EQ(run.Starting("window").size(), 1) << run.lines.join('\n').toStdString();
  EXPECT_EQ(run.Starting("window")[0], "seriove spojeni R1+R2\t" + title + "\ticon");
  // The failing press in the shown window: its box is captioned with the title.
  ASSERT_EQ(run.Starting("box").size(), 1) << run.lines.join('\n').toStdString();
  // The columns are the caption, the icon (3 is QMessageBox::Critical), the number of buttons and
  // the text.
  EXPECT_EQ(run.Starting("box")[0],
            title + "\t" + QString::number(3) + "\t1\t'abc' is not a valid floating point value.");
  EXPECT_EQ(run.Starting("exit"), QStringList{"0"});
}

// CALC.EXE gives Calc: the name ends at a dot, its first letter stays and the rest turns to lower
// case. With calc.old.exe it is the first dot that counts, not the last.
INSTANTIATE_TEST_SUITE_P(FileNames, StartupTitleTest,
                         ::testing::Values(Named{"seriove", "seriove"}, Named{"CALC.EXE", "Calc"},
                                           Named{"calc.old.exe", "calc"},
                                           Named{"SERIOVE", "Seriove"}));

TEST(StartupFailure, OutOfMemoryInWindowCreationShowsTheBoxAndEndsWithOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"app_startup_harness", "CALC.EXE"}) {
    SCOPED_TRACE(name);
    const ProcessRun run = Start(CopyAs(dir, QString::fromUtf8(name)), {QStringLiteral("fail-window")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.Starting("window").isEmpty()) << "no window is ever shown";
    const QStringList boxes = run.Starting("box");
    ASSERT_EQ(boxes.size(), 1) << run.lines.join('\n').toStdString();
    // The module is the whole file name, CALC.EXE, although the title would be Calc; escape()
    // keeps its dot from matching other characters. The offset depends on the build, so only its
    // form of eight hexadecimal digits is checked. Four backslashes in the source are two in the
    // pattern, which match the single one that the harness prints.
    const QRegularExpression expected(
        QStringLiteral("^Application Error\t3\t1\tException EOutOfMemory in module %1 at "
                       "[0-9A-F]{8}\\.\\\\r\\\\nOut of memory\\.\\\\r\\\\n$")
            .arg(QRegularExpression::escape(QString::fromUtf8(name))));
    EXPECT_TRUE(expected.match(boxes[0]).hasMatch()) << boxes[0].toStdString();
    EXPECT_EQ(run.Starting("exit"), QStringList{"1"});
  }
}

TEST(WorkbenchOption, OpensTheWorkbenchAloneAndEndsWithZeroWhenItCloses) {
  // Started from its own place and not as a copy, so that the module lies beside it.
  const ProcessRun run = Start(QStringLiteral(SERIOVE_HARNESS), {QStringLiteral("--workbench")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Starting("workbench"), QStringList{"seriove workbench"}) << run.lines.join('\n').toStdString();
  EXPECT_TRUE(run.Starting("window").isEmpty()) << "the classic window is not made";
  EXPECT_TRUE(run.Starting("box").isEmpty()) << run.lines.join('\n').toStdString();
  EXPECT_EQ(run.Starting("exit"), QStringList{"0"});
}

TEST(WorkbenchOption, AWorkbenchModuleThatIsNotThereIsToldInABoxAndEndsWithOne) {
  // A copy of the program in a folder of its own has no module beside it.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const ProcessRun run = Start(CopyAs(dir, QStringLiteral("seriove")), {QStringLiteral("--workbench")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.Starting("workbench").isEmpty());
  EXPECT_TRUE(run.Starting("window").isEmpty());
  const QStringList boxes = run.Starting("box");
  ASSERT_EQ(boxes.size(), 1) << run.lines.join('\n').toStdString();
  // The text is checked in two pieces, because the offset between them and the reason after the
  // second can vary.
  EXPECT_TRUE(boxes[0].startsWith(QLatin1String("Application Error\t3\t1\tException Exception in module seriove at ")))
      << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains(QLatin1String("The workbench cannot be opened: "))) << boxes[0].toStdString();
  EXPECT_EQ(run.Starting("exit"), QStringList{"1"});
}

// Without a display the program says so in one line and ends with 1, not
// with Qt's abort (134) and its several lines.
struct NoDisplay {
  const char* name;
  const char* display;  // nullptr: DISPLAY unset
  const char* platform;  // nullptr: Qt's default
  const char* said;
};

void PrintTo(const NoDisplay& c, std::ostream* out) { *out << c.name; }

class NoDisplayTest : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(NoDisplayTest, EndsWithOneAndOnePlainLineNamingTheDisplay) {
  const NoDisplay& c = GetParam();
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Variables inherited from the session that runs the tests would lead the program to a real
  // display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
  if (c.display != nullptr) environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
  if (c.platform != nullptr) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(SERIOVE_PROGRAM), {});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "no abort";
  EXPECT_EQ(process.exitCode(), 1);
  const QString error = QString::fromUtf8(process.readAllStandardError());
  // The whole stream is compared, so one more line from Qt would fail the test too.
  EXPECT_EQ(error, QString::fromLatin1(c.said));
  EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

// The last argument turns the name field into the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Displays, NoDisplayTest,
    ::testing::Values(NoDisplay{"Unset", nullptr, nullptr, "seriove: no display to open: DISPLAY is not set\n"},
                      NoDisplay{"UnsetForX", nullptr, "xcb", "seriove: no display to open: DISPLAY is not set\n"},
                      NoDisplay{"NoServer", ":64999", "xcb", "seriove: cannot open display :64999\n"}),
    [](const ::testing::TestParamInfo<NoDisplay>& info) { return std::string(info.param.name); });

}  // namespace
