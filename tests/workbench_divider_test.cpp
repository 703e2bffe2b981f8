// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench's divider page driven as a user drives it: keys and clicks
// on the real controls, rows and messages compared with seriove-calc's (run
// in this process on the same arguments), what a reader hears, and the
// choices kept between runs.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "toolrun.h"
#include "workbench_fixture.h"

namespace seriove::testing {
namespace {

// Sets the divider page through its controls and checks its rows, notes, picture and spoken text,
// in most tests against what RunTool returns for the same question. DividerChoices links the two
// sides: SetUpPage writes it into the controls, ToolArguments turns it into a command line, and
// the page's Choices() reads it back. DividerPageTest brings the page to the front before each
// test, while the settings-file tests write their file first and then open the window themselves.
// Tests of kept choices go through Reopen, so what they compare afterwards has been through the
// settings file. The Qt environment is registered during static initialisation, because GoogleTest
// must know of it before the tests run.
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The Divider case leaves the switch and shares the final return, so every path returns an option.
// With no default label, a compiler that warns about unhandled enumerators can point here when a
// mode is added.
std::string ModeOption(DividerMode mode) {
  switch (mode) {
    case DividerMode::Feedback: return "--feedback";
    case DividerMode::Adjust: return "--adjust";
    case DividerMode::Divider: break;
  }
  return "--divider";
}

// The tool's arguments for what the page is set to.
std::vector<std::string> ToolArguments(const DividerChoices& choices) {
  // The supply must directly follow the mode option, since it is that option's value. A supply of
  // 24, an output of 5, an empty total and otherwise first-start choices give: --tsv --top 10
  // --divider 24 -- 5.
  std::vector<std::string> arguments = {"--tsv", "--top", std::to_string(choices.rows), ModeOption(choices.mode),
                                        choices.supply.toStdString()};
  // An empty total leaves the option out, so the tool applies its own default instead of being
  // handed an empty value.
  if (!choices.total.isEmpty()) arguments.insert(arguments.end(), {"--total", choices.total.toStdString()});
  if (choices.legs == JoinChoice::Any) arguments.push_back("--any");
  // The file stock is a marker in the stock field and the path travels separately in stockFile.
  // The built-in stock adds no option, and a series such as E12 is passed by its name.
  if (choices.stock == WorkbenchSettings::FileStock()) {
    arguments.insert(arguments.end(), {"--stock", choices.stockFile.toStdString()});
  } else if (choices.stock != WorkbenchSettings::BuiltInStock()) {
    arguments.insert(arguments.end(), {"--stock", choices.stock.toStdString()});
  }
  // The output goes last, behind the conventional end-of-options mark, so that a text starting
  // with a minus is still taken as a value.
  arguments.insert(arguments.end(), {"--", choices.output.toStdString()});
  return arguments;
}

class DividerPageTest : public WorkbenchTest {
 protected:
  // The base fixture has to run first, because the page is opened in the window it prepares.
  void SetUp() override {
    WorkbenchTest::SetUp();
    OpenDividerPage();
  }

  // Sets every field as a user does.
  void SetUpPage(const DividerChoices& choices) const {
    // Each step leaves a mixture of new and earlier choices, which the page may answer or refuse
    // in passing; what callers compare is the state after the last line. The stockFile field is
    // not applied here, so a stock read from a file has to be chosen with ChooseFileInDialog
    // instead.
    ChooseMode(choices.mode);
    TypeInto(divider->SupplyEdit, choices.supply);
    TypeInto(divider->TotalEdit, choices.total);
    ChooseLegs(choices.legs);
    // The entry is found by the value stored with it, not by its visible caption, so the same
    // string serves the control, the settings and the tool.
    Choose(divider->StockChooser, divider->StockChooser->findData(choices.stock));
    SetDividerRows(choices.rows);
    TypeInto(divider->OutputEdit, choices.output);
  }

