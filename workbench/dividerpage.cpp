// SPDX-License-Identifier: GPL-3.0-or-later
#include "dividerpage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "accessibility.h"
#include "answersettings.h"
#include "answertable.h"
#include "answertablemodel.h"
#include "circuitpicture.h"
#include "errors.h"
#include "notelabel.h"
#include "rowsource.h"
#include "stockselection.h"
#include "tedit.h"
#include "tnotice.h"
#include "voltagetext.h"

namespace seriove {
namespace {

std::string_view Bytes(const QByteArray& text) {
  return {text.constData(), static_cast<std::size_t>(text.size())};
}

// A reading's message as the page shows it: a sentence.
QString Sentence(const std::string& message) {
  QString text = QString::fromStdString(message);
  if (ErrorBoxNeedsFullStop(message)) text += QLatin1Char('.');
  return text;
}

NoteLabel* MakeNote(QWidget* parent, const char* name) {
  auto* label = new NoteLabel(parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

TEdit* MakeEdit(QWidget* parent, const char* name, const QString& description) {
  auto* edit = new TEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setAccessibleDescription(description);
  return edit;
}

}  // namespace

DividerPage::DividerPage(char separator, QWidget* parent)
    : QWidget(parent), separator(separator), rows(std::make_unique<RowSource>(separator)) {
  // Before the edit boxes and the notice exist: their interfaces answer text
  // queries safely and make the notice a notification.
  InstallAccessibleInterfaces();
  rows->UseJoins(JoinChoice::Single);
  rows->UseDivider(std::make_shared<const DividerRequest>());
  answers = new AnswerTableModel(separator, rows->Header(), AnswerTableModel::Kind::Divider, this);
  BuildForm();

  announceTimer.setSingleShot(true);
  announceTimer.setInterval(AnnounceDelayMs);
  connect(&announceTimer, &QTimer::timeout, this, &DividerPage::Announce);

  for (TEdit* edit : {SupplyEdit, OutputEdit, TotalEdit}) {
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (restoring) return;
      Answer();
      UserChanged();
    });
  }
  connect(ModeChooser, &QComboBox::activated, this, [this] {
    ShowMode();
    Answer();
    UserChanged();
  });
  connect(LegsChooser, &QComboBox::activated, this, [this] {
    rows->UseJoins(static_cast<JoinChoice>(LegsChooser->currentData().toInt()));
    Answer();
    UserChanged();
  });
  connect(StockChooser, &QComboBox::activated, this, &DividerPage::StockChosen);
  connect(ChooseFileButton, &QPushButton::clicked, this,
          [this] { stocks->OpenDialog(this, [this](const QString& path) { ChooseStockFile(path); }); });
  connect(RowsBox, &QSpinBox::valueChanged, this, [this] {
    Answer();
    UserChanged();
  });
  connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DividerPage::ShowCurrentAnswer);
}

DividerPage::~DividerPage() = default;

