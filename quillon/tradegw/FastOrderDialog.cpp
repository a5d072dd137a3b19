/*
 * Puts a window around form_, which holds the field texts and makes the decisions. The handlers
 * pull the two editable fields into the form with ReadControls(), let the form compute, then write
 * the changed text back. The first showing registers the dialog with the bridge and sends the
 * opening question; FormChanged() brings the controls in line after the form was changed from
 * outside. An order passes through check, closing, confirmation and sending, in that order.
 */
#include "quillon/tradegw/FastOrderDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "quillon/uikit/MyCopyWndEdit.h"
#include "platform/qt/WidgetKit.h"

namespace tradegw {
namespace {

// Control ids of the two dialogs, buy first.
struct Ids {
  int account, code, name, price, maxQuantity, quantity, order, cancel;
};
// Values follow the member order of Ids; two of them swapped would give two controls each other's
// id.
constexpr Ids kBuyIds{1182, 1176, 1177, 1178, 1179, 1180, 1070, 1181};
constexpr Ids kSellIds{1171, 1166, 1167, 1168, 1169, 1170, 1071, 1159};
// These three ids are the same in the buy and the sell dialog.
constexpr int kPriceSpin = 1173;
constexpr int kQuantitySpin = 1174;
constexpr int kFillButton = 1002;

QLineEdit* Field(int id, bool readOnly, QWidget* parent) {
  auto* edit = platform::MakeControl<QLineEdit>(parent, id);
  edit->setReadOnly(readOnly);
  return edit;
}

// An up-down pair beside a field; `step` gets true for the up arrow.
QWidget* Spin(int id, QWidget* parent, std::function<void(bool)> step) {
  auto* spin = platform::MakeControl<QWidget>(parent, id);
  auto* layout = new QHBoxLayout(spin);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* up = new QToolButton(spin);
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton(spin);
  down->setArrowType(Qt::DownArrow);
  layout->addWidget(up);
  layout->addWidget(down);
  // Each lambda keeps its own copy of step, because the parameter is gone by the time an arrow is
  // clicked.
  QObject::connect(up, &QToolButton::clicked, spin, [step] { step(true); });
  QObject::connect(down, &QToolButton::clicked, spin, [step] { step(false); });
  return spin;
}

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

CFastOrderDialog::CFastOrderDialog(CTradeBridge& bridge, FastSide side, QWidget* parent)
    : QDialog(parent), bridge_(bridge), form_(side) {
  const bool buy = side == FastSide::Buy;
  const Ids& ids = buy ? kBuyIds : kSellIds;
  setWindowTitle(buy ? "快速买入股票" : "快速卖出股票");
  account_ = Field(ids.account, true, this);
  code_ = Field(ids.code, true, this);
  name_ = Field(ids.name, true, this);
  // Digits, backspace and one decimal point, as the price field takes them.
  price_ = platform::MakeControl<CMyCopyWndEdit>(this, ids.price);
  maxQuantity_ = Field(ids.maxQuantity, true, this);
  quantity_ = Field(ids.quantity, false, this);
  // Only the buy quantity is held to digits while typing; the sell field takes other text too and
  // leaves the refusal to CheckOrder().
  if (buy) quantity_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), quantity_));
  order_ = platform::MakeControl<QPushButton>(this, ids.order, buy ? "买入" : "卖出");
  auto* cancel = platform::MakeControl<QPushButton>(this, ids.cancel, "取消");
  auto* fill = platform::MakeControl<QPushButton>(this, kFillButton, "↓");

  auto* grid = new QGridLayout(this);
  const char* labels[] = {"股东代码：", "证券代码：", "证券名称：", buy ? "买入价格：" : "卖出价格：",
                          buy ? "最大可买：" : "最大可卖：", buy ? "买入数量：" : "卖出数量："};
  // The order fixes the rows: price_ at index 3, maxQuantity_ at 4 and quantity_ at 5 line up with
  // the spins and the fill button placed below.
  QLineEdit* fields[] = {account_, code_, name_, price_, maxQuantity_, quantity_};
  for (int row = 0; row < 6; ++row) {
    grid->addWidget(new QLabel(labels[row], this), row, 0);
    grid->addWidget(fields[row], row, 1);
  }
  grid->addWidget(Spin(kPriceSpin, this, [this](bool up) { OnPriceSpin(up); }), 3, 2);
  grid->addWidget(new QLabel("元", this), 3, 3);
  grid->addWidget(fill, 4, 2);
  grid->addWidget(Spin(kQuantitySpin, this, [this](bool up) { OnQuantitySpin(up); }), 5, 2);
  grid->addWidget(new QLabel("股", this), 5, 3);
  grid->addWidget(order_, 6, 0);
  grid->addWidget(cancel, 6, 1);

  connect(order_, &QPushButton::clicked, this, [this] { OnOrder(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(fill, &QPushButton::clicked, this, [this] { OnFillMaxQuantity(); });
  // Emitted on Enter or when the field loses focus, so the question does not go out at each typed
  // digit. The sell side takes its largest quantity from the position answer instead.
  if (buy) connect(price_, &QLineEdit::editingFinished, this, [this] { QueryMaxQuantity(); });
}

// Ends the registration made in Start(), so that a late answer is not delivered to a destroyed
// dialog.
CFastOrderDialog::~CFastOrderDialog() { bridge_.UnregisterFastOrder(this); }

// A show event comes again each time the dialog is shown; started_ limits registration and the
// opening question to the first.
void CFastOrderDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!started_) Start();
}

