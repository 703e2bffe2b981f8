// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace seriove {

// A one-line edit box that selects its whole text whenever it gains the focus
// from the keyboard or from code, but not from a mouse press into it (the
// press places the caret) and not when its window is merely re-activated.
// The selection is shown only while it has the focus.
//
// It holds texts far longer than any number, up to MaxLength characters. An
// edit that would make the text longer is refused whole, never cut (a cut
// number is another number): the text stays as it was and Refused is emitted
// once, which beeps. Screen readers keep a copy of the text from what they
// are told of each change; a paste by key or a reader's own edit that is too
// long is refused before the box changes, and after any other refused edit
// readers are told the text again.
class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  // Qt lays out and shapes the whole line at every change and every paint,
  // in time that grows faster than the length; at this length a change or a
  // paint still takes well under a second.
  static constexpr int MaxLength = 1 << 20;
  // Qt's line edit keeps every character an edit inserts or removes as an
  // undo step, some 16 bytes each, for as long as the box lives: an edit of
  // a text longer than this, or this many characters edited since, makes
  // the edits so far final, so that a long paste costs its memory once.
  static constexpr int UndoableCharacters = 1 << 16;

  explicit TEdit(QWidget* parent = nullptr);

  // Where the caret is drawn, in the box's coordinates.
  [[nodiscard]] QRect CaretRect() const { return cursorRect(); }

  // Sets the text or, when it is too long, refuses it before anything
  // changes, so readers are told nothing. setText puts a too long text back
  // too, but Qt tells readers of a set text only after that, so they would
  // keep the refused one.
  bool SetTextWithinLimit(const QString& text);

 signals:
  void Refused();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TextChanged(const QString& text);
  void Rejected();
  void CountEdited(const QString& before, const QString& after);
  void ForgetUndo();

  QString acceptedText;
  qsizetype editedSinceForgotten = 0;
  bool forgetting = false;
};

}  // namespace seriove