void DividerPage::BuildForm() {
  ModeChooser = new QComboBox(this);
  ModeChooser->setObjectName(QStringLiteral("ModeChooser"));
  ModeChooser->addItem(QStringLiteral("Divider: Vout = Vin\u00B7R2/(R1+R2)"), static_cast<int>(DividerMode::Divider));
  ModeChooser->addItem(QStringLiteral("Feedback pin: Vout = Vref\u00B7(R1+R2)/R2"),
                       static_cast<int>(DividerMode::Feedback));
  ModeChooser->addItem(QStringLiteral("Adjust pin: Vout = Vref\u00B7(R1+R2)/R1"), static_cast<int>(DividerMode::Adjust));
  // Its captions are its formulas: none is cut short.
  ModeChooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);

  SupplyEdit = MakeEdit(this, "SupplyEdit", QStringLiteral("In volts, a plain number"));
  SupplyMessage = MakeNote(this, "SupplyMessage");
  OutputEdit = MakeEdit(this, "OutputEdit", QStringLiteral("The output voltage wanted, in volts, a plain number"));
  OutputEdit->setPlaceholderText(QStringLiteral("3.3").replace(QLatin1Char('.'), QLatin1Char(separator)));
  OutputMessage = MakeNote(this, "OutputMessage");
  TotalEdit = MakeEdit(this, "TotalEdit",
                       QStringLiteral("R1 + R2 wanted, in ohms, plain or with a letter as on a schematic: "
                                      "10k, 4k7; empty for 10k"));
  TotalEdit->setPlaceholderText(QStringLiteral("10k"));
  TotalMessage = MakeNote(this, "TotalMessage");

  LegsChooser = new QComboBox(this);
  LegsChooser->setObjectName(QStringLiteral("LegsChooser"));
  LegsChooser->addItem(QStringLiteral("One part each"), static_cast<int>(JoinChoice::Single));
  LegsChooser->addItem(QStringLiteral("Any: one part, series or parallel"), static_cast<int>(JoinChoice::Any));

  StockChooser = new QComboBox(this);
  StockChooser->setObjectName(QStringLiteral("StockChooser"));
  ChooseFileButton = new QPushButton(QStringLiteral("Choose f&ile\u2026"), this);
  ChooseFileButton->setObjectName(QStringLiteral("ChooseFileButton"));
  ChooseFileButton->setAutoDefault(false);
  auto* stockRow = new QHBoxLayout;
  stockRow->addWidget(StockChooser, 1);
  stockRow->addWidget(ChooseFileButton);
  StockNote = MakeNote(this, "StockNote");
  stocks = std::make_unique<StockSelection>(StockChooser, StockNote, *rows);

  RowsBox = new QSpinBox(this);
  RowsBox->setObjectName(QStringLiteral("RowsBox"));
  RowsBox->setRange(WorkbenchSettings::MinRows, WorkbenchSettings::MaxRows);
  RowsBox->setValue(DividerChoices{}.rows);

  form = new QFormLayout;
  const auto labelled = [this](const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(buddy);
    return label;
  };
  SupplyLabel = labelled(QString(), SupplyEdit);
  form->addRow(labelled(QStringLiteral("&Mode:"), ModeChooser), ModeChooser);
  form->addRow(SupplyLabel, SupplyEdit);
  form->addRow(QString(), SupplyMessage);
  form->addRow(labelled(QStringLiteral("&Output (V):"), OutputEdit), OutputEdit);
  form->addRow(QString(), OutputMessage);
  form->addRow(labelled(QStringLiteral("&Total (Ohm):"), TotalEdit), TotalEdit);
  form->addRow(QString(), TotalMessage);
  form->addRow(labelled(QStringLiteral("&Legs:"), LegsChooser), LegsChooser);
  form->addRow(labelled(QStringLiteral("&Stock:"), StockChooser), stockRow);
  form->addRow(QString(), StockNote);
  form->addRow(labelled(QStringLiteral("&Rows:"), RowsBox), RowsBox);

  Table = new AnswerTable(answers, this);
  Table->setObjectName(QStringLiteral("DividerTable"));
  Table->setAccessibleName(QStringLiteral("Dividers"));
  auto* tableLabel = labelled(QStringLiteral("&Answers:"), Table);
  Picture = new CircuitPicture(this, CircuitPicture::Kind::Divider);
  Picture->setObjectName(QStringLiteral("DividerPicture"));
  auto* top = new QHBoxLayout;
  top->addLayout(form, 1);
  top->addWidget(Picture, 0, Qt::AlignTop);
  auto* page = new QVBoxLayout(this);
  page->addLayout(top);
  page->addWidget(tableLabel);
  page->addWidget(Table, 1);

  AnswerNotice = new TNotice(this);
  AnswerNotice->setObjectName(QStringLiteral("DividerNotice"));
  AnswerNotice->resize(0, 0);

  QWidget::setTabOrder(ModeChooser, SupplyEdit);
  QWidget::setTabOrder(SupplyEdit, OutputEdit);
  QWidget::setTabOrder(OutputEdit, TotalEdit);
  QWidget::setTabOrder(TotalEdit, LegsChooser);
  QWidget::setTabOrder(LegsChooser, StockChooser);
  QWidget::setTabOrder(StockChooser, ChooseFileButton);
  QWidget::setTabOrder(ChooseFileButton, RowsBox);
  QWidget::setTabOrder(RowsBox, Table);
  setFocusProxy(OutputEdit);
  ShowMode();
}

