// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench gives the same answers as the tool: for each input of a
// table, a user sets the page up and copies the rows, and the copy must be
// the built seriove-calc's output for the same arguments, byte for byte.

#include <QProcess>

#include "workbench_fixture.h"

namespace seriove::testing {
namespace {

// The variable is there only so that the registration runs before main; GoogleTest owns the
// environment.
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Mixes a comment line, whole numbers, fractions and letter notation. The fractions keep their
// point in the comma inputs too, so those also check that a stock file is read the same way on
// both sides.
constexpr const char* FractionsFile = "# a drawer of odd parts\n0.47\n1.5\n2k2\n33\n100.25\n470R\n1M\n3.3\n";

// One row of the table below. The pointers are to string literals, so copying an Input is
// harmless.
struct Input {
  // Becomes part of the test's name: it must be unique in the table and hold only letters, digits
  // and underscores.
  const char* name;
  // Typed into the box and passed to the tool unchanged, so it must be written with the row's own
  // separator, such as "4,7" with ','.
  const char* value;
  const char* unit;
  JoinChoice joins;
  const char* stock;  // "builtin", a series, or "file" for FractionsFile
  int rows;
  char separator;
};

// GoogleTest finds this by argument lookup and prints the name in messages; without it a failing
// parameter would show as raw bytes.
void PrintTo(const Input& input, std::ostream* out) { *out << input.name; }

// The workbench opened with a separator, and the built tool as a process
// in a locale whose separator is that one.
class ToolRunTest : public WorkbenchTest {
 protected:
  // Remembers the separator for Tool, so that window and process always use the same one. For
  // anything but a point the present window is destroyed before the new one opens.
  void OpenWith(char separator) {
    toolSeparator = separator;
    if (separator != '.') {
      window.reset();
      Open(separator);
    }
  }

  // Runs the tool to its end and returns what it wrote to standard output. The checks are
  // expectations because a GoogleTest assertion cannot be used in a function that returns a value.
  [[nodiscard]] QByteArray Tool(const QStringList& arguments) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL, set in both branches below, outranks these; removing them leaves nothing of the
    // developer's own locale in the tool's environment.
    for (const char* name : {"LANG", "LC_NUMERIC", "LC_CTYPE"}) environment.remove(QLatin1String(name));
    if (toolSeparator == ',') {
      environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
      // Makes glibc look for the German locale in the test's own directory, so the machine need
      // not have it installed.
      environment.insert(QStringLiteral("LOCPATH"), QStringLiteral(SERIOVE_TEST_LOCALES));
      // glibc keeps the search list it builds from LOCPATH for the rest of
      // the process; a sanitized tool's leak check would report it at exit.
      const QString suppressions = files.filePath(QStringLiteral("lsan.supp"));
      QFile file(suppressions);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("leak:__argz_add_sep\n");
      file.close();
      // Options already set are kept and the new ones added after a colon: "a=1" becomes
      // "a=1:print_suppressions=0:suppressions=" and the path. The first new option keeps the list
      // of matched suppressions from being printed.
      const QString options = environment.value(QStringLiteral("LSAN_OPTIONS"));
      environment.insert(QStringLiteral("LSAN_OPTIONS"),
                         (options.isEmpty() ? QString() : options + QLatin1Char(':')) +
                             QStringLiteral("print_suppressions=0:suppressions=") + suppressions);
    } else {
      environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    }
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(SERIOVE_CALC_PATH), arguments);
    // False after 30 seconds, and also when the tool could not be started at all.
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput();
  }

  // Holds the drawer file and the suppressions file. As a member it outlives each process a test
  // starts and is removed with the fixture.
  QTemporaryDir files;
  char toolSeparator = '.';
};

class ToolAgreementTest : public ToolRunTest, public ::testing::WithParamInterface<Input> {
 protected:
  void SetUp() override {
    // The base fixture must be set up first, since OpenWith may replace its window.
    ToolRunTest::SetUp();
    OpenWith(GetParam().separator);
  }
};