  // Counts the rows of the model behind the table; the tests take zero to mean that the page has
  // no answer.
  [[nodiscard]] int DividerRows() const { return divider->Table->model()->rowCount(); }
};

// Starts from the first-start choices, so a case names just the fields in which it differs. The
// change is applied before the function returns, so a lambda that captures locals by reference is
// fine here.
DividerChoices With(std::function<void(DividerChoices&)> change) {
  DividerChoices choices;
  change(choices);
  return choices;
}

// ------------------------------------------------------------ first start

TEST_F(DividerPageTest, FirstStartIsTwelveVoltsToThreePointThreeWithTenKAndOnePartLegs) {
  // Nothing has been set yet, so the page is compared with a default-constructed DividerChoices.
  // The same defaults then go to the tool, which ties the page's first answer to the tool's.
  EXPECT_EQ(divider->Choices(), DividerChoices{});
  EXPECT_EQ(DividerRows(), 10);
  EXPECT_EQ(CopyDividers().toStdString(), RunTool(ToolArguments(DividerChoices{})).out);
  EXPECT_FALSE(divider->Picture->IsEmpty());
  EXPECT_TRUE(divider->Picture->IsDivider());
  EXPECT_TRUE(divider->Picture->Described().startsWith(QLatin1String("Vin 12 V at the top, R1 ") +
                                                       DividerCell(0, AnswerTableModel::Top) + QLatin1String(" Ohm")))
      << divider->Picture->Described().toStdString();
}

TEST_F(DividerPageTest, EveryKeyOfTheOutputGivesTheToolsRowsOrItsMessage) {
  // The reference is 0.8 and the output grows through 0, 0., 0.9 and 0.95. The first two cannot
  // exceed the reference and the last two do, so one run passes through both refusals and answers.
  DividerChoices choices = With([](auto& c) {
    c.mode = DividerMode::Feedback;
    c.supply = QStringLiteral("0.8");
    c.legs = JoinChoice::Any;
    c.stock = QStringLiteral("E12");
  });
  SetUpPage(choices);
  // Below the reference, then above it.
  const QString typed = QStringLiteral("0.95");
  // The loop follows whichever way the page went, so these flags record that both branches were
  // taken; otherwise it could pass having checked a single kind of outcome.
  bool answered = false, told = false;
  for (qsizetype length = 1; length <= typed.size(); ++length) {
    choices.output = typed.left(length);
    SCOPED_TRACE(choices.output.toStdString());
    TypeInto(divider->OutputEdit, choices.output);
    const ToolRun run = RunTool(ToolArguments(choices));
    if (DividerRows() > 0) {
      answered = true;
      // The tool's status has to agree with the page: 0 where the page has rows, 1 where the value
      // itself failed.
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(CopyDividers().toStdString(), run.out);
      EXPECT_TRUE(divider->OutputMessage->Note().isEmpty());
    } else {
      told = true;
      EXPECT_EQ(run.status, 1);
      // The tool's failing row, its message without the place.
      const QString row = QString::fromStdString(run.out).split(QLatin1Char('\n')).at(1);
      // The columns are value, vref, rank, r1, r2, vout, error, percent and message, so field 8 is
      // the message. Taking everything from field 8 onwards also keeps a message whole if it
      // contains a tab. The place is cut off because a page with one output box has no numbered
      // arguments.
      EXPECT_EQ(divider->OutputMessage->Note(),
                row.section(QLatin1Char('\t'), 8).remove(QRegularExpression(QStringLiteral("^argument \\d+: "))));
      // A copy is that row too, without the place.
      EXPECT_EQ(CopyDividers(), QString::fromStdString(run.out).replace(
                                    QRegularExpression(QStringLiteral("\targument \\d+: ")), QStringLiteral("\t")));
    }
  }
  EXPECT_TRUE(answered && told);
}

// ------------------------------------------------------------ mistakes

struct BadInput {
  // Becomes the last part of the test's name, so it has to be unique within the list and made of
  // letters, digits or underscores.
  const char* name;
  DividerChoices choices;
  // Which note tells it: 's'upply, 't'otal or 'o'utput.
  char field;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a dump
// of the object's bytes.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class BadInputTest : public DividerPageTest, public ::testing::WithParamInterface<BadInput> {};

// The field letter decides two things: where the tool reports the mistake, in a row of its output
// or on its error stream, and which of the page's three notes must carry the same words.
TEST_P(BadInputTest, ShowsTheToolsMessageBesideItsBoxAndEmptiesTheTable) {
  const BadInput& input = GetParam();
  SetUpPage(input.choices);
  const ToolRun run = RunTool(ToolArguments(input.choices));
  QString expected;
  if (input.field == 'o') {
    // A value that fails: its row, and the status of a failed value.
    ASSERT_EQ(run.status, 1);
    expected = QString::fromStdString(run.out).split(QLatin1Char('\n')).at(1).section(QLatin1Char('\t'), 8);
    expected.remove(QRegularExpression(QStringLiteral("^argument \\d+: ")));
  } else {
    // A usage error: the option's message, made a sentence.
    ASSERT_EQ(run.status, 2);
    // The first line alone holds the message; the error stream may go on with a hint about usage.
    expected = QString::fromStdString(run.errors).section(QLatin1Char('\n'), 0, 0);
    // The program and option names are cut off because the note already stands beside the box it
    // speaks of. The tool's line has no full stop while the page's note ends with one, hence the
    // character added next.
    expected.remove(QRegularExpression(QStringLiteral("^seriove-calc: option '--[a-z]+': ")));
    expected += QLatin1Char('.');
  }
  // All three notes are looked at, not just the expected one: a mistake in the supply must leave
  // the notes of the total and the output empty and hidden.
  const std::map<char, NoteLabel*> notes = {
      {'s', divider->SupplyMessage}, {'t', divider->TotalMessage}, {'o', divider->OutputMessage}};
  for (const auto& [field, note] : notes) {
    SCOPED_TRACE(note->objectName().toStdString());
    EXPECT_EQ(note->Note(), field == input.field ? expected : QString());
    EXPECT_EQ(note->isVisible(), field == input.field);
  }
  EXPECT_EQ(DividerRows(), 0);
  EXPECT_TRUE(divider->Picture->IsEmpty());
  // The second column is named after what the supply box means in the mode, an input voltage or a
  // reference; the columns after it are the same in each mode.
  const std::string header = input.choices.mode == DividerMode::Divider ? "value\tvin" : "value\tvref";
  if (input.field == 'o') {
    // The tool's row of a failing value, without the place.
    EXPECT_EQ(CopyDividers(), QString::fromStdString(run.out).replace(
                                  QRegularExpression(QStringLiteral("\targument \\d+: ")), QStringLiteral("\t")));
  } else {
    // No value was asked: the header alone.
    EXPECT_EQ(CopyDividers().toStdString(), header + "\trank\tr1\tr2\tvout\terror\tpercent\tmessage\n");
  }
  // What a reader is told must be the very note that is visible, not a separate wording.
  EXPECT_EQ(divider->SpokenAnswer(), notes.at(input.field)->Spoken());
}

// Cases marked s or t fail as options, so the tool stops with status 2 before any value is asked.
// Cases marked o have options that read well and fail on the value, with status 1. The total of
// 1e20 belongs to the second kind: it is a valid number, but no divider comes near it, so the
// complaint appears at the output.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadInputTest,
    ::testing::Values(
        BadInput{"SupplyNotANumber", With([](auto& c) { c.supply = QStringLiteral("12x"); }), 's'},
        BadInput{"SupplyWithALetter", With([](auto& c) { c.supply = QStringLiteral("4k7"); }), 's'},
        BadInput{"SupplyNegative", With([](auto& c) { c.supply = QStringLiteral("-1"); }), 's'},
        BadInput{"ReferenceNotANumber", With([](auto& c) {
                   c.mode = DividerMode::Adjust;
                   // In the window opened by the common setup a comma does not make a decimal
                   // number, just as in the tool.
                   c.supply = QStringLiteral("1,25");
                 }), 's'},
        BadInput{"TotalNotANumber", With([](auto& c) { c.total = QStringLiteral("abc"); }), 't'},
        BadInput{"TotalZero", With([](auto& c) { c.total = QStringLiteral("0"); }), 't'},
        BadInput{"TotalBadLetter", With([](auto& c) { c.total = QStringLiteral("4x7"); }), 't'},
        BadInput{"OutputAboveTheSupply", With([](auto& c) { c.output = QStringLiteral("13"); }), 'o'},
        BadInput{"OutputWithALetter", With([](auto& c) { c.output = QStringLiteral("3V3"); }), 'o'},
        BadInput{"OutputBelowTheReference", With([](auto& c) {
                   c.mode = DividerMode::Feedback;
                   c.supply = QStringLiteral("0.8");
                   // 0.5 is a valid voltage, but it lies below the 0.8 reference, so the output is
                   // refused and not the supply.
                   c.output = QStringLiteral("0.5");
                 }), 'o'},
        BadInput{"NoDividerNearTheTotal", With([](auto& c) { c.total = QStringLiteral("1e20"); }), 'o'},
        BadInput{"OutputAtTheReference", With([](auto& c) {
                   c.mode = DividerMode::Adjust;
                   c.supply = QStringLiteral("1.25");
                   // The bound itself is excluded: an output equal to the 1.25 reference fails,
                   // and the range starts just above it.
                   c.output = QStringLiteral("1.25");
                 }), 'o'}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty supply or output counts as a question not finished yet, so the table empties but no
// note blames the user. An empty total is different: the page still answers, with the tool's
// default.
TEST_F(DividerPageTest, AnEmptyBoxIsNoQuestionAndAnEmptyTotalIsTheTools) {
  TypeInto(divider->OutputEdit, QString());
  EXPECT_EQ(DividerRows(), 0);
  EXPECT_TRUE(divider->OutputMessage->Note().isEmpty());
  // The output is filled again before the supply is emptied, so that the supply alone accounts for
  // the missing rows.
  TypeInto(divider->OutputEdit, QStringLiteral("5"));
  TypeInto(divider->SupplyEdit, QString());
  EXPECT_EQ(DividerRows(), 0);
  EXPECT_TRUE(divider->SupplyMessage->Note().isEmpty());
  TypeInto(divider->SupplyEdit, QStringLiteral("24"));
  TypeInto(divider->TotalEdit, QString());
  ASSERT_GT(DividerRows(), 0);
  // The arguments are spelled out instead of built by ToolArguments, to show plainly that an empty
  // total means no --total at all.
  EXPECT_EQ(CopyDividers().toStdString(), RunTool({"--tsv", "--top", "10", "--divider", "24", "--", "5"}).out);
  EXPECT_EQ(watcher.Take().size(), 0u) << "no box while typing";
}

// ------------------------------------------------------------ modes and picture

TEST_F(DividerPageTest, EachModeNamesItsVoltageInTheLabelTheHeaderAndThePicture) {
  // The label is compared with its ampersand, so the access key is checked together with the
  // words.
  struct Mode {
    DividerMode mode;
    const char* supply;
    const char* output;
    const char* label;
    const char* header;
    const char* tap;
  };
  // Feedback and Adjust share a label and a header, so the text at the tap is what tells them
  // apart: 0.8 V at the pin in one, 1.25 V below the output in the other.
  for (const Mode& m : {Mode{DividerMode::Divider, "12", "3.3", "Su&pply (V):", "value\tvin\t", "Vout "},
                        Mode{DividerMode::Feedback, "0.8", "3.3", "Reference at the &pin (V):", "value\tvref\t",
                             "FB 0.8 V"},
                        Mode{DividerMode::Adjust, "1.25", "5", "Reference at the &pin (V):", "value\tvref\t",
                             "ADJ, 1.25 V below Vout"}}) {
    SCOPED_TRACE(m.label);
    ChooseMode(m.mode);
    TypeInto(divider->SupplyEdit, QLatin1String(m.supply));
    TypeInto(divider->OutputEdit, QLatin1String(m.output));
    EXPECT_EQ(divider->SupplyLabel->text(), QLatin1String(m.label));
    EXPECT_TRUE(CopyDividers().startsWith(QLatin1String(m.header)));
    const QString described = divider->Picture->Described();
    EXPECT_TRUE(described.contains(QLatin1String(m.tap) + QLatin1String(" between the legs")) ||
                described.contains(QLatin1String(m.tap)))
        << described.toStdString();
    EXPECT_TRUE(described.contains(QStringLiteral("R2 %1 Ohm to ground").arg(DividerCell(0, AnswerTableModel::Bottom))))
        << described.toStdString();
  }
}

// Legs of two parts are wider than their headers: a table sized to its
// contents would jump from one answer to the next.
TEST_F(DividerPageTest, ColumnsKeepTheirWidthAndFitWhatTheyShow) {
  // The widths are taken before anything is entered and serve as the reference for each later
  // answer.
  QHeaderView* header = divider->Table->horizontalHeader();
  std::vector<int> widths;
  for (int column = 0; column < AnswerTableModel::DividerColumnCount; ++column) {
    widths.push_back(header->sectionSize(column));
  }
  const QFontMetrics metrics = divider->Table->fontMetrics();
  for (const char* output : {"3.3", "5", "1.25", "11.9"}) {
    SetUpPage(With([&](auto& c) {
      c.legs = JoinChoice::Any;
      c.output = QString::fromLatin1(output);
    }));
    // Lets queued layout work finish first, so that a resize waiting in the event queue is seen
    // and not missed.
    QCoreApplication::processEvents();
    ASSERT_GT(DividerRows(), 0) << output;
    for (int column = 0; column < AnswerTableModel::DividerColumnCount; ++column) {
      EXPECT_EQ(header->sectionSize(column), widths[static_cast<std::size_t>(column)]) << output << ", column " << column;
      for (int row = 0; row < DividerRows(); ++row) {
        const QString shown = divider->Table->model()->index(row, column).data().toString();
        // Strictly less, so a text exactly as wide as its column already counts as too wide.
        EXPECT_LT(metrics.horizontalAdvance(shown), header->sectionSize(column)) << output << ": " << shown.toStdString();
      }
    }
  }
}

TEST_F(DividerPageTest, ALegOfTwoPartsIsWrittenAsTheToolWritesItAndReadAsWords) {
  SetUpPage(With([](auto& c) {
    c.mode = DividerMode::Feedback;
    c.supply = QStringLiteral("0.8");
    c.legs = JoinChoice::Any;
  }));
  // Finds the first row whose lower leg has two parts. Minus one means none was found, which stops
  // the test below before the row is used as an index.
  int pair = -1;
  for (int row = 0; row < DividerRows() && pair < 0; ++row) {
    if (DividerCell(row, AnswerTableModel::Bottom).contains(QLatin1Char('+'))) pair = row;
  }
  ASSERT_GE(pair, 0) << "3.3 V from 0.8 V with any legs has a leg of two parts";
  divider->Table->setFocus(Qt::TabFocusReason);
  // One Down for each row before the wanted one, which relies on row 0 being current at the start:
  // a pair in row 2 takes two presses, a pair in row 0 none.
  for (int row = 0; row < pair; ++row) QTest::keyClick(divider->Table, Qt::Key_Down);
  const QString leg = DividerCell(pair, AnswerTableModel::Bottom);
  EXPECT_TRUE(divider->Picture->Described().contains(QStringLiteral("R2 %1 Ohm").arg(leg)));
  const QString words =
      divider->Table->model()->index(pair, AnswerTableModel::Bottom).data(Qt::AccessibleTextRole).toString();
  // The leg is copied first because replace changes the string it is called on. A leg shown as
  // 4700+220 would have to be read as "R2 4700 plus 220 Ohm".
  EXPECT_EQ(words, QStringLiteral("R2 ") + QString(leg).replace(QLatin1Char('+'), QLatin1String(" plus ")) +
                       QStringLiteral(" Ohm"));
  // Asked through column 0, this role returns the whole row with tabs between fields. Field 4 is
  // r2, after value, vref, rank and r1.
  const QString line =
      divider->Table->model()->index(pair, 0).data(AnswerTableModel::RowTextRole).toString();
  EXPECT_EQ(line.section(QLatin1Char('\t'), 4, 4), leg) << "the screen shows the row's own leg";
}

TEST_F(DividerPageTest, TheScreenShowsTheUsersSeparatorAndTheCopyTheToolsPoint) {
  // The window from the setup is destroyed before another is opened with the comma as separator,
  // so two windows never run side by side. The page then has to be opened again.
  window.reset();
  Open(',');
  OpenDividerPage();
  EXPECT_EQ(divider->Choices().output, "3,3") << "the default is written as the user writes numbers";
  ASSERT_GT(DividerRows(), 0);
  const QString vout = DividerCell(0, AnswerTableModel::Vout);
  EXPECT_TRUE(vout.contains(QLatin1Char(','))) << vout.toStdString();
  // Legs of a few ohms have fractions: every number cell shows the comma.
  Choose(divider->StockChooser, divider->StockChooser->findData(QStringLiteral("E24")));
  // Two-part legs around a total of 10 ohms make fractions likely, which the default total need
  // not give.
  ChooseLegs(JoinChoice::Any);
  TypeInto(divider->TotalEdit, QStringLiteral("10"));
  ASSERT_GT(DividerRows(), 0);
  for (const int column : {AnswerTableModel::Top, AnswerTableModel::Bottom, AnswerTableModel::Vout,
                           AnswerTableModel::VoutError, AnswerTableModel::VoutPercent}) {
    SCOPED_TRACE(column);
    // A point is wrong in any row, but a comma is required in just one row per column, since a
    // single value may happen to be whole.
    bool sawComma = false;
    for (int row = 0; row < DividerRows(); ++row) {
      EXPECT_FALSE(DividerCell(row, column).contains(QLatin1Char('.'))) << DividerCell(row, column).toStdString();
      sawComma = sawComma || DividerCell(row, column).contains(QLatin1Char(','));
    }
    EXPECT_TRUE(sawComma);
  }
  EXPECT_TRUE(CopyDividers().section(QLatin1Char('\n'), 1, 1).section(QLatin1Char('\t'), 5, 5).contains(
      QLatin1Char('.')));
}

TEST_F(DividerPageTest, ThePictureIsSizedByItsFontAndDrawsEachAnswer) {
  const QSize normal = divider->Picture->sizeHint();
  QFont larger = divider->Picture->font();
  // QFontInfo gives the size actually in use, where the font's own pixelSize is -1 if it was set
  // in points.
  larger.setPixelSize(QFontInfo(larger).pixelSize() * 2);
  divider->Picture->setFont(larger);
  const QSize doubled = divider->Picture->sizeHint();
  // Growth by more than half is enough: a width of 100 has to exceed 150, not reach exactly 200,
  // which leaves room for rounding and parts that do not scale with the text.
  EXPECT_GT(doubled.width(), normal.width() * 3 / 2);
  EXPECT_GT(doubled.height(), normal.height() * 3 / 2);
  EXPECT_GT(normal.height(), normal.width() / 2) << "a divider stands upright";
  divider->Picture->setFont(QFont());
  // Taken after the font is put back and before the selection moves, so the difference looked for
  // below comes with the new row.
  const QImage first = divider->Picture->grab().toImage();
  divider->Table->setFocus(Qt::TabFocusReason);
  QTest::keyClick(divider->Table, Qt::Key_Down);
  EXPECT_NE(divider->Picture->grab().toImage(), first);
  EXPECT_TRUE(divider->Picture->Described().contains(DividerCell(1, AnswerTableModel::Top)));
}

// ------------------------------------------------------------ keyboard

TEST_F(DividerPageTest, EveryFieldHasAnAccessKeyAndTheTabsTheirs) {
  struct Key {
    Qt::Key key;
    QWidget* field;
  };
  // The supply's label changes with the mode, from "Su&pply" to "Reference at the &pin", and P
  // must reach the same box under both. Feedback has the same label as Adjust, so two modes cover
  // both texts.
  for (const DividerMode mode : {DividerMode::Divider, DividerMode::Adjust}) {
    ChooseMode(mode);
    for (const Key& k : {Key{Qt::Key_M, divider->ModeChooser}, Key{Qt::Key_P, divider->SupplyEdit},
                         Key{Qt::Key_O, divider->OutputEdit}, Key{Qt::Key_T, divider->TotalEdit},
                         Key{Qt::Key_L, divider->LegsChooser}, Key{Qt::Key_S, divider->StockChooser},
                         Key{Qt::Key_R, divider->RowsBox}, Key{Qt::Key_A, divider->Table}}) {
      SCOPED_TRACE(k.field->objectName().toStdString());
      QTest::keyClick(window.get(), k.key, Qt::AltModifier);
      // A field may hand its focus to another widget, so its proxy is accepted too. The wait gives
      // the event loop up to a second to move the focus.
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == k.field ||
                                               QApplication::focusWidget() == k.field->focusProxy(); }, 1000));
    }
  }
  // E brings the other page to the front and D returns to this one, which the rest of the test
  // needs in view.
  QTest::keyClick(window.get(), Qt::Key_E, Qt::AltModifier);
  EXPECT_EQ(window->Pages->currentWidget(), page);
  QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(window->Pages->currentWidget(), divider);
  // The button's key opens the file dialog of this page; Escape closes it.
  QTest::keyClick(window.get(), Qt::Key_I, Qt::AltModifier);
  // The dialog appears some time after the key, so it is searched for by object name until it
  // exists; the lambda keeps the pointer for the Escape that follows.
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (dialog = divider->findChild<QFileDialog*>(QStringLiteral("StockFileDialog"))) != nullptr; },
      2000));
  QTest::keyClick(dialog, Qt::Key_Escape);
  // Waits until the dialog object is gone, not merely hidden.
  EXPECT_TRUE(QTest::qWaitFor([&] { return divider->findChild<QFileDialog*>() == nullptr; }, 2000));
  EXPECT_EQ(divider->Choices().stock, WorkbenchSettings::BuiltInStock()) << "cancelling changes nothing";
}

