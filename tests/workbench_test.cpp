// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench driven as a user drives it: keys and clicks on the real
// controls, answers read from the table and compared with seriove-calc's
// (run in this process on the same arguments), copies read from the
// clipboard, what a reader hears, and the choices kept between runs.

#include <sys/stat.h>

#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QDir>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "toolrun.h"
#include "workbench_fixture.h"
#include "workbenchdoor.h"

namespace seriove::testing {
namespace {

// Sets the resistance page with keys and clicks and compares its table, copy, messages and picture
// with an independent source. For most answers that source is the command-line tool, run in this
// process with arguments that ToolArguments builds from the page's own choices. For the first row
// it is the classic window. Later tests destroy the fixture's window, put a file, a pipe or a
// folder where the workbench looks at start, and open it again. The final ones cover how the
// classic window opens the workbench and when the program ends.
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The tool's arguments for what the page is set to.
std::vector<std::string> ToolArguments(const ResistanceChoices& choices, const std::string& value) {
  // Turns the page's state into a command line. With three rows, kOhm, the built-in stock and
  // series, the value 4.7 gives --tsv --top 3 -u kOhm -- 4.7. The built-in stock and series add no
  // argument, because they are what the tool does unasked.
  std::vector<std::string> arguments = {"--tsv", "--top", std::to_string(choices.rows), "-u",
                                        UnitNames[choices.unitIndex]};
  if (choices.stock == WorkbenchSettings::FileStock()) {
    arguments.insert(arguments.end(), {"--stock", choices.stockFile.toStdString()});
  } else if (choices.stock != WorkbenchSettings::BuiltInStock()) {
    arguments.insert(arguments.end(), {"--stock", choices.stock.toStdString()});
  }
  if (choices.joins == JoinChoice::Parallel) arguments.push_back("--parallel");
  if (choices.joins == JoinChoice::Any) arguments.push_back("--any");
  // The -- ends the options, so a value such as -7 is read as a value.
  arguments.insert(arguments.end(), {"--", value});
  return arguments;
}

// A stock-error's lines as the tool writes them, without its name and hint.
QStringList ToolStockLines(const std::string& errors) {
  // Drops empty lines and the hint that starts with "Try ", then cuts the 14 characters of
  // "seriove-calc: " from each line left. The cut does not look at what it removes, so it relies
  // on every remaining line starting with the tool's name.
  QStringList lines = QString::fromStdString(errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("Try ")); });
  for (QString& line : lines) line.remove(0, QStringLiteral("seriove-calc: ").size());
  return lines;
}

// Holds files for one test and deletes them with itself, so it has to live as long as a window may
// read from it.
class ScratchFolder {
 public:
  // Writing a name a second time replaces the whole content, which is how tests mend or spoil a
  // file the page already knows. The file is closed when the function returns, so its bytes are
  // there for the next reader.
  [[nodiscard]] QString Write(const QString& name, const QByteArray& content) const {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(content);
    return path;
  }
  // Gives a path without making anything there, for a test that puts something other than a file
  // in the folder.
  [[nodiscard]] QString Path(const QString& name) const { return dir.filePath(name); }

 private:
  QTemporaryDir dir;
};

// ------------------------------------------------------------ first start

TEST_F(WorkbenchTest, FirstStartIsTheBuiltInStockInSeriesInOhmWithTenRows) {
  EXPECT_EQ(window->windowTitle(), "seriove workbench");
  // Default-built choices are the reference for a first start, and the lines below check that the
  // controls show the same.
  EXPECT_EQ(page->Choices(), ResistanceChoices{});
  EXPECT_EQ(page->StockChooser->currentIndex(), ResistancePage::BuiltInEntry);
  EXPECT_EQ(page->UnitChooser->currentText(), "Ohm");
  EXPECT_EQ(page->KindChooser->currentData().toInt(), static_cast<int>(JoinChoice::Series));
  EXPECT_EQ(page->RowsBox->value(), 10);
  EXPECT_EQ(QApplication::focusWidget(), page->ValueEdit);
  EXPECT_EQ(RowCount(), 0);
  EXPECT_TRUE(page->ValueMessage->Note().isEmpty());
  EXPECT_TRUE(page->Picture->IsEmpty());
  EXPECT_EQ(page->Picture->Described(), "No answer: Type a value to see its parts.");
  EXPECT_FALSE(QFile::exists(SettingsFile())) << "nothing is written before the user changes something";
}

struct ClassicCase {
  const char* text;
  const char* unit;  // as the classic window's caption, or nullptr
};

// GoogleTest finds this by the argument's type and uses it in failure messages. Without it a
// struct is printed as raw bytes.
void PrintTo(const ClassicCase& c, std::ostream* out) { *out << c.text << ' ' << (c.unit != nullptr ? c.unit : "no unit"); }

class FirstRowTest : public WorkbenchTest, public ::testing::WithParamInterface<ClassicCase> {};

// Asks both windows the same question and compares texts. The classic labels hold a caption and a
// number in one string, so the caption is put before the workbench's cell text to match.
TEST_P(FirstRowTest, IsTheClassicWindowsAnswer) {
  const ClassicCase& c = GetParam();
  // The classic window answers first, as a user would press it.
  std::unique_ptr<TForm1> classic = CreateMainWindow('.', DefaultFormFactory());
  classic->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(classic.get()));
  QTest::mouseClick(classic->EditR, Qt::LeftButton);
  QTest::keyClick(classic->EditR, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(classic->EditR, QString::fromLatin1(c.text));
  // Stays 0 when the case names no unit. Then no button is clicked in the classic window, and the
  // workbench gets the first entry of its list.
  std::uint8_t unit = 0;
  if (c.unit != nullptr) {
    for (int i = 0; i < classic->RGMeritko->ItemCount(); ++i) {
      if (classic->RGMeritko->Item(i)->text() == QLatin1String(c.unit)) {
        QRadioButton* item = classic->RGMeritko->Item(i);
        QTest::mouseClick(item, Qt::LeftButton, {}, ClickPoint(item));
        unit = static_cast<std::uint8_t>(i);
      }
    }
  }
  QTest::mouseClick(classic->BtnR1R2, Qt::LeftButton);
  // The texts are copied here because the labels go with the window on the next line.
  const QString r1 = classic->LabelR1->text(), r2 = classic->LabelR2->text(), error = classic->LabelChyba->text();
  classic.reset();

  // The classic window had the activation, so the workbench needs it back before keys and focus
  // work there.
  window->activateWindow();
  Type(QString::fromLatin1(c.text));
  ChooseUnit(unit);
  ASSERT_EQ(RowCount(), 10);
  EXPECT_EQ(QStringLiteral("R1 = ") + Cell(0, AnswerTableModel::R1), r1);
  EXPECT_EQ(QStringLiteral("R2 = ") + Cell(0, AnswerTableModel::R2), r2);
  EXPECT_EQ(QStringLiteral("Chyba abs(R-(R1+R2)) = ") + Cell(0, AnswerTableModel::Error), error);
  EXPECT_EQ(Cell(0, AnswerTableModel::Joined), "+");
}

