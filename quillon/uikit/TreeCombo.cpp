/*
 * Combines a field, a button and a tree in a popup, and turns their calls into combo-box codes
 * sent through Notify. DropDown saves the selected path and marks the list as open. TakeSelection
 * and CancelSelection set a close reason and hide the popup, whose Hide event reaches OnListClosed
 * through the event filter. That method also handles a popup closed from outside, where the reason
 * is still kOpen, and restores the saved path or takes the selection depending on where the
 * pointer is. The reason must therefore be set before the popup is hidden.
 */
#include "quillon/uikit/TreeCombo.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/uikit/ComboEdit.h"
#include "quillon/uikit/TreeDropList.h"

// The two sides are tested separately, so the list can flip up and align right at once. A list
// that ends exactly at the screen's edge still counts as fitting.
QRect PlaceDropDown(const QRect& combo, QSize dropped, QSize screen) {
  QRect place(combo.left(), combo.top() + combo.height(), dropped.width(), dropped.height());
  if (place.top() + place.height() > screen.height()) place.moveTop(combo.top() - dropped.height());
  if (place.left() + place.width() > screen.width()) place.moveLeft(combo.left() + combo.width() - dropped.width());
  return place;
}

// The drop button: an arrow face, up or pressed, 15 × 17 pixels.
class CTreeCombo::DropButton : public QPushButton {
 public:
  static constexpr int kWidth = 15;
  static constexpr int kHeight = 17;

  // Reached with Tab only, so a mouse click on it does not take the focus.
  explicit DropButton(QWidget* parent) : QPushButton(parent) { setFocusPolicy(Qt::TabFocus); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const bool down = isDown();
    qDrawShadePanel(&painter, rect(), palette(), down, 1, &palette().brush(QPalette::Button));
    // The arrow moves one pixel right and down while the button is pressed.
    const QPoint centre = rect().center() + (down ? QPoint(1, 1) : QPoint());
    const QPoint arrow[3] = {centre + QPoint(-3, -1), centre + QPoint(3, -1), centre + QPoint(0, 2)};
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow, 3);
  }
};

// Members are initialised in the order of their declaration, and list_ needs popup_ to exist
// already.
CTreeCombo::CTreeCombo(QWidget* parent)
    : QWidget(parent),
      popup_(new QWidget(this, Qt::Popup)),
      list_(new CTreeDropList(this, popup_)),
      edit_(new CComboEdit(this, this)),
      button_(new DropButton(this)) {
  auto* frameLayout = new QVBoxLayout(popup_);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  frameLayout->addWidget(list_);
  popup_->installEventFilter(this);
  platform::SetControlIds({{button_, kDropButtonId}, {edit_, kEditId}});
  setFocusPolicy(Qt::StrongFocus);
  connect(button_, &QPushButton::clicked, this, &CTreeCombo::OnDropButton);
  resize(120, DropButton::kHeight + 4);
}

// popup_ is a child and is destroyed only after this body, by the base class. The filter comes off
// first so that none of its late events reach a combo being torn down.
CTreeCombo::~CTreeCombo() { popup_->removeEventFilter(this); }

// When the id is not found, the combo stays unchanged. Otherwise the placeholder is deleted last,
// since its size, parent, layout slot and stacking position are read from it before.
bool CTreeCombo::CreateFromDlgItem(int id, QWidget* dialog) {
  QWidget* placeholder = platform::FindControl(dialog, id);
  if (!placeholder) return false;
  // The list becomes as wide as the replaced control; its height keeps the default.
  droppedWidth_ = placeholder->width();
  QWidget* parent = placeholder->parentWidget();
  setParent(parent);
  setGeometry(placeholder->geometry());
  platform::SetControlId(this, id);
  if (parent && parent->layout()) parent->layout()->replaceWidget(placeholder, this);
  stackUnder(placeholder);
  show();
  delete placeholder;
  return true;
}

void CTreeCombo::resizeEvent(QResizeEvent*) {
  const int buttonWidth = DropButton::kWidth;
  button_->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
  edit_->setGeometry(0, 0, width() - buttonWidth, height());
}

void CTreeCombo::focusInEvent(QFocusEvent*) {
  if (!button_->hasFocus()) edit_->setFocus();
}

QTreeWidgetItem* CTreeCombo::AddString(const QString& path) { return list_->AddPath(path); }

QString CTreeCombo::GetSelectedText() const { return list_->GetSelectedPath(); }