TEST_F(DividerPageTest, TabVisitsTheFieldsInTheOrderTheyAreRead) {
  const std::vector<QWidget*> order = {divider->ModeChooser,  divider->SupplyEdit,       divider->OutputEdit,
                                       divider->TotalEdit,    divider->LegsChooser,      divider->StockChooser,
                                       divider->ChooseFileButton, divider->RowsBox,     divider->Table};
  divider->ModeChooser->setFocus(Qt::TabFocusReason);
  // Starts at 1 because the first field was given the focus directly.
  for (std::size_t k = 1; k < order.size(); ++k) {
    // The key goes to whatever holds the focus at that moment, so a wrong stop carries over into
    // the next step instead of being skipped.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    // A field made of several widgets may have the focus in a direct child, which still counts as
    // that field.
    EXPECT_TRUE(focus == order[k] || (focus != nullptr && focus->parentWidget() == order[k]))
        << k << ": " << (focus != nullptr ? focus->metaObject()->className() : "nothing");
  }
  // Tab must leave the table instead of moving from cell to cell, or a keyboard user would have to
  // pass through each answer.
  QTest::keyClick(divider->Table, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), divider->Table);
}

// ------------------------------------------------------------ screen readers

TEST_F(DividerPageTest, TheBestAnswerIsHeardOnceAfterTypingPausesAndAMistakeIsHeardToo) {
  NoticeListener listener(window.get());
  QTest::mouseClick(divider->OutputEdit, Qt::LeftButton);
  // Selects the old text so that the first key replaces it.
  QTest::keyClick(divider->OutputEdit, Qt::Key_A, Qt::ControlModifier);
  auto lastKey = std::chrono::steady_clock::now();
  const std::string keys = "5.25";
  for (std::size_t k = 0; k < keys.size(); ++k) {
    // Each gap is a third of the delay, so a countdown restarted by each key does not run out
    // between keys. The three gaps in "5.25" add up to about one full delay, so a countdown left
    // running from the first key would tend to show up in the check after the loop.
    if (k > 0) QTest::qWait(DividerPage::AnnounceDelayMs / 3);
    QTest::keyClick(divider->OutputEdit, keys[k]);
    lastKey = std::chrono::steady_clock::now();
  }
  EXPECT_EQ(listener.Count(), 0u) << "typing has not paused yet";
  ASSERT_TRUE(QTest::qWaitFor([&] { return listener.Count() > 0; }, 2000));
  // Two more delays of silence give a repeated announcement time to arrive before the count is
  // taken.
  QTest::qWait(2 * DividerPage::AnnounceDelayMs);
  const std::vector<NoticeListener::Heard> heard = listener.Take();
  ASSERT_EQ(heard.size(), 1u);
  // The time of the last key is read after the key was handled, so the measured pause can be a
  // little shorter than the real one; 20 ms are allowed for that.
  EXPECT_GE(heard[0].when - lastKey, std::chrono::milliseconds(DividerPage::AnnounceDelayMs - 20));
  EXPECT_EQ(heard[0].text, QStringLiteral("Best: R1 %1 Ohm over R2 %2 Ohm give %3 V; error %4 V, %5 percent.")
                               .arg(DividerCell(0, AnswerTableModel::Top), DividerCell(0, AnswerTableModel::Bottom),
                                    DividerCell(0, AnswerTableModel::Vout),
                                    DividerCell(0, AnswerTableModel::VoutError),
                                    DividerCell(0, AnswerTableModel::VoutPercent)));
  TypeInto(divider->SupplyEdit, QStringLiteral("4k7"));
  QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(divider->AnswerNotice);
  ASSERT_NE(notice, nullptr);
  // Checked straight after the edit, before the next announcement is due: a reader must not find
  // the old answer beside a new question.
  EXPECT_TRUE(notice->state().invisible) << "withdrawn while the text changes";
  // Relies on Take above having emptied the listener, so a count above zero now means the message
  // about the mistake.
  ASSERT_TRUE(QTest::qWaitFor([&] { return listener.Count() > 0; }, 2000));
  EXPECT_EQ(listener.Take().front().text,
            "'4k7' is not a voltage: a letter names ohms, volts are written without one.");
  EXPECT_EQ(divider->AnswerNotice->size(), QSize(0, 0)) << "heard, never seen";
}