// Zero and a negative value are among the cases because they are answered with ten rows like any
// other number, not treated as mistakes.
INSTANTIATE_TEST_SUITE_P(Values, FirstRowTest,
                         ::testing::Values(ClassicCase{"4.7", "kOhm"}, ClassicCase{"1000", nullptr},
                                           ClassicCase{"0", nullptr}, ClassicCase{"123.4", "Ohm"},
                                           ClassicCase{"99.5", "MOhm"}, ClassicCase{"-7", nullptr}));

// ------------------------------------------------------- answers as typed

TEST_F(WorkbenchTest, EveryKeyGivesTheToolsRowsForTheTextSoFar) {
  const QString value = QStringLiteral("4700.5");
  QTest::mouseClick(page->ValueEdit, Qt::LeftButton);
  // The text grows by one character a pass: 4, 47, 470, 4700, 4700. and 4700.5. The fifth ends in
  // a bare point and must be answered as well.
  for (qsizetype k = 0; k < value.size(); ++k) {
    QTest::keyClick(page->ValueEdit, value[k].toLatin1());
    const std::string typed = value.left(k + 1).toStdString();
    SCOPED_TRACE(typed);
    const ToolRun tool = RunTool(ToolArguments(page->Choices(), typed));
    ASSERT_EQ(tool.status, cli::ExitAnswered);
    EXPECT_EQ(Copy().toStdString(), tool.out);
    // Copy moved the focus to the table. It returns with the mouse as its reason, since a line
    // edit focused by Tab selects all its text and the next key would then replace it.
    page->ValueEdit->setFocus(Qt::MouseFocusReason);
  }
}

struct Setting {
  const char* value;
  std::uint8_t unit;
  JoinChoice joins;
  const char* stock;  // "builtin" or a series
  int rows;
};

void PrintTo(const Setting& s, std::ostream* out) {
  *out << s.value << " unit " << int(s.unit) << " joins " << int(s.joins) << " " << s.stock << " rows " << s.rows;
}

class ChoicesTest : public WorkbenchTest, public ::testing::WithParamInterface<Setting> {};

// Compares the whole copy with the tool's output first, then takes each row's text apart to check
// the single cells, the sign, the spoken words and the result column against it.
TEST_P(ChoicesTest, GiveTheToolsRowsAndTheirSignsAndWords) {
  const Setting& s = GetParam();
  ChooseStock(QString::fromLatin1(s.stock));
  ChooseKind(s.joins);
  SetRows(s.rows);
  Type(QString::fromLatin1(s.value));
  ChooseUnit(s.unit);
  const ToolRun tool = RunTool(ToolArguments(page->Choices(), s.value));
  ASSERT_EQ(tool.status, cli::ExitAnswered) << tool.errors;
  EXPECT_EQ(Copy().toStdString(), tool.out);
  ASSERT_GT(RowCount(), 0);
  // The rows setting is an upper limit, as a small stock may not have that many answers.
  EXPECT_LE(RowCount(), s.rows);
  QAbstractItemModel* model = page->Table->model();
  for (int row = 0; row < RowCount(); ++row) {
    // The row's text has nine fields split by tabs: field 0 is the typed value, 1 the unit, 2 the
    // rank, 3 and 4 the parts, 5 the error, 7 the kind of join and 8 the percentage.
    const QString line = model->index(row, 0).data(AnswerTableModel::RowTextRole).toString();
    const QStringList cells = line.split(QLatin1Char('\t'));
    ASSERT_EQ(cells.size(), 9) << line.toStdString();
    EXPECT_EQ(Cell(row, AnswerTableModel::Rank), cells[2]);
    EXPECT_EQ(Cell(row, AnswerTableModel::R1), cells[3]);
    EXPECT_EQ(Cell(row, AnswerTableModel::R2), cells[4]);
    EXPECT_EQ(Cell(row, AnswerTableModel::Error), cells[5]);
    EXPECT_EQ(Cell(row, AnswerTableModel::Percent), cells[8]);
    const QString join = cells[7];
    const QString sign = Cell(row, AnswerTableModel::Joined);
    const QString words = model->index(row, AnswerTableModel::Joined).data(Qt::AccessibleTextRole).toString();
    if (join == "series") {
      EXPECT_EQ(sign, "+");
      EXPECT_EQ(words, "in series");
    } else if (join == "parallel") {
      EXPECT_EQ(sign, QStringLiteral("\u2225"));
      EXPECT_EQ(words, "in parallel");
    } else {
      // What is neither series nor parallel must be a part alone. It has no sign, but a reader
      // still gets words for it and for the R2 that is not there.
      EXPECT_EQ(join, "single");
      EXPECT_EQ(sign, "");
      EXPECT_EQ(words, "one part");
      EXPECT_EQ(model->index(row, AnswerTableModel::R2).data(Qt::AccessibleTextRole).toString(), "R2 none");
    }
    // What they make reads back to the part alone, the sum or the parallel value.
    const float r1 = cells[3].toFloat(), r2 = cells[4].toFloat();
    const float made = Cell(row, AnswerTableModel::Result).toFloat();
    // Worked out in float from the printed texts and compared exactly, so the texts must carry
    // enough digits to read back to the same numbers. Parts of 4600 and 100 in series must give
    // 4700. A single part uses r1 only, because its R2 is no number, and ParallelValue is given
    // the larger part first.
    const float expected = join == "single"   ? r1
                           : join == "series" ? r1 + r2
                                              : ParallelValue(std::max(r1, r2), std::min(r1, r2));
    EXPECT_EQ(made, expected);
  }
}

// Covers each kind of join and each unit, row counts from 1 to 100, and values with a letter. 4k7
// stands with unit 2, so the letter has to win over the chosen MOhm.
INSTANTIATE_TEST_SUITE_P(
    Settings, ChoicesTest,
    ::testing::Values(Setting{"4700", 0, JoinChoice::Series, "builtin", 10},
                      Setting{"4.7", 1, JoinChoice::Series, "builtin", 3},
                      Setting{"1000", 0, JoinChoice::Parallel, "builtin", 10},
                      Setting{"330", 0, JoinChoice::Any, "builtin", 25}, Setting{"4.7", 1, JoinChoice::Any, "E24", 10},
                      Setting{"0.47", 1, JoinChoice::Parallel, "E24", 100},
                      Setting{"12345", 0, JoinChoice::Any, "E192", 10}, Setting{"2.2", 2, JoinChoice::Series, "E3", 1},
                      Setting{"4k7", 2, JoinChoice::Any, "E12", 10}, Setting{"R47", 1, JoinChoice::Any, "E6", 7}));

TEST_F(WorkbenchTest, ALetterValueCarriesItsOwnUnitAndAPlainOneTakesTheChosenUnit) {
  ChooseUnit(2);
  Type(QStringLiteral("4k7"));
  const QString lettered = Copy();
  ChooseUnit(1);
  Type(QStringLiteral("4.7"));
  const QString plain = Copy();
  // The same rows but for the typed text at each row's start.
  EXPECT_EQ(QString(lettered).replace(QStringLiteral("\n4k7\t"), QStringLiteral("\n4.7\t")), plain);
  EXPECT_TRUE(plain.contains(QStringLiteral("\n4.7\tkOhm\t1\t")));
}

