// SPDX-License-Identifier: GPL-3.0-or-later
#include "dividerpage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "answertable.h"
#include "errors.h"
#include "notelabel.h"
#include "rowwriter.h"
#include "tedit.h"

namespace seriove {
namespace {

// The result points into `text` and copies nothing, so the array must outlive every use of the
// view. Ask keeps its three arrays in named locals for this reason.
std::string_view Bytes(const QByteArray& text) {
  return {text.constData(), static_cast<std::size_t>(text.size())};
}

// A reading's message as the page shows it: a sentence.
QString Sentence(const std::string& message) { return QString::fromStdString(ErrorBoxText(message)); }

// The edit is owned by `parent`. The object name lets it be found by name, and the description is
// what a screen reader adds to its label.
TEdit* MakeEdit(QWidget* parent, const char* name, const QString& description) {
  auto* edit = new TEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setAccessibleDescription(description);
  return edit;
}

}  // namespace

// The base class gets a default request instead of a null pointer, and Ask likewise never hands on
// a null one. The signals are connected last, once every widget exists and ShowMode has filled in
// the texts that depend on the mode.
DividerPage::DividerPage(char separator, QWidget* parent)
    : AnswerPage(separator, AnswerTableModel::Kind::Divider,
                 AnswerSettings{separator, 0, OutputForm::Tsv, DividerChoices{}.rows, JoinChoice::Single,
                                std::make_shared<const DividerRequest>()},
                 parent) {
  ModeChooser = new QComboBox(this);
  ModeChooser->setObjectName(QStringLiteral("ModeChooser"));
  ModeChooser->addItem(QStringLiteral("Divider: Vout = Vin\u00B7R2/(R1+R2)"), static_cast<int>(DividerMode::Divider));
  ModeChooser->addItem(QStringLiteral("Feedback pin: Vout = Vref\u00B7(R1+R2)/R2"),
                       static_cast<int>(DividerMode::Feedback));
  ModeChooser->addItem(QStringLiteral("Adjust pin: Vout = Vref\u00B7(R1+R2)/R1"), static_cast<int>(DividerMode::Adjust));
  // Its captions are its formulas: none is cut short.
  ModeChooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);

  SupplyEdit = MakeEdit(this, "SupplyEdit", QStringLiteral("In volts, a plain number"));
  SupplyMessage = MakeNote("SupplyMessage");
  OutputEdit = MakeEdit(this, "OutputEdit", QStringLiteral("The output voltage wanted, in volts, a plain number"));
  OutputEdit->setPlaceholderText(QStringLiteral("3.3").replace(QLatin1Char('.'), QLatin1Char(separator)));
  OutputMessage = MakeNote("OutputMessage");
  TotalEdit = MakeEdit(this, "TotalEdit",
                       QStringLiteral("R1 + R2 wanted, in ohms, plain or with a letter as on a schematic: "
                                      "10k, 4k7; empty for 10k"));
  TotalEdit->setPlaceholderText(QStringLiteral("10k"));
  TotalMessage = MakeNote("TotalMessage");

  LegsChooser = new QComboBox(this);
  LegsChooser->setObjectName(QStringLiteral("LegsChooser"));
  LegsChooser->addItem(QStringLiteral("One part each"), static_cast<int>(JoinChoice::Single));
  LegsChooser->addItem(QStringLiteral("Any: one part, series or parallel"), static_cast<int>(JoinChoice::Any));

  auto* form = new QFormLayout;
  // Made without a caption, because ShowMode writes it for the current mode.
  SupplyLabel = Labelled(QString(), SupplyEdit);
  form->addRow(Labelled(QStringLiteral("&Mode:"), ModeChooser), ModeChooser);
  form->addRow(SupplyLabel, SupplyEdit);
  form->addRow(QString(), SupplyMessage);
  form->addRow(Labelled(QStringLiteral("&Output (V):"), OutputEdit), OutputEdit);
  form->addRow(QString(), OutputMessage);
  form->addRow(Labelled(QStringLiteral("&Total (Ohm):"), TotalEdit), TotalEdit);
  form->addRow(QString(), TotalMessage);
  form->addRow(Labelled(QStringLiteral("&Legs:"), LegsChooser), LegsChooser);
  // Called in a statement of its own so that it has finished before StockChooser is read: C++
  // leaves the order in which a call's arguments are evaluated open.
  QLayout* stockRow = MakeStockRow();
  form->addRow(Labelled(QStringLiteral("&Stock:"), StockChooser), stockRow);
  form->addRow(QString(), StockNote);
  QSpinBox* rows = MakeRowsBox(DividerChoices{}.rows);
  form->addRow(Labelled(QStringLiteral("&Rows:"), rows), rows);
  // Made in the order Tab visits them.
  Frame(form, {"DividerTable", "Dividers", "DividerPicture", "DividerNotice"});

  // No focus proxy: Tab onto a page with one goes to the proxy and on from
  // there, past the fields above it (Mode, Supply).
  ShowMode();

  for (TEdit* edit : {SupplyEdit, OutputEdit, TotalEdit}) {
    // textChanged also fires when code sets the text, unlike textEdited. Restore and ModeChosen
    // therefore raise `restoring` while they fill the boxes.
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (restoring) return;
      Answer();
      UserChanged();
    });
  }
  // activated comes only from a user's choice, never from setCurrentIndex, but also when the
  // current entry is picked again. ModeChosen returns early in that case.
  connect(ModeChooser, &QComboBox::activated, this, &DividerPage::ModeChosen);
  connect(LegsChooser, &QComboBox::activated, this, [this] {
    // Ask does not read LegsChooser, so whatever changes its entry must also pass the joins on, as
    // here and in Restore.
    answerer.UseJoins(static_cast<JoinChoice>(LegsChooser->currentData().toInt()));
    Answer();
    UserChanged();
  });
}

