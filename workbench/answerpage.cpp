// SPDX-License-Identifier: GPL-3.0-or-later
#include "answerpage.h"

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
#include "errors.h"
#include "notelabel.h"
#include "tnotice.h"
#include "workbenchsettings.h"

namespace seriove {

// Runs a page that answers as the user types and shows the result as table rows, a circuit picture
// and a spoken notice. A change of stock or row count goes through Answer, which runs Ask, shows
// or hides the note rows, makes the first row current and redraws the picture. Speech follows
// later, from a single-shot timer that every Answer restarts. MakeStockRow has to run before
// Frame, and both before the first Answer, which uses the widgets and the stock selection they
// create.
AnswerPage::AnswerPage(char separator, AnswerTableModel::Kind kind, const AnswerSettings& settings, QWidget* parent)
    : QWidget(parent), separator(separator), answerer(settings) {
  // Before the edit boxes and the notice exist: their interfaces answer text
  // queries safely and make the notice a notification.
  InstallAccessibleInterfaces();
  answers = new AnswerTableModel(separator, kind, this);
  answers->Clear(answerer.Settings());
  pictureKind = kind;
  announceTimer.setSingleShot(true);
  announceTimer.setInterval(AnnounceDelayMs);
  connect(&announceTimer, &QTimer::timeout, this, &AnswerPage::Announce);
}

AnswerPage::~AnswerPage() = default;

// The buddy makes the caption's '&' letter move the focus to that widget.
QLabel* AnswerPage::Labelled(const QString& caption, QWidget* buddy) {
  auto* label = new QLabel(caption, this);
  label->setBuddy(buddy);
  return label;
}

NoteLabel* AnswerPage::MakeNote(const char* name) {
  auto* label = new NoteLabel(this);
  label->setObjectName(QLatin1String(name));
  return label;
}

QLayout* AnswerPage::MakeStockRow() {
  StockChooser = new QComboBox(this);
  StockChooser->setObjectName(QStringLiteral("StockChooser"));
  ChooseFileButton = new QPushButton(QStringLiteral("Choose f&ile\u2026"), this);
  ChooseFileButton->setObjectName(QStringLiteral("ChooseFileButton"));
  // Inside a dialog a push button is auto-default, and Enter could then open the file chooser.
  ChooseFileButton->setAutoDefault(false);
  StockNote = MakeNote("StockNote");
  stocks = std::make_unique<StockSelection>(StockChooser, StockNote, answerer);
  // activated comes only from the user's choice, not from an index set by code, so filling the
  // chooser does not start an answer.
  connect(StockChooser, &QComboBox::activated, this, &AnswerPage::StockChosen);
  connect(ChooseFileButton, &QPushButton::clicked, this,
          [this] { stocks->OpenDialog(this, [this](const QString& path) { ChooseStockFile(path); }); });
  auto* row = new QHBoxLayout;
  row->addWidget(StockChooser, 1);
  row->addWidget(ChooseFileButton);
  return row;
}

QSpinBox* AnswerPage::MakeRowsBox(int rows) {
  RowsBox = new QSpinBox(this);
  RowsBox->setObjectName(QStringLiteral("RowsBox"));
  // The range goes before the value: a spin box starts with 0 to 99 and would cut a larger value
  // to 99.
  RowsBox->setRange(WorkbenchSettings::MinRows, WorkbenchSettings::MaxRows);
  RowsBox->setValue(rows);
  // As wide as its largest number, not the form's width.
  RowsBox->setSizePolicy(QSizePolicy::Fixed, RowsBox->sizePolicy().verticalPolicy());
  // Connected after setValue, so the initial value does not call Answer while the table and the
  // notice do not exist yet.
  connect(RowsBox, &QSpinBox::valueChanged, this, [this] {
    Answer();
    UserChanged();
  });
  return RowsBox;
}

void AnswerPage::Frame(QFormLayout* pageForm, const Names& names) {
  form = pageForm;
  Table = new AnswerTable(answers, this);
  Table->setObjectName(QLatin1String(names.table));
  Table->setAccessibleName(QLatin1String(names.tableName));
  Picture = new CircuitPicture(separator, pictureKind, this);
  Picture->setObjectName(QLatin1String(names.picture));
  // A child of the page of no size: heard, never seen.
  AnswerNotice = new TNotice(this);
  AnswerNotice->setObjectName(QLatin1String(names.notice));
  AnswerNotice->resize(0, 0);
  // Moving to another row redraws the picture for that row.
  connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &AnswerPage::ShowCurrentAnswer);
  auto* tableLabel = Labelled(QStringLiteral("&Answers:"), Table);
  auto* top = new QHBoxLayout;
  top->addLayout(form, 1);
  top->addWidget(Picture, 0, Qt::AlignTop);
  auto* page = new QVBoxLayout(this);
  page->addLayout(top);
  page->addWidget(tableLabel);
  page->addWidget(Table, 1);
  for (NoteLabel* note : Notes()) form->setRowVisible(note, false);
  form->setRowVisible(StockNote, false);
}