TEST_F(WorkbenchTest, TheRowsBoxKeepsWithinOneToAHundred) {
  Type(QStringLiteral("1000"));
  // Beyond the range the box keeps the last value it could take.
  for (const auto& [typed, rows] : {std::pair{1, 1}, std::pair{100, 100}, std::pair{0, 100}, std::pair{500, 50}}) {
    SCOPED_TRACE(typed);
    // Digits are typed over the old number one at a time. For 500 the box takes 5 and then 50 and
    // refuses the last 0, since 500 is above 100, so 50 is left. For 0 nothing valid is typed and
    // the 100 from the pass before stays.
    SetRows(typed);
    EXPECT_EQ(RowCount(), rows);
    EXPECT_EQ(page->RowsBox->value(), rows);
  }
}

struct BadValue {
  const char* text;
  std::uint8_t unit;
};

void PrintTo(const BadValue& v, std::ostream* out) { *out << '"' << v.text << "\" unit " << int(v.unit); }

class BadValueTest : public WorkbenchTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadValueTest, ShowsTheToolsMessageWithoutItsPlaceAndEmptiesTheTable) {
  // A good value comes first, so that the empty table and picture below are a change and not the
  // state the page started in.
  Type(QStringLiteral("4700"));
  ASSERT_GT(RowCount(), 0);
  ASSERT_FALSE(page->Picture->IsEmpty());
  ChooseUnit(GetParam().unit);
  Type(QString::fromUtf8(GetParam().text));
  const ToolRun tool = RunTool(ToolArguments(page->Choices(), GetParam().text));
  ASSERT_EQ(tool.status, cli::ExitSomeFailed);
  // "seriove-calc: argument 9: " and the newline are the tool's own.
  const std::string told = tool.errors.substr(tool.errors.find(": ", tool.errors.find("argument")) + 2);
  // The text in `told` begins after the first colon and blank that follow the word argument, and
  // it still ends in the tool's newline. The note has no newline, so one is added to compare.
  EXPECT_EQ(page->ValueMessage->Note().toStdString() + '\n', told);
  EXPECT_TRUE(page->ValueMessage->isVisible());
  EXPECT_EQ(RowCount(), 0);
  EXPECT_TRUE(page->Picture->IsEmpty());
  // The empty picture says why, and that is what a reader gets too.
  EXPECT_EQ(page->Picture->Described(), "No answer: The note beside the box says why.");
  EXPECT_EQ(page->Picture->accessibleDescription(), page->Picture->Described());
  EXPECT_EQ(watcher.Take().size(), 0u) << "no box while typing";
  // Mended, the message goes and the answers come back.
  Type(QStringLiteral("4700"));
  EXPECT_TRUE(page->ValueMessage->Note().isEmpty());
  EXPECT_FALSE(page->ValueMessage->isVisible());
  EXPECT_GT(RowCount(), 0);
}

// 1e39 is too large for a float by itself, while 1e33 fits and passes the limit only when
// multiplied by a million for MOhm. 4,7 fails because this window was opened with a point as its
// separator. A single blank counts as a mistake, unlike an empty box.
INSTANTIATE_TEST_SUITE_P(Values, BadValueTest,
                         ::testing::Values(BadValue{"abc", 0}, BadValue{"4k7k", 0}, BadValue{"4m7", 0},
                                           BadValue{"1e39", 0}, BadValue{"1e33", 2}, BadValue{"4,7", 1},
                                           BadValue{" ", 0}));

TEST_F(WorkbenchTest, AnEmptyBoxIsNoQuestionAndNoMistake) {
  Type(QStringLiteral("4700"));
  // Clearing the box must take the rows of 4700 away without a message, unlike the lone blank
  // among the bad values.
  Type(QString());
  EXPECT_EQ(RowCount(), 0);
  EXPECT_TRUE(page->ValueMessage->Note().isEmpty());
}

TEST_F(WorkbenchTest, AVeryLongValueIsToldInAShortenedMessage) {
  // The x at the end makes 300,001 characters that are no number. Note() must hold them all, while
  // the painted text and the spoken text are cut to their own shorter limits.
  const QString text = QString(300000, QLatin1Char('7')) + QLatin1Char('x');
  page->ValueEdit->setText(text);
  EXPECT_EQ(RowCount(), 0);
  EXPECT_EQ(page->ValueMessage->Note(), QLatin1Char('\'') + text + QStringLiteral("' is not a valid floating point value."));
  EXPECT_LT(page->ValueMessage->text().size(), 1000);
  EXPECT_LT(page->ValueMessage->Spoken().size(), 300);
  EXPECT_LE(window->width(), window->screen()->availableGeometry().width()) << "the window does not widen";
}

// ------------------------------------------------------------ stock files

TEST_F(WorkbenchTest, AStockFileChosenInTheDialogAnswersAsTheToolsStock) {
  ScratchFolder folder;
  const QString path = folder.Write(QStringLiteral("drawer.txt"), "# odd parts\n0.47\n1.5\n2k2\n33\n100.25\n470R\n1M\n");
  ChooseFileInDialog(path);
  // The dialog hands its choice over through the event loop, so the page is polled until it has
  // taken the file.
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->Choices().stock == WorkbenchSettings::FileStock(); }, 2000));
  EXPECT_EQ(page->StockChooser->currentText(), "File: drawer.txt");
  ChooseKind(JoinChoice::Any);
  Type(QStringLiteral("0.3"));
  ChooseUnit(1);
  // The stock is now a file, so ToolArguments passes its path with --stock and the tool reads the
  // same parts.
  const ToolRun tool = RunTool(ToolArguments(page->Choices(), "0.3"));
  ASSERT_EQ(tool.status, cli::ExitAnswered) << tool.errors;
  EXPECT_EQ(Copy().toStdString(), tool.out);
  EXPECT_TRUE(page->StockNote->Note().isEmpty());
}

TEST_F(WorkbenchTest, ABadStockFileListsEveryBadLineAsTheToolAndAnswersNothing) {
  ScratchFolder folder;
  // Five of the seven lines are bad: abc, -5, 4k7k, the control character and 0. That is the least
  // number of lines expected in the note, and the two good values must not lead to an answer.
  const QString path = folder.Write(QStringLiteral("bad.txt"), "100\nabc\n-5\n220\n4k7k\n\x01\n0\n");
  Type(QStringLiteral("4700"));
  ASSERT_GT(RowCount(), 0);
  ChooseFileInDialog(path);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->StockNote->Note().isEmpty(); }, 2000));
  const ToolRun tool = RunTool({"--stock", path.toStdString(), "--", "4700"});
  // A bad stock ends the tool with its usage status before it looks at the value, where a bad
  // value alone gives ExitSomeFailed.
  ASSERT_EQ(tool.status, cli::ExitUsage);
  const QStringList lines = page->StockNote->Note().split(QLatin1Char('\n'));
  EXPECT_EQ(lines, ToolStockLines(tool.errors));
  EXPECT_GE(lines.size(), 5);
  EXPECT_EQ(RowCount(), 0);
  EXPECT_TRUE(page->StockNote->isVisible());
  // Mended and chosen again, it answers.
  static_cast<void>(folder.Write(QStringLiteral("bad.txt"), "100\n220\n4k7\n"));
  // The file is read when its entry is chosen, so the list has to leave the entry and come back to
  // it for the mended file to count.
  Choose(page->StockChooser, 0);
  Choose(page->StockChooser, page->StockChooser->findData(WorkbenchSettings::FileStock()));
  EXPECT_TRUE(page->StockNote->Note().isEmpty());
  EXPECT_GT(RowCount(), 0);
}

