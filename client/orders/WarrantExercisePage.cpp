#include "client/orders/WarrantExercisePage.h"

#include <cstring>

#include "client/login/LoginResult.h"
#include "client/orders/PriceEdit.h"
#include "client/orders/ShareholderCombo.h"
#include "client/orders/StockCodeCombo.h"
#include "client/shell/CodeTables.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/MessageBox.h"

namespace {

// Warrant prices always have three decimals.
constexpr int kWarrantDecimals = 3;
constexpr size_t kWarrantRowSize = sizeof(trade::WarrantRow);

}  // namespace

CWarrantExercisePage::CWarrantExercisePage(COrderPageOwner& owner, QWidget* parent, int waitTimeoutMs)
    : CEntrust_MC(owner, parent, waitTimeoutMs, kWarrantExercisePageKind) {
  HidePositionList();
}

void CWarrantExercisePage::OnPriceFocus() {
  CompleteCode();
  if (code_->HasMatch()) Query();
}

void CWarrantExercisePage::Query() {
  orders::OrderFields fields = AccountFields();
  if (!code_->GetStockCode(fields.code)) {
    code_->setFocus();
    return;
  }
  TradeRequest request = orders::BuildMaxQuantityRequest(fields);
  request.functionCode = kTradeWarrantQuery;
  request.price = 0;
  owner_.SendTradeRequest(request, GetHandle());
}

bool CWarrantExercisePage::IsQueryAnswer(uint8_t function) const {
  return function == kTradePositions || function == kTradeWarrantQuery;
}

void CWarrantExercisePage::OnQueryAnswer(const TradeAnswer& answer) {
  if (answer.FunctionCode() != kTradeWarrantQuery) {
    CEntrust_MC::OnQueryAnswer(answer);
    return;
  }
  // Only the last part counts, and only with a whole row inside it.
  if (answer.HasMoreParts() || answer.RowCount(kWarrantRowSize) < 1) return;
  const auto row = trade::RowAt<trade::WarrantRow>(answer.Row(0, kWarrantRowSize), 0);
  maxQuantity_->setText(QString::number(row->quantity));
  price_->setText(QString::fromStdString(platform::Printf("%.3f", row->price * 0.001)));
}

TradeRequest CWarrantExercisePage::BuildOrder(const orders::OrderFields& fields) const {
  return orders::BuildOrderRequest(kind_.function, fields);
}

std::optional<OrderTerms> CWarrantExercisePage::ReadOrderTerms() {
  const double price = price_->GetValue();
  if (price < 0.001) {
    price_->clear();
    price_->setFocus();
    return std::nullopt;
  }
  const std::string text = shell::FormatPrice(accounts_->GetSelCurrency(), price, kWarrantDecimals);
  price_->setText(QString::fromStdString(text));
  return OrderTerms{price, text};
}

bool CWarrantExercisePage::ConfirmOrder(const std::string& text) {
  return platform::MessageBox(this, text, "行 权 确 认", platform::MB_YESNO | platform::MB_ICONQUESTION) ==
         platform::IDYES;
}

void CWarrantExercisePage::ShowOrderResult(std::span<const uint8_t> answer) {
  const orders::OrderAnswer order = orders::ReadOrderAnswer(answer);
  const std::string price = shell::FormatPrice(accounts_->GetSelCurrency(), order.price, kWarrantDecimals);
  platform::MessageBox(
      this,
      platform::Printf("\r\n证 券 账 号：%s\r\n\r\n行 权 代 码：%s\r\n\r\n委 托 数 量：%ld 股\r\n\r\n委 托 价 格：%s "
                       "元\r\n\r\n   委 托 号：%s",
                       platform::AnsiToUtf8(order.shareholderCode).c_str(), order.code.c_str(),
                       static_cast<long>(order.quantity), price.c_str(),
                       platform::AnsiToUtf8(order.orderNumber).c_str()),
      kind_.resultTitle, platform::MB_OK);
}