void DividerPage::ShowMode() {
  // The same key for the voltage in every mode; its name follows the mode.
  const bool divider = ModeChooser->currentData().toInt() == static_cast<int>(DividerMode::Divider);
  SupplyLabel->setText(divider ? QStringLiteral("Su&pply (V):") : QStringLiteral("Reference at the &pin (V):"));
  SupplyEdit->setPlaceholderText(divider ? QStringLiteral("12")
                                         : QStringLiteral("0.8").replace(QLatin1Char('.'), QLatin1Char(separator)));
}

void DividerPage::Restore(const DividerChoices& choices) {
  // The boxes' own signals still run (a TEdit keeps its text by them); the
  // page's answer to each waits for the last.
  const QSignalBlocker mode(ModeChooser), legs(LegsChooser), stock(StockChooser), count(RowsBox);
  restoring = true;
  ModeChooser->setCurrentIndex(qMax(0, ModeChooser->findData(static_cast<int>(choices.mode))));
  ShowMode();
  SupplyEdit->SetTextWithinLimit(choices.supply);
  OutputEdit->SetTextWithinLimit(choices.output);
  TotalEdit->SetTextWithinLimit(choices.total);
  LegsChooser->setCurrentIndex(qMax(0, LegsChooser->findData(static_cast<int>(choices.legs))));
  rows->UseJoins(static_cast<JoinChoice>(LegsChooser->currentData().toInt()));
  stocks->Restore(choices.stock, choices.stockFile);
  RowsBox->setValue(choices.rows);
  restoring = false;
  Answer();
}

DividerChoices DividerPage::Choices() const {
  DividerChoices choices;
  choices.mode = static_cast<DividerMode>(ModeChooser->currentData().toInt());
  choices.supply = SupplyEdit->text();
  choices.output = OutputEdit->text();
  choices.total = TotalEdit->text();
  choices.legs = static_cast<JoinChoice>(LegsChooser->currentData().toInt());
  choices.stock = StockChooser->currentData().toString();
  if (choices.stock == WorkbenchSettings::FileStock()) choices.stockFile = stocks->File();
  choices.rows = RowsBox->value();
  return choices;
}

void DividerPage::ChooseStockFile(const QString& path) {
  stocks->SetFileEntry(path);
  StockChosen(StockChooser->currentIndex());
}

void DividerPage::StockChosen(int entry) {
  stocks->UseEntry(entry);
  Answer();
  UserChanged();
}

void DividerPage::Answer() {
  // What was heard belongs to the text before this change.
  AnswerNotice->Withdraw();
  announceTimer.start();
  QString supplyMessage, outputMessage, totalMessage;
  // Whatever goes wrong is a message beside a box: no box while typing.
  try {
    AnswerFor(supplyMessage, outputMessage, totalMessage);
  } catch (const std::bad_alloc&) {
    answers->SetAnswers({});
    outputMessage = QString::fromStdString(ErrorBoxText(EOutOfMemory().Message()));
  } catch (const std::exception& e) {
    answers->SetAnswers({});
    outputMessage = QString::fromStdString(ErrorBoxText(e.what()));
  }
  // A note's row takes no room while it has nothing to say.
  for (const auto& [note, text] : {std::pair{SupplyMessage, &supplyMessage}, std::pair{OutputMessage, &outputMessage},
                                   std::pair{TotalMessage, &totalMessage}}) {
    note->SetNote(*text);
    form->setRowVisible(note, !text->isEmpty());
  }
  form->setRowVisible(StockNote, !StockNote->Note().isEmpty());
  if (answers->rowCount() > 0) {
    Table->selectionModel()->setCurrentIndex(answers->index(0, 0), QItemSelectionModel::NoUpdate);
  }
  ShowCurrentAnswer();
}