TEST_F(WorkbenchTest, APipeIsNotReadAsAStockFile) {
  ScratchFolder folder;
  const QString path = folder.Path(QStringLiteral("pipe"));
  // Nothing writes to this pipe, so opening it for reading would block. The page has to look at
  // the kind of file before it opens it, or the test would hang here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  Type(QStringLiteral("4700"));
  page->ChooseStockFile(path);
  EXPECT_EQ(page->StockNote->Note(), path + QStringLiteral(": not a plain file."));
  EXPECT_EQ(RowCount(), 0);
}

// ------------------------------------------------------------------ copy

TEST_F(WorkbenchTest, CopyTakesTheSelectedRowsInRankOrderOrAllWhenNoneIsSelected) {
  ChooseKind(JoinChoice::Any);
  Type(QStringLiteral("1000"));
  const QString all = Copy();
  const QStringList lines = all.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 12) << "header, ten rows and the end of the last line";
  EXPECT_TRUE(lines[0].startsWith(QLatin1String("value\tunit\trank\t")));
  // Rows 4 and 2 picked in that order with Ctrl held: copied as 2, then 4.
  const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
    const QRect cell = page->Table->visualRect(page->Table->model()->index(row, AnswerTableModel::R1));
    QTest::mouseClick(page->Table->viewport(), Qt::LeftButton, modifiers, cell.center());
  };
  click(3, {});
  click(1, Qt::ControlModifier);
  EXPECT_EQ(Copy(), lines[0] + '\n' + lines[2] + '\n' + lines[4] + '\n');
  // The context menu's item copies the same.
  QGuiApplication::clipboard()->clear();
  // The timer is set before the menu is opened, since the menu keeps sendEvent waiting until it
  // closes. The click has to come from inside that wait, and the clipboard can be read as soon as
  // sendEvent returns.
  QTimer::singleShot(100, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* copy = menu->actions().front();
    EXPECT_EQ(copy->text(), "&Copy rows");
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
  });
  const QPoint at = page->Table->visualRect(page->Table->model()->index(1, 1)).center();
  // A made-up mouse click does not bring a context menu event with it, so the event is built and
  // sent by hand, with its place in both viewport and screen coordinates.
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, page->Table->viewport()->mapToGlobal(at));
  QApplication::sendEvent(page->Table->viewport(), &menuEvent);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), lines[0] + '\n' + lines[2] + '\n' + lines[4] + '\n');
}

TEST_F(WorkbenchTest, CopyWithoutAValueGivesTheHeaderLine) {
  Type(QStringLiteral("4"));
  Type(QString());
  // Run without a value, the tool prints the header alone, which is what the empty page has to
  // copy.
  const ToolRun tool = RunTool({"--tsv"});
  EXPECT_EQ(Copy().toStdString(), tool.out);
}

TEST_F(WorkbenchTest, ACopyOfAFailingValueIsTheToolsRowWithItsMessage) {
  for (const char* value : {"abc", "4m7", "1e39"}) {
    SCOPED_TRACE(value);
    Type(QString::fromUtf8(value));
    ASSERT_EQ(RowCount(), 0);
    const ToolRun tool = RunTool(ToolArguments(page->Choices(), value));
    ASSERT_EQ(tool.status, cli::ExitSomeFailed);
    // The tool names the argument's place; a typed value has none.
    std::string expected = tool.out;
    // Cuts the words from "argument " up to and including the next colon and blank. From "argument
    // 9: text" that takes 12 characters and leaves "text". The rest of the tool's row has to match
    // the copy as it stands.
    const std::size_t place = expected.find("argument ");
    ASSERT_NE(place, std::string::npos) << expected;
    expected.erase(place, expected.find(": ", place) + 2 - place);
    EXPECT_EQ(Copy().toStdString(), expected);
  }
}

TEST_F(WorkbenchTest, TheScreenShowsTheUsersSeparatorAndTheCopyTheToolsPoint) {
  // SetUp opened the window with a point, and the separator is given when the window is made, so
  // it is made again.
  window.reset();
  Open(',');
  ChooseStock(QStringLiteral("E24"));
  ChooseKind(JoinChoice::Parallel);
  Type(QStringLiteral("4,7"));
  ChooseUnit(1);
  ASSERT_GT(RowCount(), 0);
  // Looks for two things in each column: no cell may hold a point, and at least one must hold a
  // comma. Without the second check a column of whole numbers would pass and prove nothing.
  const auto theseCellsHaveTheComma = [this](std::initializer_list<int> columns) {
    for (const int column : columns) {
      SCOPED_TRACE(column);
      bool sawComma = false;
      for (int row = 0; row < RowCount(); ++row) {
        EXPECT_FALSE(Cell(row, column).contains(QLatin1Char('.'))) << Cell(row, column).toStdString();
        sawComma = sawComma || Cell(row, column).contains(QLatin1Char(','));
      }
      EXPECT_TRUE(sawComma);
    }
  };
  theseCellsHaveTheComma({AnswerTableModel::Result, AnswerTableModel::Error, AnswerTableModel::Percent});
  // In series, 4,7 ohms are made of parts with fractions.
  ChooseKind(JoinChoice::Series);
  ChooseUnit(0);
  theseCellsHaveTheComma({AnswerTableModel::R1, AnswerTableModel::R2, AnswerTableModel::Result,
                          AnswerTableModel::Error, AnswerTableModel::Percent});
  ChooseKind(JoinChoice::Parallel);
  ChooseUnit(1);
  const QString copied = Copy();
  EXPECT_TRUE(copied.contains(QStringLiteral("\n4,7\tkOhm\t1\t")));
  // mid(1) leaves out the header, and section from field 1 on leaves out the typed 4,7, which is
  // copied as the user wrote it. All numbers after it must use the point.
  for (const QString& line : copied.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1)) {
    EXPECT_FALSE(line.section(QLatin1Char('\t'), 1).contains(QLatin1Char(','))) << line.toStdString();
  }
}

// --------------------------------------------------------------- picture