// Each step does one thing twice, once on the page and once in the argument list, so the two
// cannot drift apart. FileAnyFraction, for example, ends up as --tsv --top 10 -u kOhm --stock, the
// file's path, --any -- 0.3.
TEST_P(ToolAgreementTest, CopiedRowsAreTheToolsOutputByteForByte) {
  const Input& input = GetParam();
  QStringList arguments = {QStringLiteral("--tsv"), QStringLiteral("--top"), QString::number(input.rows),
                           QStringLiteral("-u"), QLatin1String(input.unit)};
  const QString stock = QLatin1String(input.stock);
  if (stock == WorkbenchSettings::FileStock()) {
    const QString path = files.filePath(QStringLiteral("drawer.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FractionsFile);
    file.close();
    ChooseFileInDialog(path);
    // Polls for up to two seconds until the page reports the file as its stock. Going on earlier
    // could compare rows from the former stock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Choices().stockFile == path; }, 2000));
    arguments << QStringLiteral("--stock") << path;
  } else {
    ChooseStock(stock);
    // The built-in stock is passed by leaving --stock out, which also checks that it is the tool's
    // default.
    if (stock != WorkbenchSettings::BuiltInStock()) arguments << QStringLiteral("--stock") << stock;
  }
  ChooseKind(input.joins);
  // Series has no option of its own: it is what the tool does when neither of these is given.
  if (input.joins == JoinChoice::Parallel) arguments << QStringLiteral("--parallel");
  if (input.joins == JoinChoice::Any) arguments << QStringLiteral("--any");
  SetRows(input.rows);
  Choose(page->UnitChooser, QLatin1String(input.unit));
  Type(QString::fromUtf8(input.value));
  // The two hyphens end the options, so what follows is read as the value whatever it starts with.
  arguments << QStringLiteral("--") << QString::fromUtf8(input.value);

  // Without rows there would be nothing worth comparing; the page's own notes say why.
  ASSERT_GT(RowCount(), 0) << page->ValueMessage->Note().toStdString() << page->StockNote->Note().toStdString();
  const QByteArray copied = Copy().toUtf8();
  const QByteArray printed = Tool(arguments);
  // Compared as standard strings, which GoogleTest can show line by line when they differ.
  EXPECT_EQ(copied.toStdString(), printed.toStdString());
}

// Covers the three kinds of join, the built-in, series and file stocks, row counts from 1 to 100
// and both separators.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ToolAgreementTest,
    ::testing::Values(Input{"BuiltInSeries", "4.7", "kOhm", JoinChoice::Series, "builtin", 10, '.'},
                      Input{"BuiltInLetters", "4k7", "Ohm", JoinChoice::Series, "builtin", 10, '.'},
                      Input{"BuiltInParallel", "1000", "Ohm", JoinChoice::Parallel, "builtin", 25, '.'},
                      Input{"BuiltInAny", "330", "Ohm", JoinChoice::Any, "builtin", 10, '.'},
                      Input{"E24Parallel", "4.7", "kOhm", JoinChoice::Parallel, "E24", 10, '.'},
                      Input{"E192Any", "12345", "Ohm", JoinChoice::Any, "E192", 10, '.'},
                      Input{"E192AnyLettersHundredRows", "2M2", "Ohm", JoinChoice::Any, "E192", 100, '.'},
                      Input{"E12SeriesMegaOhm", "0.5", "MOhm", JoinChoice::Series, "E12", 5, '.'},
                      Input{"E96AnyLetterFirst", "R47", "kOhm", JoinChoice::Any, "E96", 10, '.'},
                      Input{"E6OneRow", "1", "kOhm", JoinChoice::Series, "E6", 1, '.'},
                      Input{"FileAnyFraction", "0.3", "kOhm", JoinChoice::Any, "file", 10, '.'},
                      Input{"FileParallel", "0.47", "Ohm", JoinChoice::Parallel, "file", 10, '.'},
                      Input{"CommaE24Any", "4,7", "kOhm", JoinChoice::Any, "E24", 10, ','},
                      Input{"CommaBuiltInFraction", "0,5", "kOhm", JoinChoice::Series, "builtin", 3, ','},
                      Input{"CommaFileLetters", "2k2", "MOhm", JoinChoice::Any, "file", 10, ','}),
    [](const auto& info) { return std::string(info.param.name); });

// Like Input, but for the divider page, with a mode and up to three typed numbers in place of a
// value and unit.
struct DividerInput {
  const char* name;
  DividerMode mode;
  const char* supply;
  const char* output;
  const char* total;  // empty: the tool's own, no --total
  // Only Any adds an option in the test, so a row should use Single or Any.
  JoinChoice legs;
  const char* stock;  // "builtin", a series, or "file" for FractionsFile
  int rows;
  char separator;
};

void PrintTo(const DividerInput& input, std::ostream* out) { *out << input.name; }

class DividerAgreementTest : public ToolRunTest, public ::testing::WithParamInterface<DividerInput> {
 protected:
  void SetUp() override {
    ToolRunTest::SetUp();
    // Runs after the base SetUp for the same reason as in ToolAgreementTest.
    OpenWith(GetParam().separator);
  }
};

TEST_P(DividerAgreementTest, CopiedRowsAreTheToolsOutputByteForByte) {
  const DividerInput& input = GetParam();
  OpenDividerPage();
  ChooseMode(input.mode);
  // Any mode other than Divider and Feedback is taken as Adjust, so a new mode needs its own case
  // here.
  const char* const option = input.mode == DividerMode::Divider    ? "--divider"
                             : input.mode == DividerMode::Feedback ? "--feedback"
                                                                   : "--adjust";
  // The supply is the argument of the mode's option, while the output comes last, after the two
  // hyphens. CommaFeedbackAny gives --tsv --top 10 --feedback 0,8 --any --stock E12 -- 1,5.
  QStringList arguments = {QStringLiteral("--tsv"), QStringLiteral("--top"), QString::number(input.rows),
                           QLatin1String(option), QLatin1String(input.supply)};
  TypeInto(divider->SupplyEdit, QLatin1String(input.supply));
  // An empty total is typed as well, so the box is known to be empty when --total is left out.
  TypeInto(divider->TotalEdit, QLatin1String(input.total));
  if (*input.total != '\0') arguments << QStringLiteral("--total") << QLatin1String(input.total);
  ChooseLegs(input.legs);
  if (input.legs == JoinChoice::Any) arguments << QStringLiteral("--any");
  const QString stock = QLatin1String(input.stock);
  if (stock == WorkbenchSettings::FileStock()) {
    const QString path = files.filePath(QStringLiteral("drawer.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FractionsFile);
    file.close();
    ChooseFileInDialog(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return divider->Choices().stockFile == path; }, 2000));
    arguments << QStringLiteral("--stock") << path;
  } else {
    // Looked up by the item's data, not by the text shown, so the table can use the same
    // identifiers as the tool.
    Choose(divider->StockChooser, divider->StockChooser->findData(stock));
    if (stock != WorkbenchSettings::BuiltInStock()) arguments << QStringLiteral("--stock") << stock;
  }
  SetDividerRows(input.rows);
  TypeInto(divider->OutputEdit, QLatin1String(input.output));
  arguments << QStringLiteral("--") << QLatin1String(input.output);

  // On failure the messages of all three boxes are printed, since any of them may have refused its
  // text.
  ASSERT_GT(divider->Table->model()->rowCount(), 0)
      << divider->SupplyMessage->Note().toStdString() << divider->OutputMessage->Note().toStdString()
      << divider->TotalMessage->Note().toStdString();
  const QByteArray copied = CopyDividers().toUtf8();
  const QByteArray printed = Tool(arguments);
  EXPECT_EQ(copied.toStdString(), printed.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DividerAgreementTest,
    ::testing::Values(
        DividerInput{"E24Divider", DividerMode::Divider, "12", "3.3", "", JoinChoice::Single, "E24", 10, '.'},
        DividerInput{"BuiltInDividerAnyLegs", DividerMode::Divider, "5", "1.8", "10k", JoinChoice::Any, "builtin", 10,
                     '.'},
        DividerInput{"FeedbackAny", DividerMode::Feedback, "0.8", "3.3", "", JoinChoice::Any, "builtin", 10, '.'},
        DividerInput{"AdjustTotal1k", DividerMode::Adjust, "1.25", "5", "1k", JoinChoice::Single, "builtin", 10, '.'},
        DividerInput{"AdjustE12AnyHundredRows", DividerMode::Adjust, "1.25", "12", "470", JoinChoice::Any, "E12",
                     100, '.'},
        DividerInput{"FeedbackE6OneRow", DividerMode::Feedback, "0.6", "1.2", "100k", JoinChoice::Single, "E6", 1,
                     '.'},
        DividerInput{"DividerE192Fraction", DividerMode::Divider, "3.3", "0.125", "4k7", JoinChoice::Single, "E192",
                     20, '.'},
        DividerInput{"FileFeedbackAny", DividerMode::Feedback, "0.8", "2.5", "1k", JoinChoice::Any, "file", 10, '.'},
        DividerInput{"CommaFileDivider", DividerMode::Divider, "5", "1,2", "", JoinChoice::Single, "file", 10, ','},
        DividerInput{"CommaDividerE24", DividerMode::Divider, "12", "3,3", "2k2", JoinChoice::Single, "E24", 10, ','},
        DividerInput{"CommaFeedbackAny", DividerMode::Feedback, "0,8", "1,5", "", JoinChoice::Any, "E12", 10, ','}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace seriove::testing