DividerMode DividerPage::Mode() const { return static_cast<DividerMode>(ModeChooser->currentData().toInt()); }

void DividerPage::ShowMode() {
  // The same key for the voltage in every mode; its name follows the mode.
  const bool divider = Mode() == DividerMode::Divider;
  SupplyLabel->setText(divider ? QStringLiteral("Su&pply (V):") : QStringLiteral("Reference at the &pin (V):"));
  SupplyEdit->setPlaceholderText(divider ? QStringLiteral("12")
                                         : QStringLiteral("0.8").replace(QLatin1Char('.'), QLatin1Char(separator)));
}

void DividerPage::ModeChosen() {
  // Each mode keeps its own voltages: a supply of 12 V is no reference at a
  // feedback pin.
  const DividerMode mode = Mode();
  if (mode == shownMode) return;
  // The chooser has already moved on, so the texts still in the boxes belong to `shownMode`. With
  // 12 and 3.3 typed under Divider, choosing Feedback stores that pair in Divider's slot and loads
  // Feedback's own; going back brings 12 and 3.3 again. The mode's value is the array index, so
  // the enum must stay within ModeCount. The total is shared by all modes.
  modeVoltages[static_cast<std::size_t>(shownMode)] = {SupplyEdit->text(), OutputEdit->text()};
  shownMode = mode;
  const ModeVoltages& voltages = modeVoltages[static_cast<std::size_t>(mode)];
  // Without the flag, the first box filled would trigger an answer from the new mode's supply and
  // the old mode's output.
  restoring = true;
  SupplyEdit->SetTextWithinLimit(voltages.supply);
  OutputEdit->SetTextWithinLimit(voltages.output);
  restoring = false;
  ShowMode();
  Answer();
  UserChanged();
}

// Sets the page from stored choices and answers once at the end. UserChanged is not called.
void DividerPage::Restore(const DividerChoices& choices) {
  // The boxes' own signals still run (a TEdit keeps its text by them); the
  // page's answer to each waits for the last.
  const QSignalBlocker mode(ModeChooser), legs(LegsChooser), stock(StockChooser), count(RowsBox);
  restoring = true;
  // findData gives -1 for a value the list lacks; qMax turns that into the first entry.
  ModeChooser->setCurrentIndex(qMax(0, ModeChooser->findData(static_cast<int>(choices.mode))));
  // Read back from the chooser, not from `choices`, so it is right after that fallback too. A
  // stale value would make the next ModeChosen save the voltages in the wrong slot.
  shownMode = Mode();
  modeVoltages = choices.modes;
  ShowMode();
  SupplyEdit->SetTextWithinLimit(choices.supply);
  OutputEdit->SetTextWithinLimit(choices.output);
  TotalEdit->SetTextWithinLimit(choices.total);
  LegsChooser->setCurrentIndex(qMax(0, LegsChooser->findData(static_cast<int>(choices.legs))));
  // Setting the index emits no activated signal, so the joins are handed over here.
  answerer.UseJoins(static_cast<JoinChoice>(LegsChooser->currentData().toInt()));
  stocks->Restore(choices.stock, choices.stockFile);
  RowsBox->setValue(choices.rows);
  restoring = false;
  Answer();
}

DividerChoices DividerPage::Choices() const {
  DividerChoices choices;
  choices.mode = Mode();
  choices.supply = SupplyEdit->text();
  choices.output = OutputEdit->text();
  choices.total = TotalEdit->text();
  choices.legs = static_cast<JoinChoice>(LegsChooser->currentData().toInt());
  choices.stock = StockChooser->currentData().toString();
  if (choices.stock == WorkbenchSettings::FileStock()) choices.stockFile = stocks->File();
  choices.rows = RowsBox->value();
  // The shown mode's slot may be older than its boxes, since ModeChosen fills it only on leaving
  // the mode. The current texts travel in `supply` and `output`, which Restore puts in the boxes.
  choices.modes = modeVoltages;
  return choices;
}

void DividerPage::Ask() {
  const QByteArray supply = SupplyEdit->text().toUtf8();
  const QByteArray output = OutputEdit->text().toUtf8();
  const QByteArray total = TotalEdit->text().toUtf8();
  // An empty total is the tool's own, as when --total is not given.
  DividerRequestReading reading =
      ReadDividerRequest(Mode(), Bytes(supply), total.isEmpty() ? std::nullopt : std::optional(Bytes(total)), separator);
  // Nothing typed yet is no mistake.
  SupplyMessage->SetNote(supply.isEmpty() ? QString() : Sentence(reading.voltageMessage));
  TotalMessage->SetNote(Sentence(reading.totalMessage));
  // Cleared before the early return below, so an earlier failure does not stay beside an output
  // that is no longer being answered.
  OutputMessage->SetNote({});
  // The header names the mode's voltage also while no request reads.
  if (!reading.request) {
    // Built through a non-const pointer so that the mode can be set before the request is handed
    // over.
    auto header = std::make_shared<DividerRequest>();
    header->mode = Mode();
    reading.request = std::move(header);
  }
  // Judged by the messages, because `request` has been filled in by now even when reading failed.
  const bool asked = reading.voltageMessage.empty() && reading.totalMessage.empty();
  // Set before the return below, so the header follows the mode even when no row is shown.
  answerer.SetDivider(reading.request);
  if (!asked || output.isEmpty() || !stocks->Usable()) return ShowNone();
  answerer.SetTop(RowsBox->value());
  const ValueAnswer& answer = answerer.Answer(Bytes(output));
  ShowAnswer(answer);
  if (!answer.Answered()) OutputMessage->SetNote(QString::fromStdString(FailureText(answer)));
}

}  // namespace seriove