TEST_F(WorkbenchTest, ThePictureDrawsTheSelectedAnswer) {
  // Walks through the rows with clicks and keeps one image for each kind of join. Thirty rows of
  // any kind are asked for so that all three kinds turn up, which the count after the loop
  // confirms.
  ChooseKind(JoinChoice::Any);
  SetRows(30);
  Type(QStringLiteral("1000"));
  ASSERT_GT(RowCount(), 3);
  std::map<Join, QImage> drawn;
  for (int row = 0; row < RowCount(); ++row) {
    const QModelIndex index = page->Table->model()->index(row, 0);
    // A row out of view has its rectangle outside the viewport and a click there would miss, so it
    // is scrolled to first.
    page->Table->scrollTo(index);
    QTest::mouseClick(page->Table->viewport(), Qt::LeftButton, {}, page->Table->visualRect(index).center());
    const QString r1 = Cell(row, AnswerTableModel::R1), r2 = Cell(row, AnswerTableModel::R2);
    const QString join = Cell(row, AnswerTableModel::Joined);
    ASSERT_FALSE(page->Picture->IsEmpty());
    const Join shape = page->Picture->Shape();
    // Turns the shape into the table's sign for it, so the picture and the Joined cell are checked
    // against each other.
    EXPECT_EQ(shape == Join::Single ? QString() : shape == Join::Series ? QStringLiteral("+") : QStringLiteral("\u2225"),
              join);
    EXPECT_TRUE(page->Picture->Described().contains(r1 + QStringLiteral(" Ohm")));
    if (shape != Join::Single) {
      EXPECT_TRUE(page->Picture->Described().contains(r2 + QStringLiteral(" Ohm")));
    }
    EXPECT_EQ(page->Picture->accessibleDescription(), page->Picture->Described());
    // emplace leaves an image that is already there, so the first row of each kind is the one
    // compared.
    drawn.emplace(shape, page->Picture->grab().toImage());
  }
  ASSERT_EQ(drawn.size(), 3u) << "1000 from the built-in stock, any join: parts alone, in series and in parallel";
  EXPECT_NE(drawn[Join::Single], drawn[Join::Series]);
  EXPECT_NE(drawn[Join::Series], drawn[Join::Parallel]);
  EXPECT_NE(drawn[Join::Single], drawn[Join::Parallel]);
}

TEST_F(WorkbenchTest, ThePictureIsSizedByItsFont) {
  const QSize normal = page->Picture->sizeHint();
  QFont larger = page->Picture->font();
  // A font set in points reports a pixel size of -1. QFontInfo gives the size really used, which
  // can be doubled.
  larger.setPixelSize(QFontInfo(larger).pixelSize() * 2);
  page->Picture->setFont(larger);
  const QSize doubled = page->Picture->sizeHint();
  // More than one and a half times is asked for, not exactly double, since margins need not grow
  // with the font.
  EXPECT_GT(doubled.width(), normal.width() * 3 / 2);
  EXPECT_GT(doubled.height(), normal.height() * 3 / 2);
  EXPECT_EQ(page->Picture->minimumSizeHint(), doubled);
}

// --------------------------------------------------------------- keyboard

TEST_F(WorkbenchTest, EveryFieldHasAnAccessKey) {
  struct Key {
    Qt::Key key;
    QWidget* field;
  };
  // The value box has the focus when the window opens, so its key is tried last. Tried first, it
  // would pass even if the key did nothing.
  for (const Key& k : {Key{Qt::Key_N, page->UnitChooser}, Key{Qt::Key_S, page->StockChooser},
                       Key{Qt::Key_K, page->KindChooser}, Key{Qt::Key_R, page->RowsBox},
                       Key{Qt::Key_A, page->Table}, Key{Qt::Key_V, page->ValueEdit}}) {
    SCOPED_TRACE(k.field->objectName().toStdString());
    QTest::keyClick(window.get(), k.key, Qt::AltModifier);
    // A field may hand its focus to a widget inside it, and then the proxy is the one that reports
    // it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == k.field ||
                                             QApplication::focusWidget() == k.field->focusProxy(); }, 1000));
  }
  // The button's key presses it: the file dialog opens, Escape closes it.
  QTest::keyClick(window.get(), Qt::Key_I, Qt::AltModifier);
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (dialog = page->findChild<QFileDialog*>(QStringLiteral("StockFileDialog"))) != nullptr; }, 2000));
  QTest::keyClick(dialog, Qt::Key_Escape);
  // Waits until the dialog is gone and not just hidden, as the search would still find a hidden
  // one.
  EXPECT_TRUE(QTest::qWaitFor([&] { return page->findChild<QFileDialog*>() == nullptr; }, 2000));
  EXPECT_EQ(page->StockChooser->currentIndex(), ResistancePage::BuiltInEntry) << "cancelling changes nothing";
}

TEST_F(WorkbenchTest, TabVisitsTheFieldsInTheOrderTheyAreRead) {
  Type(QStringLiteral("4700"));
  const std::vector<QWidget*> order = {page->ValueEdit,  page->UnitChooser, page->StockChooser, page->ChooseFileButton,
                                       page->KindChooser, page->RowsBox,    page->Table};
  page->ValueEdit->setFocus(Qt::TabFocusReason);
  for (std::size_t k = 1; k < order.size(); ++k) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    // Some controls give the focus to a child of theirs, so a focused widget whose parent is the
    // expected control counts too.
    EXPECT_TRUE(focus == order[k] || (focus != nullptr && focus->parentWidget() == order[k]))
        << k << ": " << (focus != nullptr ? focus->metaObject()->className() : "nothing");
  }
  // Tab leaves the table instead of walking its cells.
  QTest::keyClick(page->Table, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), page->Table);
}

TEST_F(WorkbenchTest, ArrowsInTheTableMoveThePicture) {
  Type(QStringLiteral("4700"));
  page->Table->setFocus(Qt::TabFocusReason);
  const QString first = page->Picture->Described();
  // Focusing the table made row 0 current, so one Down leads to row 1 and the picture must leave
  // the best answer for the second.
  QTest::keyClick(page->Table, Qt::Key_Down);
  EXPECT_EQ(page->Table->currentIndex().row(), 1);
  EXPECT_NE(page->Picture->Described(), first);
  EXPECT_TRUE(page->Picture->Described().contains(Cell(1, AnswerTableModel::R1)));
}

// ----------------------------------------------------------- screen readers