TEST_F(DividerPageTest, TableCellsAreReadWithTheirColumnHeaders) {
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(divider->Table);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->text(QAccessible::Name), "Dividers");
  QAccessibleTableInterface* cells = table->tableInterface();
  ASSERT_NE(cells, nullptr);
  // The count equals the model's rows, so the header is not counted as a row of answers.
  ASSERT_EQ(cells->rowCount(), DividerRows());
  ASSERT_EQ(cells->columnCount(), AnswerTableModel::DividerColumnCount);
  const std::vector<QString> captions = {QStringLiteral("Rank"),     QStringLiteral("R1 top (Ohm)"),
                                         QStringLiteral("R2 bottom (Ohm)"), QStringLiteral("Vout (V)"),
                                         QStringLiteral("Error (V)"), QStringLiteral("Error (%)")};
  for (int column = 0; column < AnswerTableModel::DividerColumnCount; ++column) {
    QAccessibleInterface* cell = cells->cellAt(0, column);
    ASSERT_NE(cell, nullptr);
    // The reader gets the spoken wording of the cell, which can differ from the text drawn in it.
    EXPECT_EQ(cell->text(QAccessible::Name),
              divider->Table->model()->index(0, column).data(Qt::AccessibleTextRole).toString());
    EXPECT_FALSE(cell->text(QAccessible::Name).isEmpty());
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    const QList<QAccessibleInterface*> headers = place->columnHeaderCells();
    // Exactly one header for each cell, so a reader hears one caption with the value and it is the
    // one for that column.
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers.front()->text(QAccessible::Name), captions[static_cast<std::size_t>(column)]);
    for (QAccessibleInterface* header : headers) {
      if (QAccessible::uniqueId(header) == 0) {
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
      }
    }
  }
}

