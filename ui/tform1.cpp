// SPDX-License-Identifier: GPL-3.0-or-later
#include "tform1.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <array>

#include "accessibility.h"
#include "numbertext.h"
#include "target.h"
#include "tbutton.h"
#include "tedit.h"
#include "tnotice.h"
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

// The unit group sits on the window's silver and is drawn by the style with
// whichever roles it likes (captions in WindowText, Text or ButtonText, the
// radio marks on Base with Text or Highlight), so it gets a whole light
// palette of its own: every text and mark in it is dark on light whatever
// the desktop's theme.
[[nodiscard]] QPalette SilverGroupPalette() {
  QPalette palette{QColor(192, 192, 192)};
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(group, QPalette::HighlightedText, Qt::white);
    palette.setColor(group, QPalette::WindowText, Qt::black);
    palette.setColor(group, QPalette::Text, Qt::black);
    palette.setColor(group, QPalette::ButtonText, Qt::black);
    palette.setColor(group, QPalette::Base, Qt::white);
  }
  palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(128, 128, 128));
  palette.setColor(QPalette::Disabled, QPalette::HighlightedText, Qt::white);
  return palette;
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

const QString TForm1::UnitKeysHint = QStringLiteral("Unit: Alt+O Ohm, Alt+K kOhm, Alt+M MOhm");

TForm1::TForm1(char separator, QWidget* parent) : QWidget(parent), decimalSeparator(separator) {
  // Before any control exists: interfaces are made once per object.
  InstallAccessibleInterfaces();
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
  RGMeritko->setAccessibleDescription(UnitKeysHint);
  RGMeritko->setPalette(SilverGroupPalette());
  // The edit box has the focus when the window opens, so a screen reader
  // speaks its description first: how to choose the unit, which Tab does
  // not reach until one is checked.
  EditR->setAccessibleDescription(UnitKeysHint);

  connect(EditR, &TEdit::Refused, this, &TForm1::ShowRefusedNote);
  // Ctrl+C copies the results unless the edit box has a selection to copy:
  // keyPressEvent serves the button and the units, whose unused keys come up
  // to the window, and the filter the edit box, which takes Ctrl+C itself.
  EditR->installEventFilter(this);
  // A value can be selected with the mouse and copied. A selectable label
  // lays its text out as a text document, which costs start-up time and
  // memory, so it becomes selectable at the first press on it; the I-beam
  // shows it can be selected before that.
  for (QLabel* label : {LabelR1, LabelR2, LabelChyba}) {
    label->setCursor(Qt::IBeamCursor);
    label->installEventFilter(this);
  }

  move(OuterTopLeft);
  ApplyFontsAndScaling();
  for (QLabel* label : {LabelR1, LabelR2, LabelChyba, LabelR}) label->adjustSize();
  UpdateScrollExtent();
  // The first activation gives the edit box the focus with its text selected,
  // so the first key typed replaces the "0".
  EditR->selectAll();
}

TForm1::~TForm1() = default;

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
  // A press that fails leaves the previous results in the labels; readers
  // must not hear them again as if they answered the new text.
  if (ResultsNotice != nullptr) ResultsNotice->Withdraw();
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
  // The labels never take the focus, so a reader would not speak them.
  if (ResultsNotice == nullptr) {
    // A child of the form, not of the scrolled client, so it never counts in
    // the client's extent; of no size, so it is only heard. Made at the first
    // result, as nothing needs it before.
    ResultsNotice = new TNotice(this);
    ResultsNotice->setObjectName(QStringLiteral("ResultsNotice"));
    ResultsNotice->resize(0, 0);
  }
  ResultsNotice->Announce(ResultsText());
}

QString TForm1::ResultsText() const {
  return LabelR1->text() + QStringLiteral("; ") + LabelR2->text() + QStringLiteral("; ") +
         LabelChyba->text();
}

QString TForm1::ResultLines() const {
  return LabelR1->text() + QLatin1Char('\n') + LabelR2->text() + QLatin1Char('\n') + LabelChyba->text();
}

void TForm1::CopyResults() const { QGuiApplication::clipboard()->setText(ResultLines()); }

void TForm1::ShowResultMenu(QLabel* label, const QPoint& at) {
  // Qt gives a label a menu only for links. Without a keyboard this is the
  // way to copy: what is selected of the label, or its whole line, as a
  // right click selects nothing; or all three as Ctrl+C copies them.
  const QString line = label->hasSelectedText() ? label->selectedText() : label->text();
  auto* menu = new QMenu(label);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction(QStringLiteral("&Copy"), menu, [line] { QGuiApplication::clipboard()->setText(line); });
  menu->addAction(QStringLiteral("Copy &results"), this, &TForm1::CopyResults);
  menu->popup(at);
}

void TForm1::ShowRefusedNote() {
  if (RefusedNote == nullptr) {
    RefusedNote = new TNotice(this);
    RefusedNote->setObjectName(QStringLiteral("RefusedNote"));
    RefusedNote->setFrameStyle(QFrame::Box | QFrame::Plain);
    RefusedNote->setMargin(2);
    RefusedNote->setAutoFillBackground(true);
    RefusedNote->setBackgroundRole(QPalette::ToolTipBase);
    RefusedNote->setForegroundRole(QPalette::ToolTipText);
  }
  // Under the edit box, from the left edge of its caption: the column below
  // is empty down to the button.
  const QPoint below = EditR->mapTo(this, QPoint(0, EditR->height() + 4));
  RefusedNote->move(LabelR->mapTo(this, QPoint(0, 0)).x(), below.y());
  RefusedNote->Announce(QStringLiteral("Too long: at most\n%1 characters").arg(TEdit::MaxLength),
                        RefusedNoteMs);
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
    case QEvent::KeyPress:
      if (watched == EditR && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) &&
          !EditR->hasSelectedText()) {
        CopyResults();
        return true;
      }
      break;
    case QEvent::ContextMenu:
      if (auto* label = qobject_cast<QLabel*>(watched)) {
        ShowResultMenu(label, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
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

void TForm1::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopyResults();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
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
