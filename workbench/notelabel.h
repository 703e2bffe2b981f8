// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace seriove {

// A note of one or more lines that never widens its window: it is wrapped
// to the label's width, a word too wide for it broken anywhere (a value's
// message quotes the typed text, a stock file's lines its name), and only a
// line of hundreds of characters is shortened in its middle. Screen readers
// get the note as the label's name, each line cut to what can be listened to.
class NoteLabel : public QLabel {
  Q_OBJECT

 public:
  explicit NoteLabel(QWidget* parent = nullptr);

  void SetNote(const QString& note);
  [[nodiscard]] const QString& Note() const { return note; }
  // The note as readers get it.
  [[nodiscard]] QString Spoken() const { return accessibleName(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();

  QString note;
};

}  // namespace seriove