QString CTreeCombo::GetEditText() const { return edit_->text(); }

QTreeWidgetItem* CTreeCombo::SelectString(const QString& path) {
  QTreeWidgetItem* item = list_->FindPath(path);
  {
    // The list reports a change of its current item by itself; blocked here, the dialog hears
    // CBN_SELCHANGE once, from the Notify below.
    const QSignalBlocker quiet(list_);
    list_->setCurrentItem(item);
    if (!item) list_->clearSelection();
  }
  edit_->setText(item ? item->text(0) : QString());
  Notify(CBN_SELCHANGE);
  return item;
}

void CTreeCombo::OnDropButton() {
  if (dropped_) {
    // The list closed as this click began; it only stays closed.
    dropped_ = false;
    edit_->update();
    return;
  }
  DropDown();
}

void CTreeCombo::DropDown() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect place = PlaceDropDown(QRect(mapToGlobal(QPoint(0, 0)), size()),
                                    QSize(droppedWidth_, droppedHeight_), screen->geometry().size());
  // Set before the popup appears, because OnListClosed takes kOpen to mean that neither
  // TakeSelection nor CancelSelection has run.
  list_->SetCloseReason(CTreeDropList::kOpen);
  popup_->setGeometry(place);
  popup_->show();
  list_->show();
  list_->setFocus();
  // Kept as a path and looked up again on restoring, so no item pointer is held while the list is
  // open.
  savedPath_ = list_->GetSelectedPath();
  dropped_ = true;
  Notify(CBN_DROPDOWN);
  edit_->update();
}

void CTreeCombo::TakeSelection() {
  const QTreeWidgetItem* item = list_->currentItem();
  edit_->setText(item ? item->text(0) : QString());
  Notify(CBN_SELENDOK);
  // Must precede CloseList: hiding the popup runs OnListClosed, which would put the saved path
  // back if it still found kOpen.
  list_->SetCloseReason(CTreeDropList::kTaken);
  CloseList();
}

void CTreeCombo::CancelSelection() {
  {
    // Restores silently, so a cancel is reported as CBN_SELENDCANCEL without another
    // CBN_SELCHANGE. The field needs no reset, as browsing in the list does not write to it here.
    const QSignalBlocker quiet(list_);
    list_->setCurrentItem(list_->FindPath(savedPath_));
  }
  Notify(CBN_SELENDCANCEL);
  list_->SetCloseReason(CTreeDropList::kCancelled);
  CloseList();
}

void CTreeCombo::CloseList() {
  if (popup_->isVisible()) popup_->hide();
}

void CTreeCombo::OnListClosed() {
  // TakeSelection below calls CloseList again; the flag keeps a nested Hide from running this
  // twice.
  if (closing_) return;
  closing_ = true;
  // Closed by a click on the combo itself: that takes the selection, and
  // the click that follows finds the list still marked as dropped.
  const QPoint cursor = QCursor::pos();
  const bool overCombo = QRect(button_->mapToGlobal(QPoint(0, 0)), button_->size()).contains(cursor) ||
                         QRect(edit_->mapToGlobal(QPoint(0, 0)), edit_->size()).contains(cursor);
  if (overCombo && list_->GetCloseReason() == CTreeDropList::kOpen) {
    TakeSelection();
  } else if (!overCombo) {
    // With the pointer over the combo dropped_ stays true, and OnDropButton clears it on the click
    // that follows instead of opening the list again.
    dropped_ = false;
  }
  // Still kOpen only if the list was closed away from the combo; after TakeSelection above the
  // reason is kTaken and the choice stands.
  if (list_->GetCloseReason() == CTreeDropList::kOpen) {
    const QSignalBlocker quiet(list_);
    list_->setCurrentItem(list_->FindPath(savedPath_));
  }
  Notify(CBN_KILLFOCUS);
  edit_->update();
  closing_ = false;
}

bool CTreeCombo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == popup_ && event->type() == QEvent::Hide) OnListClosed();
  return QWidget::eventFilter(watched, event);
}

void CTreeCombo::FocusNextAfter(bool forward) {
  // The focus returns to the field first, so that the step to the next or previous control starts
  // from the combo and not from the popup.
  edit_->setFocus();
  focusNextPrevChild(forward);
}

void CTreeCombo::Notify(int code) { emit Notified(platform::GetControlId(this), code); }

bool CTreeCombo::HasFocusWithin() const { return hasFocus() || edit_->hasFocus() || button_->hasFocus(); }