void AnswerPage::ChooseStockFile(const QString& path) {
  stocks->SetFileEntry(path);
  // Called directly, because an entry set by code does not emit activated.
  StockChosen(StockChooser->currentIndex());
}

void AnswerPage::StockChosen(int entry) {
  // The stock is switched first, so that Answer already works with the new one.
  stocks->UseEntry(entry);
  Answer();
  UserChanged();
}

void AnswerPage::ShowAnswer(const ValueAnswer& answer) { answers->SetAnswer(answer, answerer.Settings()); }

void AnswerPage::ShowNone() { answers->Clear(answerer.Settings()); }

void AnswerPage::Answer() {
  // What was heard belongs to the text before this change.
  AnswerNotice->Withdraw();
  // Starting a running timer begins its delay again, so a burst of changes is spoken once, after
  // the last.
  announceTimer.start();
  // Whatever goes wrong is a message beside a box: no box while typing.
  try {
    Ask();
  } catch (...) {
    // Rows left from an earlier answer must not stand beside the error. The message goes to the
    // last note, so Notes() must never be empty.
    ShowNone();
    Notes().back()->SetNote(QString::fromStdString(ErrorBoxText(CurrentExceptionMessage())));
  }
  // A note's row takes no room while it has nothing to say.
  for (NoteLabel* note : Notes()) form->setRowVisible(note, !note->Note().isEmpty());
  form->setRowVisible(StockNote, !StockNote->Note().isEmpty());
  if (answers->rowCount() > 0) {
    // NoUpdate makes the first row current without selecting it.
    Table->selectionModel()->setCurrentIndex(answers->index(0, 0), QItemSelectionModel::NoUpdate);
  }
  // Needed besides the signal, which stays silent when row 0 was current already or there are no
  // rows.
  ShowCurrentAnswer();
}

void AnswerPage::ShowCurrentAnswer() {
  const QModelIndex current = Table->currentIndex();
  // The table's row is also the index into the answer, so it is checked against the row count
  // first.
  if (!current.isValid() || current.row() >= answers->rowCount()) Picture->Clear(WhyNoAnswer());
  else Picture->Show(answers->Answer(), static_cast<std::size_t>(current.row()));
}

// The first reason that applies wins: an unusable stock, then a note, then the prompt for a page
// with nothing to report.
QString AnswerPage::WhyNoAnswer() const {
  if (!stocks->Usable()) return QStringLiteral("The chosen stock cannot be used.");
  for (const NoteLabel* note : Notes()) {
    if (!note->Note().isEmpty()) return QStringLiteral("The note beside the box says why.");
  }
  return Prompt();
}

// Checks in the same order as WhyNoAnswer, so speech and picture agree. Empty means there is
// nothing to say, and Announce then stays silent.
QString AnswerPage::SpokenAnswer() const {
  if (!stocks->Usable()) return StockNote->Spoken();
  for (const NoteLabel* note : Notes()) {
    if (!note->Note().isEmpty()) return note->Spoken();
  }
  if (answers->rowCount() == 0) return {};
  return QStringLiteral("Best: ") + answers->Spoken(0);
}

void AnswerPage::Announce() {
  // A hidden page's notice would be heard as news when the page shows.
  if (!isVisible()) return;
  const QString spoken = SpokenAnswer();
  if (spoken.isEmpty()) return;
  AnswerNotice->Announce(spoken);
}

}  // namespace seriove
