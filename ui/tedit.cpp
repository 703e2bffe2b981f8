// SPDX-License-Identifier: GPL-3.0-or-later
#include "tedit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QTimer>
#include <QValidator>
#include <algorithm>
#include <limits>

#include "accessibility.h"

namespace seriove {
namespace {

// Refuses, as one whole edit, whatever would make the text too long. Qt's
// own length cap would keep the first part of a pasted text instead.
class LengthValidator : public QValidator {
 public:
  LengthValidator(int maxLength, QObject* parent) : QValidator(parent), maxLength(maxLength) {}

  State validate(QString& input, int&) const override {
    return input.size() <= maxLength ? Acceptable : Invalid;
  }

 private:
  int maxLength;
};

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // The length is watched by the validator and by TextChanged; Qt's own cap
  // (32767 by default) would cut a pasted text.
  setMaxLength(std::numeric_limits<int>::max());
  setValidator(new LengthValidator(MaxLength, this));
  // Every edit passes the validator, setText included, so this is told once
  // per refused edit however it came.
  connect(this, &QLineEdit::inputRejected, this, &TEdit::Rejected);
  connect(this, &QLineEdit::textChanged, this, &TEdit::TextChanged);
  connect(this, &TEdit::Refused, this, [] { QApplication::beep(); });
  // The selection shows only while the box has the focus. Qt keeps the
  // selection of a box whose window is inactive and draws it in the
  // inactive colours; those colours are made the plain text colours.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Inactive, QPalette::Base));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Inactive, QPalette::Text));
  setPalette(colours);
}

bool TEdit::SetTextWithinLimit(const QString& text) {
  if (text.size() > MaxLength) {
    emit Refused();
    return false;
  }
  setText(text);
  return true;
}

void TEdit::TextChanged(const QString& text) {
  // Typing, pasting and dropping pass the validator, which undoes a refused
  // edit before anything is drawn. setText from code is checked too but
  // keeps the text, so a text that came that way is put back here, before
  // the next paint would lay it out.
  if (text.size() <= MaxLength) {
    CountEdited(acceptedText, text);
    acceptedText = text;
    return;
  }
  setText(acceptedText);
}

void TEdit::CountEdited(const QString& before, const QString& after) {
  // setText leaves no undo steps: nothing is kept from it.
  if (!isUndoAvailable()) {
    editedSinceForgotten = 0;
    return;
  }
  // The characters between the common start and the common end were
  // removed and inserted. A long text replaced counts whole: a paste over a
  // selection of the same characters keeps them all though it looks alike.
  const qsizetype longer = std::max(before.size(), after.size());
  qsizetype start = 0;
  while (start < before.size() && start < after.size() && before[start] == after[start]) ++start;
  qsizetype end = 0;
  while (end < before.size() - start && end < after.size() - start &&
         before[before.size() - 1 - end] == after[after.size() - 1 - end])
    ++end;
  editedSinceForgotten += (before.size() - start - end) + (after.size() - start - end);
  if (longer < UndoableCharacters && editedSinceForgotten < UndoableCharacters) return;
  editedSinceForgotten = 0;
  // After the edit is done: Qt is still inside it here.
  if (!forgetting) {
    forgetting = true;
    QTimer::singleShot(0, this, &TEdit::ForgetUndo);
  }
}

void TEdit::ForgetUndo() {
  forgetting = false;
  if (!isUndoAvailable()) return;
  // setText clears the undo steps; the same text changes nothing else that
  // is seen, once the caret and the selection are put back.
  const int cursor = cursorPosition();
  const int start = selectionStart();
  const auto length = static_cast<int>(selectedText().size());
  setText(text());
  if (length == 0) setCursorPosition(cursor);
  else if (cursor == start) setSelection(start + length, -length);
  else setSelection(start, length);
}

void TEdit::Rejected() {
  // An edit made in the box is on its undo stack (setText clears the stack):
  // Qt has told readers of it as it made it, and takes it back right after
  // this without telling them. The text is still the refused one here.
  if (isUndoAvailable()) TellReadersTheText(this, text(), acceptedText);
  emit Refused();
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  // Qt's line edit deletes the selection and inserts what is pasted, telling
  // readers of both ("Selection deleted"), before the validator can refuse
  // the result. A paste by key that is too long is refused here, before
  // anything changes, from the clipboard Qt would paste: the X selection
  // for Ctrl+Shift+Insert.
  if (!isReadOnly() && event->matches(QKeySequence::Paste)) {
    const bool selection =
        event->key() == Qt::Key_Insert && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    const qsizetype pasted =
        QGuiApplication::clipboard()->text(selection ? QClipboard::Selection : QClipboard::Clipboard).size();
    if (text().size() - selectedText().size() + pasted > MaxLength) {
      event->accept();
      emit Refused();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
      // Qt selects all on Tab only when nothing is selected; here it is always
      // the whole text, so the first key typed replaces it.
      selectAll();
      break;
    default:
      break;
  }
}

}  // namespace seriove