void DividerPage::AnswerFor(QString& supplyMessage, QString& outputMessage, QString& totalMessage) {
  const QByteArray supply = SupplyEdit->text().toUtf8();
  const QByteArray output = OutputEdit->text().toUtf8();
  const QByteArray total = TotalEdit->text().toUtf8();
  auto request = std::make_shared<DividerRequest>();
  request->mode = static_cast<DividerMode>(ModeChooser->currentData().toInt());
  bool asked = !supply.isEmpty() && !output.isEmpty();
  if (!supply.isEmpty()) {
    DecimalReading voltage = ReadVoltage(Bytes(supply), separator);
    if (voltage.value) {
      request->voltage = std::move(*voltage.value);
      request->voltageText = supply.toStdString();
    } else {
      supplyMessage = Sentence(voltage.Message(Bytes(supply)));
      asked = false;
    }
  }
  // An empty total is the tool's own, as when --total is not given.
  if (!total.isEmpty()) {
    DecimalReading reading = ReadTotal(Bytes(total), separator);
    if (reading.value) {
      request->total = std::move(*reading.value);
      request->totalText = total.toStdString();
    } else {
      totalMessage = Sentence(reading.Message(Bytes(total)));
      asked = false;
    }
  }
  rows->UseDivider(std::move(request));
  answers->SetHeader(rows->Header());
  if (!asked || !stocks->Usable()) {
    answers->SetAnswers({});
    return;
  }
  TypedAnswer answer = rows->Answer(Bytes(output), 0, RowsBox->value());
  answers->SetAnswers(std::move(answer.rows));
  if (!answer.answered) outputMessage = QString::fromStdString(answer.message);
}

void DividerPage::ShowCurrentAnswer() {
  const QModelIndex current = Table->currentIndex();
  if (!current.isValid()) {
    Picture->Clear();
    return;
  }
  const auto cell = [&](int column) { return answers->index(current.row(), column).data().toString(); };
  const QString supply = SupplyEdit->text();
  const QString vout = QStringLiteral("Vout %1 V").arg(cell(AnswerTableModel::Vout));
  switch (static_cast<DividerMode>(ModeChooser->currentData().toInt())) {
    case DividerMode::Divider:
      Picture->ShowDivider(QStringLiteral("Vin %1 V").arg(supply), cell(AnswerTableModel::Top), vout,
                           cell(AnswerTableModel::Bottom));
      break;
    case DividerMode::Feedback:
      Picture->ShowDivider(vout, cell(AnswerTableModel::Top), QStringLiteral("FB %1 V").arg(supply),
                           cell(AnswerTableModel::Bottom));
      break;
    case DividerMode::Adjust:
      // The reference spans R1: the pin sits that far below the output.
      Picture->ShowDivider(vout, cell(AnswerTableModel::Top), QStringLiteral("ADJ, %1 V below Vout").arg(supply),
                           cell(AnswerTableModel::Bottom));
      break;
  }
}

QString DividerPage::SpokenAnswer() const {
  if (!stocks->Usable()) return StockNote->Spoken();
  for (const NoteLabel* note : {SupplyMessage, TotalMessage, OutputMessage}) {
    if (!note->Note().isEmpty()) return note->Spoken();
  }
  if (answers->rowCount() == 0) return {};
  return QStringLiteral("Best: ") + answers->Spoken(0);
}

void DividerPage::Announce() {
  const QString spoken = SpokenAnswer();
  if (spoken.isEmpty()) return;
  AnswerNotice->Announce(spoken);
}

void DividerPage::UserChanged() { emit ChoicesChanged(); }

}  // namespace seriove
