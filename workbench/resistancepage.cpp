// SPDX-License-Identifier: GPL-3.0-or-later
#include "resistancepage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "accessibility.h"
#include "answertable.h"
#include "answertablemodel.h"
#include "circuitpicture.h"
#include "errors.h"
#include "notelabel.h"
#include "rowsource.h"
#include "stockselection.h"
#include "target.h"
#include "tedit.h"
#include "tnotice.h"

namespace seriove {
namespace {

// Reads a wanted resistance as it is typed, asks a RowSource for matching rows and shows them in a
// table, a picture of the current row and a spoken notice. The handlers first set what changed on
// the source (stock or joins), then call Answer(), which refills the model, the message and the
// picture and restarts the timer behind the announcement. The source is shared with the
// StockSelection, so both must be in place before rows are asked for. ChoicesChanged follows
// changes to unit, stock, kind and row count, but not to the typed value.
NoteLabel* MakeNote(QWidget* parent, const char* name) {
  auto* label = new NoteLabel(parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

// The model needs the source's header, BuildForm() needs the model for the table, and the
// connections need the widgets, so these steps cannot change places.
ResistancePage::ResistancePage(char separator, QWidget* parent)
    : QWidget(parent), rows(std::make_unique<RowSource>(separator)) {
  // Before the edit box and the notice exist: their interfaces answer text
  // queries safely and make the notice a notification.
  InstallAccessibleInterfaces();
  answers = new AnswerTableModel(separator, rows->Header(), this);
  BuildForm();

  announceTimer.setSingleShot(true);
  announceTimer.setInterval(AnnounceDelayMs);
  connect(&announceTimer, &QTimer::timeout, this, &ResistancePage::Announce);

  // Connected straight to Answer(), without UserChanged(): the typed value is not part of
  // Choices().
  connect(ValueEdit, &QLineEdit::textChanged, this, &ResistancePage::Answer);
  connect(UnitChooser, &QComboBox::activated, this, [this] {
    Answer();
    UserChanged();
  });
  connect(StockChooser, &QComboBox::activated, this, &ResistancePage::StockChosen);
  connect(ChooseFileButton, &QPushButton::clicked, this, &ResistancePage::OpenFileDialog);
  connect(KindChooser, &QComboBox::activated, this, &ResistancePage::KindChosen);
  connect(RowsBox, &QSpinBox::valueChanged, this, [this] {
    Answer();
    UserChanged();
  });
  // Needs the table to have its model already, as a view gets a new selection model with each
  // setModel().
  connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &ResistancePage::ShowCurrentAnswer);
}

// Has to stand where RowSource and StockSelection are complete types, because the unique_ptr
// members delete them.
ResistancePage::~ResistancePage() = default;

void ResistancePage::BuildForm() {
  ValueEdit = new TEdit(this);
  ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
  ValueEdit->setPlaceholderText(QStringLiteral("4k7, 470R, 4700"));
  ValueEdit->setAccessibleDescription(
      QStringLiteral("In the unit chosen next to it, or with a letter as on a schematic: 4k7, 470R, R47, 2M2"));
  UnitChooser = new QComboBox(this);
  UnitChooser->setObjectName(QStringLiteral("UnitChooser"));
  // An entry's position is the unit index that Answer() passes on and Choices() returns, so the
  // entries must keep the order of UnitNames.
  for (const char* unit : UnitNames) UnitChooser->addItem(QLatin1String(unit));
  auto* unitLabel = new QLabel(QStringLiteral("U&nit:"), this);
  unitLabel->setBuddy(UnitChooser);
  auto* valueRow = new QHBoxLayout;
  valueRow->addWidget(ValueEdit, 1);
  valueRow->addWidget(unitLabel);
  valueRow->addWidget(UnitChooser);
  ValueMessage = MakeNote(this, "ValueMessage");

  StockChooser = new QComboBox(this);
  StockChooser->setObjectName(QStringLiteral("StockChooser"));
  ChooseFileButton = new QPushButton(QStringLiteral("Choose f&ile\u2026"), this);
  ChooseFileButton->setObjectName(QStringLiteral("ChooseFileButton"));
  ChooseFileButton->setAutoDefault(false);
  auto* stockRow = new QHBoxLayout;
  stockRow->addWidget(StockChooser, 1);
  stockRow->addWidget(ChooseFileButton);
  StockNote = MakeNote(this, "StockNote");
  // Comes after the chooser and the note it works on. It is also given the row source, which
  // therefore has to outlive it.
  stocks = std::make_unique<StockSelection>(StockChooser, StockNote, *rows);

  KindChooser = new QComboBox(this);
  KindChooser->setObjectName(QStringLiteral("KindChooser"));
  // Each entry carries its JoinChoice as data, and the handlers go by that, not by position. Two
  // parts of 10k make 20k in series and 5k in parallel.
  KindChooser->addItem(QStringLiteral("Series: R1 + R2"), static_cast<int>(JoinChoice::Series));
  KindChooser->addItem(QStringLiteral("Parallel: R1 \u2225 R2"), static_cast<int>(JoinChoice::Parallel));
  KindChooser->addItem(QStringLiteral("Any: one part, series or parallel"), static_cast<int>(JoinChoice::Any));

  RowsBox = new QSpinBox(this);
  RowsBox->setObjectName(QStringLiteral("RowsBox"));
  // Set before the value, which would otherwise be clamped to the spin box's default range.
  RowsBox->setRange(WorkbenchSettings::MinRows, WorkbenchSettings::MaxRows);
  RowsBox->setValue(ResistanceChoices{}.rows);

  auto* form = new QFormLayout;
  const auto labelled = [this](const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(buddy);
    return label;
  };
  form->addRow(labelled(QStringLiteral("&Value:"), ValueEdit), valueRow);
  form->addRow(QString(), ValueMessage);
  form->addRow(labelled(QStringLiteral("&Stock:"), StockChooser), stockRow);
  form->addRow(QString(), StockNote);
  form->addRow(labelled(QStringLiteral("&Kind:"), KindChooser), KindChooser);
  form->addRow(labelled(QStringLiteral("&Rows:"), RowsBox), RowsBox);

  Table = new AnswerTable(answers, this);
  Table->setObjectName(QStringLiteral("AnswerTable"));
  Table->setAccessibleName(QStringLiteral("Answers"));
  auto* tableLabel = labelled(QStringLiteral("&Answers:"), Table);
  Picture = new CircuitPicture(this);
  Picture->setObjectName(QStringLiteral("CircuitPicture"));
  // The form and the picture of the selected answer side by side; the
  // table takes the whole width under them.
  auto* top = new QHBoxLayout;
  top->addLayout(form, 1);
  top->addWidget(Picture, 0, Qt::AlignTop);
  auto* page = new QVBoxLayout(this);
  page->addLayout(top);
  page->addWidget(tableLabel);
  page->addWidget(Table, 1);
  // ShowNotes() works through this pointer, so it must be set before the call at the end of this
  // method.
  messageRows = form;

  // A child of the page of no size: heard, never seen.
  AnswerNotice = new TNotice(this);
  AnswerNotice->setObjectName(QStringLiteral("AnswerNotice"));
  AnswerNotice->resize(0, 0);

  QWidget::setTabOrder(ValueEdit, UnitChooser);
  QWidget::setTabOrder(UnitChooser, StockChooser);
  QWidget::setTabOrder(StockChooser, ChooseFileButton);
  QWidget::setTabOrder(ChooseFileButton, KindChooser);
  QWidget::setTabOrder(KindChooser, RowsBox);
  QWidget::setTabOrder(RowsBox, Table);
  setFocusProxy(ValueEdit);
  ShowNotes();
}

// Leaves ValueEdit alone. The four boxes are blocked, so their handlers do not run and the source
// is set here by hand, with a single Answer() at the end.
void ResistancePage::Restore(const ResistanceChoices& choices) {
  const QSignalBlocker unit(UnitChooser), stock(StockChooser), kind(KindChooser), count(RowsBox);
  // An index past the end falls back to the first unit: in a box of three entries, 3 would become
  // 0.
  UnitChooser->setCurrentIndex(choices.unitIndex < UnitChooser->count() ? choices.unitIndex : 0);
  KindChooser->setCurrentIndex(qMax(0, KindChooser->findData(static_cast<int>(choices.joins))));
  rows->UseJoins(choices.joins);
  RowsBox->setValue(choices.rows);
  // Before Answer(), which shows no rows unless the stock is usable.
  stocks->Restore(choices.stock, choices.stockFile);
  Answer();
}

ResistanceChoices ResistancePage::Choices() const {
  ResistanceChoices choices;
  choices.stock = StockChooser->currentData().toString();
  // A path is returned only with the file entry; other stocks leave it empty.
  if (choices.stock == WorkbenchSettings::FileStock()) choices.stockFile = stocks->File();
  choices.joins = static_cast<JoinChoice>(KindChooser->currentData().toInt());
  // A box without a current entry gives -1, which would turn into 255 in eight bits; qMax() makes
  // it 0 first.
  choices.unitIndex = static_cast<std::uint8_t>(qMax(0, UnitChooser->currentIndex()));
  choices.rows = RowsBox->value();
  return choices;
}

void ResistancePage::OpenFileDialog() {
  stocks->OpenDialog(this, [this](const QString& path) { ChooseStockFile(path); });
}

void ResistancePage::ChooseStockFile(const QString& path) {
  stocks->SetFileEntry(path);
  // Continues as if the user had picked the entry, with the index the box has after
  // SetFileEntry().
  StockChosen(StockChooser->currentIndex());
}

void ResistancePage::StockChosen(int entry) {
  stocks->UseEntry(entry);
  Answer();
  UserChanged();
}

void ResistancePage::KindChosen() {
  // The source has to know the new joins before Answer() asks it for rows.
  rows->UseJoins(static_cast<JoinChoice>(KindChooser->currentData().toInt()));
  Answer();
  UserChanged();
}

// Runs in full for each change, whether or not there is something to calculate, so the table,
// message and picture never keep the state of an earlier text.
void ResistancePage::Answer() {
  // What was heard belongs to the text before this change.
  AnswerNotice->Withdraw();
  announceTimer.start();
  const QByteArray text = ValueEdit->text().toUtf8();
  QString message;
  // Neither case is an error in the value: the table is emptied and the message stays blank. A
  // stock problem has its own note.
  if (!stocks->Usable() || text.isEmpty()) {
    answers->SetAnswers({});
  } else {
    // Whatever goes wrong is this value's message: no box while typing.
    try {
      // The view points into `text`, which is declared outside the try block and stays alive for
      // the whole call.
      TypedAnswer answer =
          rows->Answer(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                       static_cast<std::uint8_t>(qMax(0, UnitChooser->currentIndex())), RowsBox->value());
      answers->SetAnswers(std::move(answer.rows));
      // Moving the rows out has left the flag and the message usable.
      if (!answer.answered) message = QString::fromStdString(answer.message);
    } catch (const std::bad_alloc&) {
      // bad_alloc has its own handler, placed first because std::exception would catch it too.
      // Both handlers drop the earlier rows.
      answers->SetAnswers({});
      message = QString::fromStdString(ErrorBoxText(EOutOfMemory().Message()));
    } catch (const std::exception& e) {
      answers->SetAnswers({});
      message = QString::fromStdString(ErrorBoxText(e.what()));
    }
  }
  // Also run with an empty message, which clears the one from the previous key.
  ValueMessage->SetNote(message);
  ShowNotes();
  if (answers->rowCount() > 0) {
    // Makes the first row current, the one SpokenAnswer() calls the best, and leaves the selection
    // as it is.
    Table->selectionModel()->setCurrentIndex(answers->index(0, 0), QItemSelectionModel::NoUpdate);
  }
  // Needed besides the signal: with no rows nothing becomes current, and this call clears the
  // picture.
  ShowCurrentAnswer();
}

void ResistancePage::ShowNotes() {
  // A note's row takes no room while it has nothing to say.
  messageRows->setRowVisible(ValueMessage, !ValueMessage->Note().isEmpty());
  messageRows->setRowVisible(StockNote, !StockNote->Note().isEmpty());
}

void ResistancePage::ShowCurrentAnswer() {
  const QModelIndex current = Table->currentIndex();
  if (!current.isValid()) {
    Picture->Clear();
    return;
  }
  const auto cell = [&](int column) { return answers->index(current.row(), column).data().toString(); };
  // The join comes from the model's own record of the row, not from the cell texts. R2 is passed
  // for a single part too; the picture does not draw it then.
  Picture->Show(answers->JoinOf(current.row()), cell(AnswerTableModel::R1), cell(AnswerTableModel::R2));
}

// Reasons come before rows: first the stock's note, then the value's message, and only then the
// best row. An empty box with a usable stock gives an empty string.
QString ResistancePage::SpokenAnswer() const {
  if (!stocks->Usable()) return StockNote->Spoken();
  if (!ValueMessage->Note().isEmpty()) return ValueMessage->Spoken();
  if (answers->rowCount() == 0) return {};
  return QStringLiteral("Best: ") + answers->Spoken(0);
}

void ResistancePage::Announce() {
  const QString spoken = SpokenAnswer();
  // Nothing is said for an empty result; Answer() has already withdrawn what was announced before.
  if (spoken.isEmpty()) return;
  AnswerNotice->Announce(spoken);
}

void ResistancePage::UserChanged() { emit ChoicesChanged(); }

}  // namespace seriove