// ------------------------------------------------------------ kept choices

TEST_F(DividerPageTest, ChoicesAndThePageAreKeptBetweenRuns) {
  // Each field set here differs from its first-start value, so one that was not kept would fall
  // back to its default after Reopen and break the comparison.
  const DividerChoices chosen = With([](auto& c) {
    c.mode = DividerMode::Adjust;
    c.supply = QStringLiteral("1.25");
    c.output = QStringLiteral("9");
    c.total = QStringLiteral("4k7");
    c.legs = JoinChoice::Any;
    c.stock = QStringLiteral("E12");
    c.rows = 7;
  });
  SetUpPage(chosen);
  EXPECT_EQ(divider->Choices(), chosen);
  Reopen();
  EXPECT_EQ(window->Pages->currentWidget(), divider);
  EXPECT_EQ(divider->Choices(), chosen);
  EXPECT_EQ(CopyDividers().toStdString(), RunTool(ToolArguments(chosen)).out);
  // A second round with the other page in front shows that the page kept is the last one used, not
  // always this one.
  QTest::keyClick(window.get(), Qt::Key_E, Qt::AltModifier);
  Reopen();
  EXPECT_EQ(window->Pages->currentWidget(), page);
}

TEST_F(DividerPageTest, ATextTooLongToKeepIsToldButNotKeptAndTheRestIsKept) {
  SetDividerRows(4);
  // As a paste of the longest text the box takes.
  ASSERT_TRUE(divider->OutputEdit->SetTextWithinLimit(QString(TEdit::MaxLength, QLatin1Char('1'))));
  EXPECT_FALSE(divider->OutputMessage->Note().isEmpty());
  EXPECT_EQ(DividerRows(), 0);
  Reopen();
  EXPECT_LE(QFileInfo(SettingsFile()).size(), WorkbenchSettings::MaxFileBytes);
  // The long output is back at its default while the row count of 4 survived: one text that cannot
  // be kept does not cost the other choices.
  EXPECT_EQ(divider->Choices(), With([](auto& c) { c.rows = 4; }));
  EXPECT_EQ(DividerRows(), 4);
}