TEST_F(WorkbenchTest, TheBestAnswerIsHeardOnceAfterTypingPausesNotOnEveryKey) {
  NoticeListener listener(window.get());
  QTest::mouseClick(page->ValueEdit, Qt::LeftButton);
  auto lastKey = std::chrono::steady_clock::now();
  for (const char c : std::string("4700")) {
    // The gaps are a third of the announcing delay, so each key falls within the pause after the
    // one before it and has to start the wait again. The first key is told apart by its digit,
    // which occurs only once in the text.
    if (c != '4') QTest::qWait(ResistancePage::AnnounceDelayMs / 3);
    QTest::keyClick(page->ValueEdit, c);
    lastKey = std::chrono::steady_clock::now();
  }
  EXPECT_EQ(listener.Count(), 0u) << "typing has not paused yet";
  ASSERT_TRUE(QTest::qWaitFor([&] { return listener.Count() > 0; }, 2000));
  // One notice has come. Two more delays leave time for a second, which the size check below would
  // then catch.
  QTest::qWait(2 * ResistancePage::AnnounceDelayMs);
  const std::vector<NoticeListener::Heard> heard = listener.Take();
  ASSERT_EQ(heard.size(), 1u);
  // The time is counted from the last key, not the first. The 20 ms taken off allow for a timer
  // that fires a little early.
  EXPECT_GE(heard[0].when - lastKey, std::chrono::milliseconds(ResistancePage::AnnounceDelayMs - 20));
  EXPECT_EQ(heard[0].text, QStringLiteral("Best: R1 %1 Ohm and R2 %2 Ohm in series make %3 Ohm; error %4 Ohm, %5 percent.")
                               .arg(Cell(0, AnswerTableModel::R1), Cell(0, AnswerTableModel::R2),
                                    Cell(0, AnswerTableModel::Result), Cell(0, AnswerTableModel::Error),
                                    Cell(0, AnswerTableModel::Percent)));
  // A new kind is heard too, once.
  ChooseKind(JoinChoice::Parallel);
  ASSERT_TRUE(QTest::qWaitFor([&] { return listener.Count() > 0; }, 2000));
  QTest::qWait(2 * ResistancePage::AnnounceDelayMs);
  const std::vector<NoticeListener::Heard> again = listener.Take();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_TRUE(again[0].text.contains(QStringLiteral("in parallel"))) << again[0].text.toStdString();
}

TEST_F(WorkbenchTest, AMistakeIsHeardAndAnOldAnswerIsNotLeftToBeRead) {
  NoticeListener listener(window.get());
  Type(QStringLiteral("4700"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return listener.Count() > 0; }, 2000));
  // The notice for 4700 is thrown away, so whatever is heard next comes from the mistake.
  listener.Take();
  Type(QStringLiteral("47x"));
  QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(page->AnswerNotice);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->state().invisible) << "withdrawn while the text changes";
  ASSERT_TRUE(QTest::qWaitFor([&] { return listener.Count() > 0; }, 2000));
  EXPECT_EQ(listener.Take().front().text, "'47x' is not a valid floating point value.");
  // The notice has to be shown for a reader to get it, and having no size keeps it from the eye.
  EXPECT_EQ(page->AnswerNotice->size(), QSize(0, 0)) << "heard, never seen";
}

TEST_F(WorkbenchTest, NumbersAreShownAsMarkedAndTheExactTextIsKept) {
  Type(QStringLiteral("4700"));
  ASSERT_GT(RowCount(), 0);
  const QModelIndex r1 = page->Table->model()->index(0, AnswerTableModel::R1);
  // Three texts come from one cell: the short form painted in the table, the plain digits in the
  // tooltip and the words for a reader, which use the exact number and not the short one.
  EXPECT_EQ(Shown(0, AnswerTableModel::R1), "4.6 k");
  EXPECT_EQ(Cell(0, AnswerTableModel::R1), "4600");
  EXPECT_EQ(r1.data(Qt::AccessibleTextRole).toString(), "R1 4600 Ohm");
  // Twice 980,000,000 makes this value, so both parts reach the M range and can be checked for the
  // same digits.
  Type(QStringLiteral("1960000000"));
  ASSERT_GT(RowCount(), 0);
  EXPECT_EQ(Shown(0, AnswerTableModel::R1), "980 M");
  EXPECT_EQ(Cell(0, AnswerTableModel::R1), "980000000");
  EXPECT_EQ(page->Table->model()->index(0, AnswerTableModel::R2).data(Qt::AccessibleTextRole).toString(),
            "R2 980000000 Ohm");
}

TEST_F(WorkbenchTest, ColumnsKeepTheirWidthAndFitWhatTheyShow) {
  ChooseKind(JoinChoice::Any);
  QHeaderView* header = page->Table->horizontalHeader();
  std::vector<int> widths;
  // Measured while the table is empty, so the widths cannot have been fitted to some answer. Every
  // value below has to fit into them.
  for (int column = 0; column < AnswerTableModel::ColumnCount; ++column) widths.push_back(header->sectionSize(column));
  const QFontMetrics metrics = page->Table->fontMetrics();
  // Runs from tiny values to 3.4E38, close to the largest float, to bring out the longest texts
  // the columns may meet.
  for (const char* value : {"4700", "0.04", "1960000000", "1", "3.4E38", "0.0000012", "4k7"}) {
    Type(QString::fromLatin1(value));
    // Headers resize their sections once the events are handled.
    QCoreApplication::processEvents();
    ASSERT_GT(RowCount(), 0) << value;
    for (int column = 0; column < AnswerTableModel::ColumnCount; ++column) {
      EXPECT_EQ(header->sectionSize(column), widths[static_cast<std::size_t>(column)]) << value << ", column " << column;
      for (int row = 0; row < RowCount(); ++row) {
        EXPECT_LT(metrics.horizontalAdvance(Shown(row, column)), header->sectionSize(column))
            << value << ": " << Shown(row, column).toStdString();
      }
    }
  }
}

TEST_F(WorkbenchTest, TableCellsAreReadWithTheirColumnHeaders) {
  ChooseKind(JoinChoice::Any);
  Type(QStringLiteral("1000"));
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(page->Table);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role(), QAccessible::Table);
  EXPECT_EQ(table->text(QAccessible::Name), "Answers");
  QAccessibleTableInterface* cells = table->tableInterface();
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(cells->rowCount(), RowCount());
  EXPECT_EQ(cells->columnCount(), AnswerTableModel::ColumnCount);
  for (int row = 0; row < RowCount(); ++row) {
    for (int column = 0; column < AnswerTableModel::ColumnCount; ++column) {
      QAccessibleInterface* cell = cells->cellAt(row, column);
      ASSERT_NE(cell, nullptr);
      // The name a reader gets is compared with the model's own words for the same cell. It may
      // not be empty either, so a part alone still has to say something where its sign and R2 are
      // blank.
      const QModelIndex index = page->Table->model()->index(row, column);
      EXPECT_EQ(cell->text(QAccessible::Name), index.data(Qt::AccessibleTextRole).toString());
      EXPECT_FALSE(cell->text(QAccessible::Name).isEmpty()) << row << "," << column;
      QAccessibleTableCellInterface* place = cell->tableCellInterface();
      ASSERT_NE(place, nullptr);
      const QList<QAccessibleInterface*> headers = place->columnHeaderCells();
      ASSERT_EQ(headers.size(), 1);
      EXPECT_EQ(headers.front()->text(QAccessible::Name),
                page->Table->model()->headerData(column, Qt::Horizontal).toString());
      // Qt 6.4 makes a new header interface on each call and keeps none;
      // registered, it can be given back.
      for (QAccessibleInterface* header : headers) {
        // An id of 0 means Qt's cache does not know the interface. Registering gives it the id
        // that deleteAccessibleInterface asks for. One that is already registered is owned by the
        // cache and left alone.
        if (QAccessible::uniqueId(header) == 0) {
          QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
        }
      }
    }
  }
}

