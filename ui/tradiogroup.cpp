// SPDX-License-Identifier: GPL-3.0-or-later
#include "tradiogroup.h"

#include <algorithm>

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QRadioButton>
#include <QPainter>
#include <QShortcut>
#include <qdrawutil.h>

namespace seriove {

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), group(new QButtonGroup(this)) {
  group->setExclusive(true);
  connect(group, &QButtonGroup::idToggled, this, &TRadioGroup::ItemToggled);
  setFocusPolicy(Qt::NoFocus);
}

void TRadioGroup::setItems(const QStringList& captions) {
  for (QRadioButton* button : buttons) delete button;
  buttons.clear();
  itemIndex = -1;
  itemCaptions = captions;
  for (int i = 0; i < captions.size(); ++i) {
    auto* button = new QRadioButton(captions[i], this);
    button->setObjectName(objectName() + QStringLiteral("Item") + QString::number(i));
    button->installEventFilter(this);
    group->addButton(button, i);
    buttons.push_back(button);
  }
  UpdateTabStops();
  ArrangeButtons();
}

QRadioButton* TRadioGroup::Item(int index) const {
  if (index < 0 || index >= ItemCount()) return nullptr;
  return buttons[static_cast<std::size_t>(index)];
}

void TRadioGroup::SetItemIndex(int index) {
  if (QRadioButton* button = Item(index); button != nullptr && index != itemIndex) {
    button->setChecked(true);
  }
}

void TRadioGroup::SetAccessKey(int index, const QKeySequence& key) {
  // A shortcut rather than an '&' in the caption: the captions stay as they
  // are drawn, without the underlined letter.
  auto* shortcut = new QShortcut(key, this);
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, this, [this, index] { ChooseByKey(index); });
}

void TRadioGroup::ChooseByKey(int index) {
  QRadioButton* target = Item(index);
  if (target == nullptr) return;
  // click() raises Click only when the item was not checked already.
  if (!target->isChecked()) target->click();
  target->setFocus(Qt::ShortcutFocusReason);
}

void TRadioGroup::ItemToggled(int index, bool checked) {
  // The exclusive group unchecks the old item before it checks the new one;
  // only the check is a change of the unit.
  if (!checked) return;
  itemIndex = index;
  UpdateTabStops();
  emit Click();
}

void TRadioGroup::UpdateTabStops() {
  // Unchecked items can still take the focus from a mouse press, but Tab
  // passes them by; with nothing checked the group is no tab stop at all.
  for (int i = 0; i < ItemCount(); ++i) {
    Item(i)->setFocusPolicy(i == itemIndex ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  int step = 0;
  switch (key->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down: step = 1; break;
    case Qt::Key_Left:
    case Qt::Key_Up: step = -1; break;
    default: return QGroupBox::eventFilter(watched, event);
  }
  const auto found = std::find(buttons.begin(), buttons.end(), watched);
  if (found == buttons.end() || buttons.empty()) return QGroupBox::eventFilter(watched, event);
  const int count = ItemCount();
  const int next = (static_cast<int>(found - buttons.begin()) + step + count) % count;
  QRadioButton* target = Item(next);
  target->setFocus(Qt::TabFocusReason);
  // Reaching an unchecked item from the keyboard checks it as a click would.
  if (!target->isChecked()) target->click();
  return true;
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeButtons();
}

void TRadioGroup::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) ArrangeButtons();
}

void TRadioGroup::paintEvent(QPaintEvent*) {
  // The caption sits on the top frame line, on the group's colour, as the
  // layout of the items (which start right under the caption) expects; Qt's
  // own group boxes put it above the frame.
  // Styles offset their group frame for a caption above it, so the etched
  // frame is drawn here.
  QPainter painter(this);
  const QFontMetrics metrics(font());
  qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1, 0);
  const QString caption = title();
  if (caption.isEmpty()) return;
  const QRect captionRect(8, 0, metrics.horizontalAdvance(caption) + 2, metrics.height());
  painter.fillRect(captionRect, palette().brush(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(captionRect, Qt::AlignCenter | Qt::TextSingleLine, caption);
}

void TRadioGroup::ArrangeButtons() {
  // One column: every item as wide as the inside of the frame, the height
  // under the caption line shared equally, the remainder split above and
  // below. At the design size (185 x 105, text height 13) this puts the
  // items at 8,14 / 8,43 / 8,72, each 175 x 29.
  if (buttons.empty()) return;
  const int count = ItemCount();
  const int textHeight = QFontMetrics(font()).height();
  const int usable = height() - textHeight - 5;
  const int itemHeight = usable / count;
  const int topMargin = textHeight + 1 + (usable % count) / 2;
  const int itemWidth = width() - 10;
  for (int i = 0; i < count; ++i) {
    Item(i)->setGeometry(8, topMargin + i * itemHeight, itemWidth, itemHeight);
  }
}

}  // namespace seriove