void CFastOrderDialog::Start() {
  started_ = true;
  // The opener fills the form after construction, so its texts can reach the controls only now.
  FormChanged();
  price_->setFocus();
  if (form_.Side() == FastSide::Buy) {
    // Registered before the question goes out, so that the answer finds the dialog.
    bridge_.RegisterFastBuy(this);
    bridge_.AskTradeAccounts();
    return;
  }
  bridge_.RegisterFastSell(this);
  if (form_.Stock()) bridge_.AskTradePosition(*form_.Stock());
}

// Reads only the price and the quantity, the two fields the user can edit; the other texts go from
// the form to the controls and not back.
void CFastOrderDialog::ReadControls() {
  form_.priceText = price_->text().toStdString();
  form_.quantityText = quantity_->text().toStdString();
}

void CFastOrderDialog::FormChanged() {
  account_->setText(Text(form_.accountLabel));
  code_->setText(Text(form_.codeText));
  // The name is kept in the ANSI code page, unlike the other texts, so it alone is converted.
  name_->setText(Text(platform::AnsiToUtf8(form_.nameText)));
  price_->setText(Text(form_.priceText));
  maxQuantity_->setText(Text(form_.maxQuantityText));
  quantity_->setText(Text(form_.quantityText));
}

void CFastOrderDialog::QueryMaxQuantity() {
  ReadControls();
  bridge_.SendTradePriceQuery(form_.PriceQuestion());
}

void CFastOrderDialog::OnPriceSpin(bool up) {
  ReadControls();
  form_.StepPrice(up);
  price_->setText(Text(form_.priceText));
  // setText() does not emit editingFinished, so a price changed by the spin has to ask for the new
  // largest quantity itself.
  if (form_.Side() == FastSide::Buy) QueryMaxQuantity();
}

void CFastOrderDialog::OnQuantitySpin(bool up) {
  ReadControls();
  form_.StepQuantity(up);
  quantity_->setText(Text(form_.quantityText));
}

void CFastOrderDialog::OnFillMaxQuantity() {
  ReadControls();
  // Pressed before the answer came: the answer fills it.
  if (form_.maxQuantityText.empty()) {
    form_.waitingFill = true;
    return;
  }
  form_.FillMaxQuantity();
  quantity_->setText(Text(form_.quantityText));
}

// Enter is kept from QDialog, which would click its default button. In the price field it moves on
// to the quantity and selects it for overtyping; elsewhere it places the order.
void CFastOrderDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QDialog::keyPressEvent(event);
    return;
  }
  if (price_->hasFocus()) {
    quantity_->setFocus();
    quantity_->selectAll();
    return;
  }
  OnOrder();
}

void CFastOrderDialog::OnOrder() {
  ReadControls();
  // Zero, negative and unreadable prices or quantities never reach the
  // confirmation.
  std::string message;
  const std::optional<FastOrder> order = form_.CheckOrder(message);
  if (!order) {
    // The price is checked first, so when both fields are bad the message is about the price. A
    // message containing "价格" sends the focus there, any other to the quantity.
    platform::MessageBox(message, "提示");
    (message.find("价格") != std::string::npos ? price_ : quantity_)->setFocus();
    return;
  }
  // Hides the dialog without destroying it, so form_ can still supply the confirmation and the
  // record. After a No the dialog stays closed.
  accept();
  const bool buy = form_.Side() == FastSide::Buy;
  const int answer = platform::MessageBox(form_.ConfirmText(*order), buy ? "买 入 确 认" : "卖 出 确 认",
                                          platform::MB_YESNO | platform::MB_ICONQUESTION);
  if (answer != platform::IDYES) return;
  if (buy) {
    bridge_.SendTradeBuyOrder(form_.OrderRecord(*order));
  } else {
    bridge_.SendTradeSellOrder(form_.OrderRecord(*order));
  }
}

}  // namespace tradegw
