// SPDX-License-Identifier: GPL-3.0-or-later
#include "tform1.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <array>

#include "numbertext.h"
#include "spokendescription.h"
#include "target.h"
#include "tbutton.h"
#include "tedit.h"
#include "tradiogroup.h"
#include "ui_main.h"

namespace seriove {
namespace {

// The form is laid out for 96 pixels per inch and a window font in which "0"
// is 13 pixels high.
constexpr int DesignDpi = 96;
constexpr int DesignTextHeight = 13;
constexpr int WindowFontPixels = 11;
constexpr int LabelRFontPixels = 13;
constexpr QPoint OuterTopLeft{192, 107};
constexpr QSize OuterSize{546, 204};

// value * numerator / denominator rounded half away from zero, as the stored
// layouts of this kind of form have always been scaled.
[[nodiscard]] int MulDiv(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : -((-product + half) / denominator));
}

[[nodiscard]] QFont SansSerifAt(const QFont& stored, int pixels) {
  // "MS Sans Serif" is a Windows bitmap face; fontconfig picks the nearest
  // sans-serif face when it is missing, and the style hint keeps it from
  // falling back to a serif or monospace default.
  QFont font = stored;
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

TForm1::TForm1(char separator, QWidget* parent) : QWidget(parent), decimalSeparator(separator) {
  Ui::TForm1 form;
  form.setupUi(this);
  EditR = form.EditR;
  BtnR1R2 = form.BtnR1R2;
  LabelR1 = form.LabelR1;
  LabelR2 = form.LabelR2;
  LabelChyba = form.LabelChyba;
  LabelR = form.LabelR;
  RGMeritko = form.RGMeritko;
  scrollBox = form.ScrollBox;
  client = form.Client;

  // The area right and below the controls shows the window's silver too.
  scrollBox->viewport()->setBackgroundRole(QPalette::Window);
  scrollBox->viewport()->setAutoFillBackground(true);
  // Tab visits the edit box, the button, then whichever unit is checked.
  QWidget* previous = BtnR1R2;
  for (int i = 0; i < RGMeritko->ItemCount(); ++i) {
    QWidget::setTabOrder(previous, RGMeritko->Item(i));
    previous = RGMeritko->Item(i);
  }
  // Without a mouse, Tab reaches no unit until one is checked; these keys
  // check one from anywhere in the window, and leave the captions unmarked.
  const std::array<Qt::Key, 3> unitKeys = {Qt::Key_O, Qt::Key_K, Qt::Key_M};
  for (int i = 0; i < RGMeritko->ItemCount() && i < static_cast<int>(unitKeys.size()); ++i) {
    RGMeritko->SetAccessKey(i, QKeySequence(Qt::ALT | unitKeys[static_cast<std::size_t>(i)]));
  }
  RGMeritko->setAccessibleDescription(QStringLiteral("Alt+O: Ohm, Alt+K: kOhm, Alt+M: MOhm"));
  // A value can be selected with the mouse and copied. A selectable label
  // lays its text out as a text document, which costs start-up time and
  // memory, so it becomes selectable at the first press on it; the I-beam
  // shows it can be selected before that.
  for (QLabel* label : {LabelR1, LabelR2, LabelChyba}) {
    label->setCursor(Qt::IBeamCursor);
    label->installEventFilter(this);
  }
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    focusWatch = connect(application, &QApplication::focusChanged, this, &TForm1::FocusChanged);
  }

  move(OuterTopLeft);
  ApplyFontsAndScaling();
  for (QLabel* label : {LabelR1, LabelR2, LabelChyba, LabelR}) label->adjustSize();
  UpdateScrollExtent();
  // The first activation gives the edit box the focus with its text selected,
  // so the first key typed replaces the "0".
  EditR->selectAll();
}

TForm1::~TForm1() {
  // QWidget's destructor moves the focus while it deletes the controls, after
  // this object's own members are gone.
  disconnect(focusWatch);
}

void TForm1::ApplyFontsAndScaling() {
  const int dpi = logicalDpiY();
  setFont(SansSerifAt(font(), MulDiv(WindowFontPixels, dpi, DesignDpi)));
  // The height a line of text such as "0" takes: ascent plus descent, the
  // internal leading included.
  textHeight = QFontMetrics(font()).height();
  LabelR->setFont(SansSerifAt(LabelR->font(), MulDiv(LabelRFontPixels, textHeight, DesignTextHeight)));

  // The edit box's height follows its font: the text plus its frame, which
  // is 21 for the design's 13.
  const int editHeight = textHeight + 8;
  const std::array<QWidget*, 7> controls = {LabelR1, LabelR2, LabelChyba, LabelR,
                                            EditR, BtnR1R2, RGMeritko};
  for (QWidget* control : controls) {
    const QRect stored = control->geometry();
    const auto scale = [this](int v) { return MulDiv(v, textHeight, DesignTextHeight); };
    control->setGeometry(scale(stored.x()), scale(stored.y()), scale(stored.width()),
                         control == EditR ? editHeight : scale(stored.height()));
  }
}

void TForm1::FormCreate() {
  ScaleIndex = 0;
  Tables.BuildTables();
}

void TForm1::RGMeritkoClick() {
  const int index = RGMeritko->ItemIndex();
  if (index >= 0 && index <= 2) ScaleIndex = static_cast<std::uint8_t>(index);
}

void TForm1::BtnR1R2Click() {
  const QByteArray text = EditR->text().toUtf8();
  TargetR = NarrowToSingle(
      ParseNumberText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                      decimalSeparator));
  TargetR = ApplyScale(TargetR, ScaleIndex);
  const std::array<std::string, 3> captions =
      ResultCaptions(Tables.FindPair(TargetR), decimalSeparator);
  SetCaption(LabelR1, QString::fromStdString(captions[0]));
  SetCaption(LabelR2, QString::fromStdString(captions[1]));
  SetCaption(LabelChyba, QString::fromStdString(captions[2]));
}