TEST_F(DividerPageTest, AStockFileAnswersAsTheToolsIsKeptAndIsToldWhenItTurnsBad) {
  // The folder and the file in it are deleted when this object goes out of scope, so it has to
  // outlive each Reopen below.
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("drawer.txt"));
  // The file is closed when the lambda ends, so the content is on disk before the page or the tool
  // reads it. A failed assertion in here leaves the lambda but not the test.
  const auto write = [&](const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  };
  write("# odd parts\n1k\n2k2\n3k3\n4k7\n680\n");
  ChooseFileInDialog(path);
  // The dialog hands over its file through the event loop, so the choice is waited for before it
  // is read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return divider->Choices().stockFile == path; }, 2000));
  DividerChoices chosen = divider->Choices();
  EXPECT_EQ(chosen.stock, WorkbenchSettings::FileStock());
  ASSERT_GT(DividerRows(), 0);
  // Built while the file is good and used again after it has turned bad; the path stays the same,
  // so the later run reads the new content.
  const std::vector<std::string> arguments = ToolArguments(chosen);
  EXPECT_EQ(CopyDividers().toStdString(), RunTool(arguments).out);
  Reopen();
  EXPECT_EQ(divider->Choices(), chosen);
  EXPECT_EQ(CopyDividers().toStdString(), RunTool(arguments).out);

  // Gone bad between runs: the built-in stock, and a note that says why.
  write("1k\nabc\n");
  Reopen();
  // At the start a bad file is replaced by the built-in stock, so the user still sees rows. The
  // same file picked by hand below stays chosen and leaves the table empty, since replacing it
  // would go against an explicit choice.
  EXPECT_EQ(divider->Choices().stock, WorkbenchSettings::BuiltInStock());
  EXPECT_TRUE(divider->StockNote->isVisible());
  EXPECT_TRUE(divider->StockNote->Note().startsWith(QLatin1String("The stock file from the last run cannot be used")));
  EXPECT_GT(DividerRows(), 0);

  // Chosen now, a bad file answers nothing and lists its lines as the tool.
  ChooseFileInDialog(path);
  ASSERT_TRUE(QTest::qWaitFor([&] { return divider->Choices().stockFile == path; }, 2000));
  EXPECT_EQ(DividerRows(), 0);
  const ToolRun bad = RunTool(arguments);
  EXPECT_NE(bad.status, 0);
  QString lines = QString::fromStdString(bad.errors);
  // Removes the closing hint about usage, and the next step the program's name wherever it
  // appears, which leaves the complaints about the file's lines.
  lines.remove(QRegularExpression(QStringLiteral("\nTry [^\n]*\n?$")));
  lines.remove(QStringLiteral("seriove-calc: "));
  EXPECT_EQ(divider->StockNote->Note(), lines.trimmed());
  EXPECT_EQ(divider->SpokenAnswer(), divider->StockNote->Spoken());
  EXPECT_EQ(watcher.Take().size(), 0u) << "a note, not a box";
}

