/*
 * Fits the general order page to exchange-traded funds, with the mode choosing the business name
 * and sub-code. Choosing a security first aligns the account with its market and then asks for the
 * largest quantity; the answer returns through OnQueryAnswer, and an order repeats the question.
 */
#include "client/funds/FundTransaction.h"

#include <QLabel>

#include <iterator>
#include <memory>

#include "client/orders/OrderKinds.h"
#include "client/orders/QuotePanel.h"
#include "client/orders/ShareholderCombo.h"
#include "client/orders/StockCodeCombo.h"
#include "platform/Printf.h"

namespace funds {
namespace {

// A mode outside the table uses row 0, so the constructor can index with whatever number it is
// given.
const FundTransactionMode& ModeOf(int mode) {
  const bool known = mode >= 0 && mode < static_cast<int>(std::size(kFundTransactionModes));
  return kFundTransactionModes[known ? mode : 0];
}

OrderPageKind KindOf(const FundTransactionMode& mode) {
  return {kTradeExchangeFund, 0, mode.business, "", "最大数量", "委托数量", "委托结果", true, false, false, "", false};
}

// The exchange-fund order ('n', price 1.0) with the page's sub-code,
// confirmed with the fund code.
class CFundTransactionOrder : public orders::CExchangeFundOrder {
 public:
  explicit CFundTransactionOrder(const FundTransactionMode& mode)
      : CExchangeFundOrder(mode.subCode, mode.business, "委托结果") {}

  std::string ConfirmationText(const std::string& shareholder, const std::string& code,
                               const orders::TicketCheck& check) const override {
    return platform::Printf(
        "\r\n证 券 账 号：%s\r\n\r\n基 金 代 码：%s\r\n\r\n委 托 数 量：%s \r\n\r\n按 “是” 确 认，按 “否” 取 消。",
        shareholder.c_str(), code.c_str(), check.quantityText.c_str());
  }
};

}  // namespace

CFundTransaction::CFundTransaction(COrderPageOwner& owner, int mode, QWidget* parent, int waitTimeoutMs)
    : CENtrust(owner, parent, waitTimeoutMs, KindOf(ModeOf(mode)), std::make_unique<CFundTransactionOrder>(ModeOf(mode))),
      mode_(ModeOf(mode)) {
  panel_->hide();
  QPalette palette = title_->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  title_->setPalette(palette);
}

// Sends nothing until the box yields a code. The general request is built first and then altered,
// so the three assignments must stay after the build or it would overwrite them.
void CFundTransaction::QueryFund() {
  orders::OrderFields fields = AccountFields();
  if (!code_->GetStockCode(fields.code)) return;
  TradeRequest request = orders::BuildMaxQuantityRequest(fields);
  request.functionCode = kTradeExchangeFundMax;
  request.businessCode = mode_.subCode;
  request.price = 0;
  owner_.SendTradeRequest(request, GetHandle());
}

void CFundTransaction::OnSecurityChosen(const quotesite::SecurityEntry& entry) {
  // The account follows the fund's market before the largest quantity is asked.
  if (entry.market != accounts_->GetSelMarket()) accounts_->SelectMarket(entry.market);
  QueryFund();
}

// Takes only the fund's own largest-quantity answer; the base page handles the rest.
void CFundTransaction::OnQueryAnswer(const TradeAnswer& answer) {
  if (answer.FunctionCode() == kTradeExchangeFundMax) {
    ShowLargestQuantity(answer);
    return;
  }
  CENtrust::OnQueryAnswer(answer);
}

// An order can change both the cash and the quantity still available, so both are asked for again.
void CFundTransaction::AfterOrder() {
  owner_.RequestFunds(GetHandle());
  QueryFund();
}

}  // namespace funds