TEST_F(WorkbenchTest, TheTableMakesItsFirstRowCurrentWhenFocusedAfterNewAnswers) {
  Type(QStringLiteral("4700"));
  // The second value replaces the rows of the first, so the table gets the focus with fresh
  // answers. The current row is what arrow keys start from, while a selection would narrow what
  // Copy takes.
  Type(QStringLiteral("2200"));
  page->Table->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(page->Table->currentIndex().row(), 0);
  EXPECT_TRUE(page->Table->selectionModel()->selectedRows().isEmpty()) << "focus selects nothing by itself";
}

// -------------------------------------------------------------- remembered

TEST_F(WorkbenchTest, ChoicesAreKeptBetweenRuns) {
  ChooseStock(QStringLiteral("E48"));
  ChooseKind(JoinChoice::Any);
  ChooseUnit(1);
  SetRows(7);
  // The whole set is compared after the restart, so a choice that was not kept shows up even if it
  // is not named here.
  const ResistanceChoices chosen = page->Choices();
  EXPECT_EQ(chosen.stock, "E48");
  Reopen();
  EXPECT_EQ(page->Choices(), chosen);
  EXPECT_TRUE(QFile::exists(SettingsFile()));
  Type(QStringLiteral("4.7"));
  EXPECT_EQ(RowCount(), 7);
}

TEST_F(WorkbenchTest, AStockFileIsKeptWithItsPath) {
  ScratchFolder folder;
  const QString path = folder.Write(QStringLiteral("drawer.txt"), "100\n220\n470\n");
  ChooseFileInDialog(path);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->Choices().stockFile == path; }, 2000));
  Reopen();
  EXPECT_EQ(page->Choices().stock, WorkbenchSettings::FileStock());
  EXPECT_EQ(page->Choices().stockFile, path);
  EXPECT_TRUE(page->StockNote->Note().isEmpty());
  // 320 is 100 + 220 from the file, so an exact first result shows that the file was read again at
  // the start and not merely named.
  Type(QStringLiteral("320"));
  EXPECT_EQ(Cell(0, AnswerTableModel::Result), "320");
}

struct LostFile {
  const char* name;
  QByteArray content;  // empty: the file is gone
};

void PrintTo(const LostFile& f, std::ostream* out) { *out << f.name; }

class LostFileTest : public WorkbenchTest, public ::testing::WithParamInterface<LostFile> {};

// Chooses a good file, closes, then removes or spoils the file before the next start. Opening must
// fall back to the built-in stock and say so in the note.
TEST_P(LostFileTest, GivesAPlainNoteAndTheBuiltInStock) {
  ScratchFolder folder;
  const QString path = folder.Write(QStringLiteral("drawer.txt"), "100\n220\n470\n");
  ChooseFileInDialog(path);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->Choices().stockFile == path; }, 2000));
  // The window goes first so that the choice of the file is saved while it can still be read.
  window.reset();
  QFile::remove(path);
  if (!GetParam().content.isEmpty()) static_cast<void>(folder.Write(QStringLiteral("drawer.txt"), GetParam().content));
  Open();
  EXPECT_EQ(page->Choices().stock, WorkbenchSettings::BuiltInStock());
  EXPECT_TRUE(page->StockNote->isVisible());
  EXPECT_TRUE(page->StockNote->Note().startsWith(QLatin1String("The stock file from the last run cannot be used")));
  EXPECT_TRUE(page->StockNote->Note().contains(path)) << page->StockNote->Note().toStdString();
  EXPECT_EQ(watcher.Take().size(), 0u) << "a note, not a box";
  Type(QStringLiteral("4.7"));
  ChooseUnit(1);
  // Comparing with the tool without --stock shows that the answers really come from the built-in
  // stock and not just that its entry is selected.
  EXPECT_EQ(Copy().toStdString(), RunTool(ToolArguments(page->Choices(), "4.7")).out);
}

INSTANTIATE_TEST_SUITE_P(Ways, LostFileTest,
                         ::testing::Values(LostFile{"Gone", {}}, LostFile{"TurnedBad", "100\nabc\n"},
                                           LostFile{"Emptied", "# nothing\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A settings file written by someone else: whatever it holds, the workbench
// opens with choices it can use.
struct Hostile {
  const char* name;
  QByteArray content;
  ResistanceChoices expected;
};

// Starts from the default choices and lets the caller change some, so each case states only how it
// differs from a first start.
ResistanceChoices With(std::function<void(ResistanceChoices&)> change) {
  ResistanceChoices choices;
  change(choices);
  return choices;
}

void PrintTo(const Hostile& h, std::ostream* out) { *out << h.name; }

class HostileSettingsTest : public WorkbenchTest, public ::testing::WithParamInterface<Hostile> {};

// Puts the bytes in place before the start, checks the choices and that the page answers, then
// makes a change and starts once more to show that a file the workbench can read has taken their
// place.
TEST_P(HostileSettingsTest, NeverStopTheStartAndGiveUsableChoices) {
  window.reset();
  ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("seriove"))));
  QFile file(SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(GetParam().content);
  file.close();
  Open();
  EXPECT_EQ(page->Choices(), GetParam().expected);
  Type(QStringLiteral("4.7"));
  EXPECT_GT(RowCount(), 0);
  // The next change replaces what could not be read, and says nothing.
  SetRows(4);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Opened anew on each poll, since the write comes after a delay and a file opened earlier
        // might not show it.
        QFile written(SettingsFile());
        return written.open(QIODevice::ReadOnly) && written.readAll().contains("rows=4");
      },
      5000));
  EXPECT_TRUE(window->SettingsNote->Note().isEmpty()) << window->SettingsNote->Note().toStdString();
  window.reset();
  Open();
  EXPECT_EQ(page->Choices().rows, 4);
}

// Starts with a valid rows=5 and then adds MaxFileBytes of comment, so the whole is over the
// limit. The case expects the default choices: such a file is left out altogether, not read up to
// the limit.
QByteArray Huge() {
  QByteArray text = "[resistance]\nrows=5\n";
  text += QByteArray(WorkbenchSettings::MaxFileBytes, '#');
  return text;
}