struct Hostile {
  const char* name;
  QByteArray content;
  // Empty braces in the list stand for the first-start choices, meaning that nothing from the file
  // was usable.
  DividerChoices expected;
  // What the output's note says, where a case cares.
  QString outputNote = {};
};

void PrintTo(const Hostile& h, std::ostream* out) { *out << h.name; }

// Built on WorkbenchTest and not on DividerPageTest, because the page must not be brought to the
// front: some cases are about which page the file names.
class HostileDividerSettingsTest : public WorkbenchTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileDividerSettingsTest, NeverStopTheStartAndGiveUsableChoices) {
  // The window goes before the file is written, so whatever it saves on closing cannot overwrite
  // the prepared content.
  window.reset();
  ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("seriove"))));
  QFile file(SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(GetParam().content);
  // Closing flushes the content, so the window opened next reads all of it.
  file.close();
  Open();
  EXPECT_EQ(divider->Choices(), GetParam().expected);
  EXPECT_EQ(watcher.Take().size(), 0u);
  // Whatever was kept is answered or told, never a box.
  const bool answered = divider->Table->model()->rowCount() > 0;
  const bool told = !divider->SupplyMessage->Note().isEmpty() || !divider->OutputMessage->Note().isEmpty() ||
                    !divider->TotalMessage->Note().isEmpty();
  // On two booleans, not equal means exactly one holds: rows with a note, or neither, would both
  // fail.
  EXPECT_NE(answered, told);
  if (!GetParam().outputNote.isEmpty()) {
    EXPECT_EQ(divider->OutputMessage->Note(), GetParam().outputNote);
  }
}

