// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench gives the same answers as the tool: for each input of a
// table, a user sets the page up and copies the rows, and the copy must be
// the built seriove-calc's output for the same arguments, byte for byte.

#include <QProcess>

#include "workbench_fixture.h"

namespace seriove::testing {
namespace {

const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

constexpr const char* FractionsFile = "# a drawer of odd parts\n0.47\n1.5\n2k2\n33\n100.25\n470R\n1M\n3.3\n";

struct Input {
  const char* name;
  const char* value;
  const char* unit;
  JoinChoice joins;
  const char* stock;  // "builtin", a series, or "file" for FractionsFile
  int rows;
  char separator;
};

void PrintTo(const Input& input, std::ostream* out) { *out << input.name; }

class ToolAgreementTest : public WorkbenchTest, public ::testing::WithParamInterface<Input> {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    if (GetParam().separator != '.') {
      window.reset();
      Open(GetParam().separator);
    }
  }

  // The built tool as a process, in a locale whose separator is the one
  // the workbench was opened with.
  [[nodiscard]] QByteArray Tool(const QStringList& arguments) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANG", "LC_NUMERIC", "LC_CTYPE"}) environment.remove(QLatin1String(name));
    if (GetParam().separator == ',') {
      environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
      environment.insert(QStringLiteral("LOCPATH"), QStringLiteral(SERIOVE_TEST_LOCALES));
      // glibc keeps the search list it builds from LOCPATH for the rest of
      // the process; a sanitized tool's leak check would report it at exit.
      const QString suppressions = files.filePath(QStringLiteral("lsan.supp"));
      QFile file(suppressions);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("leak:__argz_add_sep\n");
      file.close();
      const QString options = environment.value(QStringLiteral("LSAN_OPTIONS"));
      environment.insert(QStringLiteral("LSAN_OPTIONS"),
                         (options.isEmpty() ? QString() : options + QLatin1Char(':')) +
                             QStringLiteral("print_suppressions=0:suppressions=") + suppressions);
    } else {
      environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    }
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(SERIOVE_CALC_PATH), arguments);
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput();
  }

  QTemporaryDir files;
};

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Choices().stockFile == path; }, 2000));
    arguments << QStringLiteral("--stock") << path;
  } else {
    ChooseStock(stock);
    if (stock != WorkbenchSettings::BuiltInStock()) arguments << QStringLiteral("--stock") << stock;
  }
  ChooseKind(input.joins);
  if (input.joins == JoinChoice::Parallel) arguments << QStringLiteral("--parallel");
  if (input.joins == JoinChoice::Any) arguments << QStringLiteral("--any");
  SetRows(input.rows);
  Choose(page->UnitChooser, QLatin1String(input.unit));
  Type(QString::fromUtf8(input.value));
  arguments << QStringLiteral("--") << QString::fromUtf8(input.value);

  ASSERT_GT(RowCount(), 0) << page->ValueMessage->Note().toStdString() << page->StockNote->Note().toStdString();
  const QByteArray copied = Copy().toUtf8();
  const QByteArray printed = Tool(arguments);
  EXPECT_EQ(copied.toStdString(), printed.toStdString());
}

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

}  // namespace
}  // namespace seriove::testing