QString TForm1::ResultsText() const {
  return LabelR1->text() + QStringLiteral("; ") + LabelR2->text() + QStringLiteral("; ") +
         LabelChyba->text();
}

// The results appear in labels that never have the focus, so a screen reader
// says nothing of them, and Qt 6.4 has no call to make it speak. Readers do
// speak a change of the focused control's description at once, so the
// results become that description. The reader speaks a description only
// when it differs from the last one it heard from that control: the
// description is emptied first, so a repeated result is spoken again.
void TForm1::AnnounceResults() {
  QWidget* control = focusWidget();
  if (control != nullptr && QApplication::focusWidget() == control) {
    Announce(control);
    return;
  }
  // After an error box the focus comes back only once the window system has
  // re-activated the window; a reader ignores a change on any other control.
  announcementPending = true;
}

void TForm1::Announce(QWidget* control) {
  announcementPending = false;
  if (describedControl != control) {
    RestoreDescription();
    describedControl = control;
    ownDescription = control->accessibleDescription();
  }
  SetSpokenDescription(control, QString());
  SetSpokenDescription(control, ResultsText());
}

void TForm1::RestoreDescription() {
  if (describedControl) SetSpokenDescription(describedControl, ownDescription);
  describedControl = nullptr;
}

void TForm1::FocusChanged(QWidget* old, QWidget* now) {
  // Results that stay in a description would be read out again, stale, the
  // next time the control gets the focus.
  if (old != nullptr && old == describedControl) RestoreDescription();
  if (announcementPending && now != nullptr && now->window() == this) Announce(now);
}

void TForm1::SetCaption(QLabel* label, const QString& caption) {
  // A label takes the size of its one-line text and keeps its top-left corner.
  label->setText(caption);
  label->adjustSize();
  UpdateScrollExtent();
}

void TForm1::UpdateScrollExtent() {
  // The scroll range is the extent of the controls, so scroll bars appear
  // exactly when the window is smaller than that.
  QRect extent;
  for (const QWidget* child : client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    extent |= child->geometry();
  }
  client->resize(extent.right() + 1, extent.bottom() + 1);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
      if (auto* label = qobject_cast<QLabel*>(watched);
          label != nullptr && !(label->textInteractionFlags() & Qt::TextSelectableByMouse)) {
        // The press itself then starts the selection. The labels still never
        // take the focus.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setFocusPolicy(Qt::NoFocus);
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

bool TForm1::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
      FitOuterSize();
      break;
    default:
      break;
  }
  return handled;
}

void TForm1::FitOuterSize() {
  // 546 x 204 is the outer size, frame and title bar included. The frame is
  // known only once the window manager has framed the window, so the client
  // size is corrected once, then; a window system that reports no frame
  // keeps the client at the full size.
  if (outerSizeFitted || !isVisible()) return;
  const QRect frame = frameGeometry();
  const QRect inner = geometry();
  if (frame.size() == inner.size()) return;
  outerSizeFitted = true;
  resize(OuterSize - (frame.size() - inner.size()));
  move(OuterTopLeft);
}

}  // namespace seriove