// An unreadable choice falls back to its default, while a row count that reads but is out of range
// is moved to the nearest limit: 0 becomes 1 and 101 becomes 100. 4294967297 is 2^32 + 1, which
// cut to 32 bits would be 1, so the expected 100 requires limiting before narrowing. A number too
// long even for 64 bits gives the default. Garbage states its length of 10 because its first byte
// is zero, where a plain C string would end. Names are matched by case: "Feedback" is refused,
// "feedback" accepted.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileDividerSettingsTest,
    ::testing::Values(
        Hostile{"Empty", "", {}},
        Hostile{"Garbage", QByteArray("\x00\xff\xfe[[[=\n\x01\x02", 10), {}},
        Hostile{"UnknownNames", "[divider]\nmode=Feedback\nlegs=series\nstock=E25\n", {}},
        Hostile{"FileWithoutPath", "[divider]\nstock=file\nstockFile=\n", {}},
        Hostile{"RowsOutOfRange", "[divider]\nrows=100000000000000000000000\n", {}},
        Hostile{"RowsNegative", "[divider]\nrows=-5\n", With([](auto& c) { c.rows = 1; })},
        Hostile{"RowsMany", "[divider]\nrows=500\n", With([](auto& c) { c.rows = 100; })},
        Hostile{"TextTooLong", "[divider]\nsupply=" + QByteArray(WorkbenchSettings::MaxKeptText + 1, '1') + "\n",
                {}},
        Hostile{"TextAtTheLimit", "[divider]\noutput=" + QByteArray(WorkbenchSettings::MaxKeptText, '1') + "\n",
                With([](auto& c) { c.output = QString(WorkbenchSettings::MaxKeptText, QLatin1Char('1')); })},
        Hostile{"RowsAtTheTop", "[divider]\nrows=100\n", With([](auto& c) { c.rows = 100; })},
        Hostile{"RowsOneBeyond", "[divider]\nrows=101\n", With([](auto& c) { c.rows = 100; })},
        Hostile{"RowsZero", "[divider]\nrows=0\n", With([](auto& c) { c.rows = 1; })},
        Hostile{"RowsBeyondTheIntRange", "[divider]\nrows=4294967297\n", With([](auto& c) { c.rows = 100; })},
        Hostile{"RowsBelowTheIntRange", "[divider]\nrows=-4294967295\n", With([](auto& c) { c.rows = 1; })},
        Hostile{"TextsThatDoNotRead", "[divider]\nsupply=@Variant(x)\ntotal=ten\n", With([](auto& c) {
                  // QSettings uses this form for its own encoded values; here it has to come back
                  // as the plain text it is and be told as a mistake, as "ten" is for the total.
                  c.supply = QStringLiteral("@Variant(x)");
                  c.total = QStringLiteral("ten");
                })},
        // Kept while the resistance page was in front, it is answered all the same.
        Hostile{"OutputAtTheReference", "page=resistance\n[divider]\nmode=adjust\nsupply=1.25\noutput=1.25\n",
                With([](auto& c) {
                  c.mode = DividerMode::Adjust;
                  c.supply = QStringLiteral("1.25");
                  // Output and reference are equal, so the kept choices load unchanged but the
                  // answer is a note, whose full wording this case also checks.
                  c.output = QStringLiteral("1.25");
                }),
                QStringLiteral("'1.25' is outside the regulator's range: above 1.25.")},
        Hostile{"Good", "page=divider\n[divider]\nmode=feedback\nsupply=0.6\noutput=1.8\ntotal=47k\nlegs=any\n"
                        "stock=E96\nrows=3\n",
                With([](auto& c) {
                  // A well-formed file, in which each value has to arrive as written; it shows
                  // that the fallbacks above do not also swallow good choices.
                  c.mode = DividerMode::Feedback;
                  c.supply = QStringLiteral("0.6");
                  c.output = QStringLiteral("1.8");
                  c.total = QStringLiteral("47k");
                  c.legs = JoinChoice::Any;
                  c.stock = QStringLiteral("E96");
                  c.rows = 3;
                })}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace seriove::testing
