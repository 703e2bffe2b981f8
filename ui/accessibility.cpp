// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "tedit.h"
#include "tnotice.h"

namespace seriove {
namespace {

// The pieces a reader asks for, as boundaries in a text.
struct Segment {
  // A start of -1 means that there is no such segment. That differs from an empty one, such as {3,
  // 3} at the end of a text of three characters.
  int start = -1;
  int end = -1;
};

// The segment that holds `offset`: from the last boundary at or before it to
// the first one after it. Qt 6.4's own answer (QAccessibleTextInterface's
// default) loops for good at the end of the text, where QTextBoundaryFinder
// has no next boundary; every loop here ends at the text's ends.
Segment SegmentAt(const QString& text, int offset, QAccessible::TextBoundaryType type) {
  const int length = static_cast<int>(text.size());
  // An offset equal to the length is valid: it is where the caret stands after the last character.
  if (offset < 0 || offset > length) return {};
  switch (type) {
    case QAccessible::CharBoundary:
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
      // No character follows the end, so the answer is an empty segment there and the finder is
      // never asked.
      if (offset == length) return {length, length};
      const QTextBoundaryFinder::BoundaryType finderType =
          type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
          : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                              : QTextBoundaryFinder::Sentence;
      QTextBoundaryFinder finder(finderType, text);
      finder.setPosition(offset);
      int start = offset;
      // In "10 kOhm" the word boundaries are 0, 2, 3 and 7. Offset 4 is not one of them, so the
      // start goes back to 3; offset 3 is one and stays.
      if (!finder.isAtBoundary()) {
        const qsizetype previous = finder.toPreviousBoundary();
        start = previous < 0 ? 0 : static_cast<int>(previous);
      }
      // The search for the start may have moved the finder, so it is put back before looking
      // forward. For offset 4 in "10 kOhm" the next boundary is 7, which gives {3, 7}.
      finder.setPosition(offset);
      const qsizetype next = finder.toNextBoundary();
      // The finder answers -1 when it has no further boundary; the segment then runs to the end of
      // the text.
      const int end = next < 0 || next > length ? length : static_cast<int>(next);
      return {start, std::max(end, start)};
    }
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::NoBoundary:
      // One line: the whole text.
      return {0, length};
  }
  // Reached only by a value outside the cases above; the caller gets no segment.
  return {};
}

// The edit box, as Qt's own line edit interface presents it (role, name from
// its buddy label, states, editable text), with text queries answered above.
class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
 public:
  explicit EditAccessible(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  // The result travels as a bare pointer that the caller turns back into the interface it asked
  // for. Each base class sits at its own address in this object, so the cast to the right base
  // must happen here; returning plain this would hand out the wrong address.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    // Read from the box on each call, so a reader gets the current text and nothing has to be kept
    // in step.
    if (t == QAccessible::Value) return Edit()->text();
    QString text = QAccessibleWidget::text(t);
    // A box without a name of its own is announced by its placeholder, so it is not left nameless.
    if (t == QAccessible::Name && text.isEmpty()) text = Edit()->placeholderText();
    return text;
  }

  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, text);
      return;
    }
    // Takes the same way as the editing methods below, so a reader cannot set a text the length
    // rule refuses.
    Edit()->SetTextWithinLimit(text);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (Edit()->isReadOnly()) {
      state.readOnly = true;
    } else {
      state.editable = true;
    }
    state.selectableText = true;
    return state;
  }

  // ---- text
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, numbered 0. For any other number, or with nothing
    // selected, both offsets stay 0.
    if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
    *startOffset = Edit()->selectionStart();
    *endOffset = Edit()->selectionEnd();
  }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  // With room for one selection only, adding one replaces the one there is.
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Edit()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    // Readers give start and end, the box wants start and length: 2 and 5 select three characters
    // from 2.
    if (selectionIndex == 0) Edit()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }

  QString text(int startOffset, int endOffset) const override {
    // Needed because mid() takes a negative length to mean the rest of the text, so a reversed
    // range would return far too much.
    if (startOffset > endOffset) return {};
    return Edit()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Edit()->text().size()); }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                       int* endOffset) const override {
    const QString text = Edit()->text();
    const Segment at = SegmentAt(text, Resolve(offset), type);
    return Answer(text, at, startOffset, endOffset);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                           int* endOffset) const override {
    const QString text = Edit()->text();
    // For the word before offset 4 in "10 kOhm", the segment there is {3, 7}. Looking up offset 2
    // then gives {2, 3}, the space, since the gaps between words count as segments too. At the
    // start of the text there is none.
    const Segment at = SegmentAt(text, Resolve(offset), type);
    // The segment that ends where the one at the offset starts.
    const Segment before = at.start > 0 ? SegmentAt(text, at.start - 1, type) : Segment{};
    return Answer(text, before, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                          int* endOffset) const override {
    const QString text = Edit()->text();
    // The mirror image: offset 0 in "10 kOhm" gives {0, 2}, and looking up offset 2 gives the
    // space. When the segment reaches the end of the text there is none after it, and both offsets
    // become -1.
    const Segment at = SegmentAt(text, Resolve(offset), type);
    // The segment that starts where the one at the offset ends.
    const Segment after = at.end >= 0 && at.end < text.size() ? SegmentAt(text, at.end, type) : Segment{};
    return Answer(text, after, startOffset, endOffset);
  }

  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    // One run without attributes.
    *startOffset = 0;
    *endOffset = characterCount();
    static_cast<void>(offset);
    return {};
  }

  QRect characterRect(int offset) const override {
    // Measured from the caret, which the box knows where it draws: the
    // advance of the text between the caret and the offset.
    const QString text = Edit()->text();
    // The end of the text has no character to measure, so here, unlike in SegmentAt, the length
    // itself is out of range.
    if (offset < 0 || offset >= text.size()) return {};
    const QFontMetrics metrics(Edit()->font());
    const int caret = Edit()->cursorPosition();
    const QRect caretRect = Edit()->CaretRect();
    const int caretX = caretRect.center().x();
    // With "4700", the caret at 4 and offset 1, the left edge is the caret's x less the width of
    // "700". Starting from the caret keeps the result right when a long text is scrolled within
    // the box.
    const int x = offset >= caret
                      ? caretX + metrics.horizontalAdvance(text.mid(caret, offset - caret))
                      : caretX - metrics.horizontalAdvance(text.mid(offset, caret - offset));
    const QRect local(x, caretRect.top(), metrics.horizontalAdvance(text.at(offset)), caretRect.height());
    // Readers work in screen coordinates; offsetAtPoint makes the opposite conversion.
    return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    // Moving the caret makes the box scroll to it. The start comes second, so it is in view even
    // if the whole range does not fit, and the caret stays there.
    Edit()->setCursorPosition(endIndex);
    Edit()->setCursorPosition(startIndex);
  }

  // ---- editable text: every change goes through SetTextWithinLimit, so
  // the box's length rule applies to it and a refused text is never heard
  // of.
  void deleteText(int startOffset, int endOffset) override {
    QString text = Edit()->text();
    // A range that does not lie within the text is ignored, not clipped, so a reader with outdated
    // offsets deletes nothing.
    if (startOffset < 0 || startOffset > endOffset || endOffset > text.size()) return;
    text.remove(startOffset, endOffset - startOffset);
    // The caret moves only if the box took the text; after a refusal both stay as they were.
    if (Edit()->SetTextWithinLimit(text)) Edit()->setCursorPosition(startOffset);
  }
  void insertText(int offset, const QString& inserted) override {
    QString text = Edit()->text();
    if (offset < 0 || offset > text.size()) return;
    text.insert(offset, inserted);
    // The caret lands behind the new text: "k" inserted at 1 in "47" gives "4k7" with the caret at
    // 2.
    if (Edit()->SetTextWithinLimit(text)) Edit()->setCursorPosition(static_cast<int>(offset + inserted.size()));
  }
  void replaceText(int startOffset, int endOffset, const QString& replacement) override {
    QString text = Edit()->text();
    if (startOffset < 0 || startOffset > endOffset || endOffset > text.size()) return;
    // Done in one step so that the length rule judges only the final text. Deleting and then
    // inserting could lose the old text and have the new one refused.
    text.replace(startOffset, endOffset - startOffset, replacement);
    if (Edit()->SetTextWithinLimit(text)) {
      Edit()->setCursorPosition(static_cast<int>(startOffset + replacement.size()));
    }
  }

 private:
  // The cast holds because the constructor accepts nothing but a TEdit.
  [[nodiscard]] TEdit* Edit() const { return static_cast<TEdit*>(widget()); }

  // -2 stands for the caret.
  [[nodiscard]] int Resolve(int offset) const { return offset == -2 ? Edit()->cursorPosition() : offset; }

  // Both offsets are written in every case, so a caller never reads unset values; a missing
  // segment gives -1, -1 and an empty text.
  static QString Answer(const QString& text, const Segment& segment, int* startOffset, int* endOffset) {
    *startOffset = segment.start;
    *endOffset = segment.end;
    if (segment.start < 0) return {};
    return text.mid(segment.start, segment.end - segment.start);
  }
};