// Whole numbers outside 1 to 100 go to the nearer end. 4294967297 is 2^32 + 1, which would become
// 1 if cut to 32 bits, and has to give 100 instead. The 24-digit number does not read as a number
// at all and leaves the default. The garbage needs its length of 10 spelled out, because its first
// byte is a zero that would end the text.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileSettingsTest,
    ::testing::Values(
        Hostile{"Empty", "", {}},
        Hostile{"Garbage", QByteArray("\x00\xff\xfe[[[=\n\x01\x02", 10), {}},
        // The line that does not read is left out; the one after it is read.
        Hostile{"QtVariantWithAHugeList",
                "[resistance]\nrows=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xf0)\nunit=kOhm\n",
                With([](auto& c) { c.unitIndex = 1; })},
        Hostile{"EscapedVariant", "[resistance]\nrows=\\x40Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xf0)\n", {}},
        Hostile{"TooLarge", Huge(), {}},
        Hostile{"OutOfRange", "[resistance]\nrows=100000000000000000000000\n", {}},
        Hostile{"Negative", "[resistance]\nrows=-5\n", With([](auto& c) { c.rows = 1; })},
        Hostile{"Many", "[resistance]\nrows=500\n", With([](auto& c) { c.rows = 100; })},
        Hostile{"AtTheBottom", "[resistance]\nrows=1\n", With([](auto& c) { c.rows = 1; })},
        Hostile{"AtTheTop", "[resistance]\nrows=100\n", With([](auto& c) { c.rows = 100; })},
        Hostile{"OneBeyond", "[resistance]\nrows=101\n", With([](auto& c) { c.rows = 100; })},
        Hostile{"Zero", "[resistance]\nrows=0\n", With([](auto& c) { c.rows = 1; })},
        Hostile{"BeyondTheIntRange", "[resistance]\nrows=4294967297\n", With([](auto& c) { c.rows = 100; })},
        Hostile{"BelowTheIntRange", "[resistance]\nrows=-4294967295\n", With([](auto& c) { c.rows = 1; })},
        Hostile{"NotANumber", "[resistance]\nrows=ten\n", {}},
        Hostile{"UnknownNames", "page=capacitor\n[resistance]\nstock=E25\nkind=Parallel\nunit=mOhm\n", {}},
        Hostile{"FileWithoutPath", "[resistance]\nstock=file\nstockFile=\n", {}},
        Hostile{"Good", "[resistance]\nstock=E96\nkind=any\nunit=MOhm\nrows=3\n", With([](auto& c) {
                  c.stock = QStringLiteral("E96");
                  c.joins = JoinChoice::Any;
                  c.unitIndex = 2;
                  c.rows = 3;
                })}),
    [](const auto& info) { return std::string(info.param.name); });

// Tries the same path as a pipe and then as a folder. In both cases the workbench has to open with
// its default choices, and the change made meanwhile may not turn the pipe into a file.
TEST_F(WorkbenchTest, ASettingsPathThatIsNotAPlainFileIsNeitherReadNorWritten) {
  window.reset();
  ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("seriove"))));
  // A pipe would block the start for good if it were opened.
  ASSERT_EQ(::mkfifo(QFile::encodeName(SettingsFile()).constData(), 0600), 0);
  Open();
  EXPECT_EQ(page->Choices(), ResistanceChoices{});
  SetRows(4);
  // Closing with the change to 4 rows still unsaved is the moment a write would be tried, so the
  // path is checked after it.
  window.reset();
  EXPECT_FALSE(QFileInfo(SettingsFile()).isFile());
  QFile::remove(SettingsFile());
  ASSERT_TRUE(QDir().mkpath(SettingsFile()));
  Open();
  EXPECT_EQ(page->Choices(), ResistanceChoices{});
}

TEST_F(WorkbenchTest, TheClassicWindowWritesNoSettings) {
  // Nothing was changed in the fixture's window, so it leaves the folder empty and whatever is
  // found there later would be the classic window's.
  window.reset();
  std::unique_ptr<TForm1> classic = CreateMainWindow('.', DefaultFormFactory());
  classic->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(classic.get()));
  QTest::keyClicks(classic->EditR, QStringLiteral("4.7"));
  QTest::keyClick(classic.get(), Qt::Key_K, Qt::AltModifier);
  QTest::mouseClick(classic->BtnR1R2, Qt::LeftButton);
  classic->close();
  classic.reset();
  QCoreApplication::processEvents();
  // Looks at the whole folder, hidden entries included, so a file under some other name would be
  // noticed too.
  EXPECT_TRUE(QDir(config.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  Open();
}

// ---------------------------------------------------------------- opening

TEST_F(WorkbenchTest, TheClassicWindowsKeyOpensTheWorkbenchAndBringsItForward) {
  // Without the fixture's window the classic one can take the activation, and at the end it and
  // the opened workbench are the only windows left to close.
  window.reset();
  std::unique_ptr<TForm1> classic = CreateMainWindow('.', DefaultFormFactory());
  classic->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(classic.get()));
  classic->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(classic.get()));
  auto* door = classic->findChild<WorkbenchDoor*>();
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->Workbench(), nullptr) << "nothing of the workbench is made before the key";
  EXPECT_EQ(WorkbenchDoor::Key(), QKeySequence(QStringLiteral("Alt+W")));
  QTest::keyClick(classic->EditR, Qt::Key_W, Qt::AltModifier);
  ASSERT_NE(door->Workbench(), nullptr);
  QWidget* opened = door->Workbench();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(opened));
  EXPECT_EQ(opened->windowTitle(), "seriove workbench");
  EXPECT_EQ(opened->metaObject()->className(), std::string("seriove::WorkbenchWindow")) << "made by the module";
  // The classic window is as it was: its captions, its text.
  EXPECT_EQ(classic->LabelR1->text(), "R1=0");
  EXPECT_EQ(classic->EditR->text(), "0");
  opened->close();
  classic->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(classic.get()));
  QTest::keyClick(classic->EditR, Qt::Key_W, Qt::AltModifier);
  // The same pointer after closing means the door keeps its workbench and shows it again, with
  // whatever the user had set in it.
  EXPECT_EQ(door->Workbench(), opened) << "the same workbench, brought back";
  EXPECT_TRUE(opened->isVisible());

  // Closing the last window ends the program, whichever it is: the event
  // loop goes on after the classic window closes, and ends with the workbench.
  bool runningAfterClassic = false;
  bool endedByItself = true;
  // The closing steps are queued before exec, since they have to run inside its loop. The first
  // belongs to the classic window and the second to the workbench, so that the second does not
  // depend on the window just closed.
  QTimer::singleShot(0, classic.get(), [&] {
    classic->close();
    // If closing the classic window ended the loop, it would be over within these 100 ms and
    // runningAfterClassic would stay false.
    QTimer::singleShot(100, opened, [&] {
      runningAfterClassic = true;
      opened->close();
    });
  });
  // Keeps the test from hanging if the loop does not end. quit also makes exec return 0, so the
  // flag is what tells a forced end from a real one.
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [&] {
    endedByItself = false;
    QCoreApplication::quit();
  });
  giveUp.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(runningAfterClassic);
  EXPECT_TRUE(endedByItself);
  classic.reset();
  Open();
}

TEST(WorkbenchOption, IsFoundAmongTheArgumentsQtLeaves) {
  // Strings and not literals, because argv needs characters that may be written to, and data()
  // gives them. They are declared before the vectors that point into them.
  std::string program = "seriove", option = "--workbench", other = "--other", prefix = "--work";
  std::vector<char*> with = {program.data(), other.data(), option.data()};
  std::vector<char*> without = {program.data(), other.data(), prefix.data()};
  // The option is found behind another one, so its place does not matter, but the shortened --work
  // does not count.
  EXPECT_TRUE(AsksForWorkbench(static_cast<int>(with.size()), with.data()));
  EXPECT_FALSE(AsksForWorkbench(static_cast<int>(without.size()), without.data()));
  // The same array with a count of 1 holds only the program's name, so the search must stop at the
  // count and not read on to the option behind it.
  EXPECT_FALSE(AsksForWorkbench(1, with.data()));
}

}  // namespace
}  // namespace seriove::testing
