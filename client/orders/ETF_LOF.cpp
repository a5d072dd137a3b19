#include "client/orders/ETF_LOF.h"

#include <QEvent>

#include <iterator>

#include "client/login/LoginResult.h"
#include "client/orders/OrderKinds.h"
#include "client/orders/QuantityEdit.h"
#include "client/orders/QuotePanel.h"
#include "client/orders/ShareholderCombo.h"
#include "client/orders/StockCodeCombo.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/MessageBox.h"

namespace {

OrderPageKind KindOf(int operation) {
  OrderPageKind kind{kTradeExchangeFund, 0, "基金申赎", "", "最大数量", "委托数量", "委托结果", true, true, false, "股", false};
  if (operation < 0 || operation >= static_cast<int>(std::size(kExchangeFundOperations))) return kind;
  const ExchangeFundOperation& chosen = kExchangeFundOperations[operation];
  kind.title = chosen.caption;
  kind.maxLabel = chosen.maxLabel;
  kind.quantityLabel = chosen.quantityLabel;
  kind.unit = chosen.unit;
  return kind;
}

std::unique_ptr<orders::COrderKind> FundOrderOf(int operation) {
  const OrderPageKind kind = KindOf(operation);
  const bool known = operation >= 0 && operation < static_cast<int>(std::size(kExchangeFundOperations));
  return std::make_unique<orders::CExchangeFundOrder>(known ? kExchangeFundOperations[operation].code : 0, kind.title,
                                                      kind.resultTitle);
}

}  // namespace

CETF_LOF::CETF_LOF(COrderPageOwner& owner, int operation, QWidget* parent, int waitTimeoutMs)
    : CENtrust(owner, parent, waitTimeoutMs, KindOf(operation), FundOrderOf(operation)), operation_(operation) {
  panel_->hide();
  code_->installEventFilter(this);
  accounts_->installEventFilter(this);
  quantity_->installEventFilter(this);
}

const ExchangeFundOperation* CETF_LOF::Operation() const {
  if (operation_ < 0 || operation_ >= static_cast<int>(std::size(kExchangeFundOperations))) return nullptr;
  return &kExchangeFundOperations[operation_];
}

void CETF_LOF::Query() {
  const ExchangeFundOperation* operation = Operation();
  if (security_ < 0 || operation == nullptr) return;
  maxQuantity_->clear();
  orders::OrderFields fields = AccountFields();
  if (!code_->GetStockCode(fields.code)) return;
  TradeRequest request = orders::BuildMaxQuantityRequest(fields);
  request.functionCode = kTradeExchangeFundMax;
  request.businessCode = operation->code;
  request.price = 0;
  owner_.SendTradeRequest(request, GetHandle());
}

void CETF_LOF::OnQueryAnswer(const TradeAnswer& answer) {
  if (answer.FunctionCode() == kTradeExchangeFundMax) {
    ShowLargestQuantity(answer);
    return;
  }
  CENtrust::OnQueryAnswer(answer);
}

bool CETF_LOF::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == code_ || watched == accounts_) && event->type() == QEvent::FocusOut) Query();
  if (watched == quantity_ && event->type() == QEvent::FocusIn) CompleteCode();
  return CENtrust::eventFilter(watched, event);
}