// A notice: a notification whose name is its text.
class NoticeAccessible : public QAccessibleWidget {
 public:
  explicit NoticeAccessible(TNotice* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<const TNotice*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

// Qt calls this with an object's class name, then with those of its base classes until a factory
// answers. Null therefore means "not ours" and leaves other widgets to Qt. The names must carry
// the namespace, as the meta-object does. Qt takes over the interface returned.
QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
  if (className == QLatin1String("seriove::TEdit")) {
    if (auto* edit = qobject_cast<TEdit*>(object)) return new EditAccessible(edit);
  }
  if (className == QLatin1String("seriove::TNotice")) {
    if (auto* notice = qobject_cast<TNotice*>(object)) return new NoticeAccessible(notice);
  }
  return nullptr;
}

}  // namespace

void TellReadersTheText(QObject* box, const QString& heard, const QString& real) {
  // Without a reader listening the comparison would be wasted, and equal texts are no change to
  // report.
  if (!QAccessible::isActive() || heard == real) return;
  const qsizetype shorter = std::min(heard.size(), real.size());
  qsizetype start = 0;
  while (start < shorter && heard[start] == real[start]) ++start;
  // Only what differs is reported, between the common beginning and the common end. From "4700" to
  // "4k700" one character matches in front and three behind, so "k" is inserted at 1 and nothing
  // removed. The limit of shorter - start keeps the two parts from overlapping: "11" to "111"
  // reports one "1" inserted at 2.
  qsizetype end = 0;
  while (end < shorter - start && heard[heard.size() - 1 - end] == real[real.size() - 1 - end]) ++end;
  // A surrogate pair is told whole: half of one is no character.
  if (start > 0 && heard[start - 1].isHighSurrogate()) --start;
  // Looking at the heard text alone is enough, as both texts are equal in the parts kept.
  if (end > 0 && heard[heard.size() - end].isLowSurrogate()) --end;
  QAccessibleTextUpdateEvent event(box, static_cast<int>(start), heard.mid(start, heard.size() - start - end),
                                   real.mid(start, real.size() - start - end));
  QAccessible::updateAccessibility(&event);
}

void InstallAccessibleInterfaces() {
  // A static's initialiser runs once, so calling this function again does nothing.
  static const bool installed = [] {
    QAccessible::installFactory(&MakeInterface);
    return true;
  }();
  static_cast<void>(installed);
}

}  // namespace seriove
