// SPDX-License-Identifier: GPL-3.0-or-later
#include "resistancepage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "answertable.h"
#include "notelabel.h"
#include "rowwriter.h"
#include "target.h"
#include "tedit.h"

namespace seriove {

// Builds the form for a resistance value and turns its state into questions for the answerer. A
// change to the value, unit or kind runs Answer, then UserChanged. The answerer keeps the stock
// and the joins between questions, so these are handed over when they change, while Ask passes the
// unit and row count anew each time. Restore and Choices carry the same state in from and out to a
// ResistanceChoices.
ResistancePage::ResistancePage(char separator, QWidget* parent)
    : AnswerPage(separator, AnswerTableModel::Kind::Resistance,
                 AnswerSettings{separator, 0, OutputForm::Tsv, ResistanceChoices{}.rows, JoinChoice::Series, nullptr},
                 parent) {
  ValueEdit = new TEdit(this);
  ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
  ValueEdit->setPlaceholderText(QStringLiteral("4k7, 470R, 4700"));
  ValueEdit->setAccessibleDescription(
      QStringLiteral("In the unit chosen next to it, or with a letter as on a schematic: 4k7, 470R, R47, 2M2"));
  UnitChooser = new QComboBox(this);
  UnitChooser->setObjectName(QStringLiteral("UnitChooser"));
  // Entries stand in the order of UnitNames, because an entry's index is itself the unit number
  // given to SetUnit and kept in the choices.
  for (const char* unit : UnitNames) UnitChooser->addItem(QLatin1String(unit));
  auto* valueRow = new QHBoxLayout;
  valueRow->addWidget(ValueEdit, 1);
  valueRow->addWidget(Labelled(QStringLiteral("U&nit:"), UnitChooser));
  valueRow->addWidget(UnitChooser);
  ValueMessage = MakeNote("ValueMessage");

  auto* form = new QFormLayout;
  form->addRow(Labelled(QStringLiteral("&Value:"), ValueEdit), valueRow);
  form->addRow(QString(), ValueMessage);
  QLayout* stockRow = MakeStockRow();
  form->addRow(Labelled(QStringLiteral("&Stock:"), StockChooser), stockRow);
  form->addRow(QString(), StockNote);

  KindChooser = new QComboBox(this);
  KindChooser->setObjectName(QStringLiteral("KindChooser"));
  // The join travels as item data, so the code that reads it back does not depend on the captions
  // or their order.
  KindChooser->addItem(QStringLiteral("Series: R1 + R2"), static_cast<int>(JoinChoice::Series));
  KindChooser->addItem(QStringLiteral("Parallel: R1 \u2225 R2"), static_cast<int>(JoinChoice::Parallel));
  KindChooser->addItem(QStringLiteral("Any: one part, series or parallel"), static_cast<int>(JoinChoice::Any));
  form->addRow(Labelled(QStringLiteral("&Kind:"), KindChooser), KindChooser);
  QSpinBox* rows = MakeRowsBox(ResistanceChoices{}.rows);
  form->addRow(Labelled(QStringLiteral("&Rows:"), rows), rows);
  // Made in the order Tab visits them.
  Frame(form, {"AnswerTable", "Answers", "CircuitPicture", "AnswerNotice"});

  setFocusProxy(ValueEdit);

  connect(ValueEdit, &QLineEdit::textChanged, this, [this] {
    if (restoring) return;
    Answer();
    UserChanged();
  });
  // activated comes only from the user's choice, not from setCurrentIndex, so Restore does not set
  // it off.
  connect(UnitChooser, &QComboBox::activated, this, [this] {
    Answer();
    UserChanged();
  });
  connect(KindChooser, &QComboBox::activated, this, [this] {
    answerer.UseJoins(static_cast<JoinChoice>(KindChooser->currentData().toInt()));
    Answer();
    UserChanged();
  });
}

void ResistancePage::Restore(const ResistanceChoices& choices) {
  // ValueEdit is not blocked here; its textChanged still fires, and the restoring flag stops this
  // page's handler instead.
  const QSignalBlocker unit(UnitChooser), stock(StockChooser), kind(KindChooser), count(RowsBox);
  UnitChooser->setCurrentIndex(choices.unitIndex < UnitChooser->count() ? choices.unitIndex : 0);
  // findData gives -1 for a join without an entry, which qMax turns into 0, the Series entry.
  KindChooser->setCurrentIndex(qMax(0, KindChooser->findData(static_cast<int>(choices.joins))));
  answerer.UseJoins(choices.joins);
  RowsBox->setValue(choices.rows);
  stocks->Restore(choices.stock, choices.stockFile);
  restoring = true;
  ValueEdit->SetTextWithinLimit(choices.value);
  restoring = false;
  // Asked once, after the stock, joins, rows and text are all in place.
  Answer();
}

ResistanceChoices ResistancePage::Choices() const {
  ResistanceChoices choices;
  choices.stock = StockChooser->currentData().toString();
  if (choices.stock == WorkbenchSettings::FileStock()) choices.stockFile = stocks->File();
  choices.joins = static_cast<JoinChoice>(KindChooser->currentData().toInt());
  // With no current entry the index is -1, which the cast alone would turn into 255.
  choices.unitIndex = static_cast<std::uint8_t>(qMax(0, UnitChooser->currentIndex()));
  choices.rows = RowsBox->value();
  choices.value = ValueEdit->text();
  return choices;
}

void ResistancePage::Ask() {
  const QByteArray text = ValueEdit->text().toUtf8();
  // Cleared before the early return, so an emptied box does not keep the last failure's text.
  ValueMessage->SetNote({});
  if (!stocks->Usable() || text.isEmpty()) return ShowNone();
  answerer.SetUnit(static_cast<std::uint8_t>(qMax(0, UnitChooser->currentIndex())));
  answerer.SetTop(RowsBox->value());
  // The view points into text, which must therefore outlive this call.
  const ValueAnswer& answer = answerer.Answer(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  ShowAnswer(answer);
  if (!answer.Answered()) ValueMessage->SetNote(QString::fromStdString(FailureText(answer)));
}

}  // namespace seriove
