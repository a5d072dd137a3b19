#include "client/orders/ETF_LOF.h"

#include <QEvent>

#include <iterator>

#include "client/login/LoginResult.h"
#include "client/orders/QuantityEdit.h"
#include "client/orders/QuotePanel.h"
#include "client/orders/ShareholderCombo.h"
#include "client/orders/StockCodeCombo.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/MessageBox.h"

namespace {

OrderPageKind KindOf(int operation) {
  OrderPageKind kind{kTradeExchangeFund, 0, -1, "基金申赎", "", "最大数量", "委托数量", "委托结果", true, true, false};
  if (operation < 0 || operation >= static_cast<int>(std::size(kExchangeFundOperations))) return kind;
  const ExchangeFundOperation& chosen = kExchangeFundOperations[operation];
  kind.pageType = chosen.pageType;
  kind.title = chosen.caption;
  kind.maxLabel = chosen.maxLabel;
  kind.quantityLabel = chosen.quantityLabel;
  kind.unit = chosen.unit;
  return kind;
}

}  // namespace

CETF_LOF::CETF_LOF(COrderPageOwner& owner, int operation, QWidget* parent, int waitTimeoutMs)
    : CENtrust(owner, parent, waitTimeoutMs, KindOf(operation)), operation_(operation) {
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

bool CETF_LOF::IsQueryAnswer(uint8_t function) const {
  return function == kTradeFunds || function == kTradeExchangeFundMax;
}

void CETF_LOF::OnQueryAnswer(const TradeAnswer& answer) {
  if (answer.FunctionCode() == kTradeExchangeFundMax) {
    ShowLargestQuantity(answer);
    return;
  }
  CENtrust::OnQueryAnswer(answer);
}

std::optional<OrderTerms> CETF_LOF::ReadOrderTerms() {
  // Without an operation the order would carry no business code.
  if (Operation() == nullptr) {
    platform::MessageBox(this, "请先选择操作", "提醒", platform::MB_OK);
    return std::nullopt;
  }
  return OrderTerms{1.0, ""};
}

std::string CETF_LOF::ConfirmationText(const std::string& shareholder, const std::string& code, const OrderTerms&,
                                       const std::string& quantity) const {
  return platform::Printf(
      "\r\n证 券 账 号：%s\r\n\r\n证 券 代 码：%s\r\n\r\n委 托 数 量：%s \r\n\r\n按 “是” 确 认，按 “否” 取 消。",
      shareholder.c_str(), code.c_str(), quantity.c_str());
}

bool CETF_LOF::ConfirmOrder(const std::string& text) {
  const std::string title = platform::Printf("%s确认", kind_.title);
  return platform::MessageBox(this, text, title, platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

TradeRequest CETF_LOF::BuildOrder(const orders::OrderFields& fields) const {
  TradeRequest request = CENtrust::BuildOrder(fields);
  request.businessCode = Operation()->code;
  return request;
}

void CETF_LOF::ShowOrderResult(std::span<const uint8_t> answer) {
  const orders::OrderAnswer order = orders::ReadOrderAnswer(answer);
  platform::MessageBox(this,
                       platform::Printf("\r\n证 券 账 号：%s\r\n\r\n证 券 代 码：%s\r\n\r\n委 托 数 量：%ld \r\n\r\n   委 托 号：%s",
                                        platform::AnsiToUtf8(order.shareholderCode).c_str(), order.code.c_str(),
                                        static_cast<long>(order.quantity),
                                        platform::AnsiToUtf8(order.orderNumber).c_str()),
                       kind_.resultTitle, platform::MB_OK);
}

bool CETF_LOF::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == code_ || watched == accounts_) && event->type() == QEvent::FocusOut) Query();
  if (watched == quantity_ && event->type() == QEvent::FocusIn) CompleteCode();
  return CENtrust::eventFilter(watched, event);
}
