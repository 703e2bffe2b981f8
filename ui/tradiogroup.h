// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QKeySequence;
class QRadioButton;

namespace seriove {

// A captioned group of mutually exclusive item buttons with an item index
// (-1 while none is checked) and one Click notice per change of the checked
// item, however the change came about. A click on the checked item or on the
// frame raises nothing. Only the checked item is a tab stop; arrow keys move
// among the items with wrap-around and check the one they reach. An access
// key, active anywhere in the window, checks its item and moves the focus
// there, as a click would; it is not shown in the caption.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
  Q_PROPERTY(QStringList items READ items WRITE setItems)

 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  [[nodiscard]] QStringList items() const { return itemCaptions; }
  // Replaces the item buttons; no item is checked afterwards.
  void setItems(const QStringList& captions);

  [[nodiscard]] int ItemIndex() const { return itemIndex; }
  // Checks the item (and so raises Click) when it differs from the current one.
  void SetItemIndex(int index);

  // Binds `key` to the item at `index` for as long as the group lives.
  void SetAccessKey(int index, const QKeySequence& key);

  [[nodiscard]] QRadioButton* Item(int index) const;
  [[nodiscard]] int ItemCount() const { return static_cast<int>(buttons.size()); }

 signals:
  void Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void ItemToggled(int index, bool checked);
  void ChooseByKey(int index);
  void UpdateTabStops();
  void ArrangeButtons();

  QStringList itemCaptions;
  std::vector<QRadioButton*> buttons;
  QButtonGroup* group = nullptr;
  int itemIndex = -1;
};

}  // namespace seriove
