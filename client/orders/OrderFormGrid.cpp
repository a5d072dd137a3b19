#include "client/orders/OrderFormGrid.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>

#include "client/orders/OrderTicket.h"
#include "client/widgets/FigureEntry.h"
#include "client/widgets/SkinKit.h"
#include "platform/qt/WidgetKit.h"

namespace orders {

namespace {

// The spin's rest; a move away from it is one step.
constexpr int kSpinRest = 5000;
constexpr int kColumns = 4;

// The up-down control beside the price box. Its text is only its rest
// position, so a key that edited it would move the spin as far as the
// typed figure says: a typed "1" was a step down. Only its arrows (a
// click, the wheel) and the Up and Down keys step it; every other key
// goes on to the page. Like an up-down control of a dialog it is no stop
// of Tab, and a click on its arrows leaves the focus where it was.
class CPriceSpin : public QSpinBox {
 public:
  explicit CPriceSpin(QWidget* parent) : QSpinBox(parent) { setFocusPolicy(Qt::NoFocus); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
      QSpinBox::keyPressEvent(event);
      return;
    }
    event->ignore();
  }
};

}  // namespace

COrderFormGrid::COrderFormGrid(QWidget* page, QLabel* title) : grid_(page ? new QGridLayout(page) : new QGridLayout) {
  grid_->addWidget(title, 0, 0, 1, kColumns);
}

void COrderFormGrid::AddLabelAndUnits(QWidget* label, QWidget* unit, QWidget* side) {
  if (label != nullptr) grid_->addWidget(label, row_, 0);
  if (unit != nullptr) grid_->addWidget(unit, row_, 2);
  if (side != nullptr) grid_->addWidget(side, row_, 3);
}

void COrderFormGrid::AddRow(QWidget* label, QWidget* box, QWidget* unit, QWidget* side) {
  AddLabelAndUnits(label, unit, side);
  grid_->addWidget(box, row_++, 1);
}

void COrderFormGrid::AddRow(QWidget* label, QLayout* box, QWidget* unit, QWidget* side) {
  AddLabelAndUnits(label, unit, side);
  grid_->addLayout(box, row_++, 1);
}

void COrderFormGrid::AddWideRow(QWidget* label, QWidget* box) {
  AddLabelAndUnits(label, nullptr, nullptr);
  grid_->addWidget(box, row_++, 1, 1, 2);
}

void COrderFormGrid::AddLine(QWidget* line) { grid_->addWidget(line, row_++, 0, 1, kColumns); }

void COrderFormGrid::AddLine(QLayout* line) { grid_->addLayout(line, row_++, 0, 1, kColumns); }

void COrderFormGrid::Finish() { grid_->setRowStretch(row_, 1); }

void StyleOrderTitle(QLabel* title) {
  QFont font(QStringLiteral("楷体_GB2312"));
  font.setPointSize(15);
  font.setBold(true);
  title->setFont(font);
  title->setAlignment(Qt::AlignCenter);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

QSpinBox* MakePriceSpin(QWidget* page, const std::function<void(bool up)>& step) {
  QSpinBox* spin = platform::MakeControl<CPriceSpin>(page, 1378);
  spin->setFixedWidth(20);
  spin->setRange(0, 2 * kSpinRest);
  spin->setValue(kSpinRest);
  QObject::connect(spin, &QSpinBox::valueChanged, page, [spin, step](int value) {
    if (value == kSpinRest) return;
    step(value > kSpinRest);
    const QSignalBlocker block(spin);
    spin->setValue(kSpinRest);
  });
  return spin;
}

bool PressDefaultButton(const QKeyEvent* event, QPushButton* defaultButton) {
  const int key = event->key();
  if ((key != Qt::Key_Return && key != Qt::Key_Enter) || (event->modifiers() & ~Qt::KeypadModifier) != 0) return false;
  auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
  QPushButton* pressed = focused != nullptr ? focused : defaultButton;
  if (pressed == nullptr || !pressed->isVisible() || !pressed->isEnabled()) return false;
  pressed->click();
  return true;
}

void TakeLargestQuantity(const QLabel* largest, QLineEdit* quantity) {
  const bool taken = largest->text().toLongLong() > 0;
  if (taken) quantity->setText(largest->text());
  quantity->setFocus();
  // Selected after the focus came: a focus given by a call selects nothing.
  if (taken) quantity->selectAll();
}

void FollowPriceBox(QLineEdit& price, COrderTicket& ticket) {
  QObject::connect(&price, &QLineEdit::textEdited, &price,
                   [&ticket](const QString& text) { ticket.PriceSetByCustomer(text.toStdString()); });
  QObject::connect(&price, &QLineEdit::textChanged, &price,
                   [&ticket](const QString& text) { ticket.PriceChanged(text.toStdString()); });
}

void FillLookedUpPrice(QLineEdit& price, const COrderTicket& ticket, const QString& text) {
  if (ticket.TakesLookedUpPrice()) widgets::FillFigure(price, text);
}

OrderButtons MakeOrderButtons(QWidget* page, bool skinned) {
  OrderButtons buttons{widgets::MakeButton(page, QStringLiteral("委托(&Y)"), 1006, skinned),
                       widgets::MakeButton(page, QStringLiteral("清除(&C)"), 1011, skinned), new QHBoxLayout};
  buttons.submit->setDefault(true);
  buttons.row->addWidget(buttons.submit);
  buttons.row->addWidget(buttons.clear);
  return buttons;
}

}  // namespace orders
