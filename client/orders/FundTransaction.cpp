/*
 * Turns a mode number into an order page that merges or splits exchange-listed fund shares. ModeOf
 * picks the table entry, KindOf makes the page's settings from it, and CFundTransactionOrder gives
 * the shared order page the sub-code, the confirmation wording and the moment to ask for the
 * largest quantity.
 */
#include "client/orders/FundTransaction.h"

#include <iterator>
#include <memory>

#include "client/orders/OrderKinds.h"
#include "platform/Printf.h"

namespace orders {
namespace {

// The index is always inside the table: mode 2 gives the split entry, while -1 or 3 falls back to
// entry 0 with sub-code 0 and an empty name.
const FundTransactionMode& ModeOf(int mode) {
  const bool known = mode >= 0 && mode < static_cast<int>(std::size(kFundTransactionModes));
  return kFundTransactionModes[known ? mode : 0];
}

// The title is the table's own pointer, valid for the whole run because the table is a constant of
// static lifetime.
OrderPageKind KindOf(const FundTransactionMode& mode) {
  return {.function = kTradeExchangeFund,
          .confirmKind = 0,
          .title = mode.business,
          .priceLabel = "",
          .maxLabel = "最大数量",
          .quantityLabel = "委托数量",
          .resultTitle = "委托结果",
          .askSide = true,
          .side = OrderSide::kNone,
          .priced = false,
          .unit = "",
          .quotePanel = false,
          .renewsQuote = false,
          .blackTitle = true};
}

// The exchange-fund order ('n', price 1.0) with the page's sub-code,
// confirmed with the fund code; its largest quantity is asked as soon as
// a fund is chosen and again after each order.
class CFundTransactionOrder : public orders::CExchangeFundOrder {
 public:
  explicit CFundTransactionOrder(const FundTransactionMode& mode)
      : CExchangeFundOrder(mode.subCode, mode.business, "委托结果") {}

  // Replaces the base wording: the text speaks of a fund code and shows no price, and takes just
  // the quantity text from the check.
  std::string ConfirmationText(const std::string& shareholder, const std::string& code,
                               const orders::TicketCheck& check) const override {
    return platform::Printf(
        "\r\n证 券 账 号：%s\r\n\r\n基 金 代 码：%s\r\n\r\n委 托 数 量：%s \r\n\r\n按 “是” 确 认，按 “否” 取 消。",
        shareholder.c_str(), code.c_str(), check.quantityText.c_str());
  }
  orders::LargestAsk WhenLargest() const override { return orders::LargestAsk::kCodeChosen; }
};

}  // namespace

// ModeOf runs twice on the same number and gives the same entry, so the page's title and the
// order's sub-code agree.
CFundTransaction::CFundTransaction(CPageServices& owner, COrderPageLinks& links, int mode, QWidget* parent, int waitTimeoutMs)
    : CENtrust(owner, links, parent, waitTimeoutMs, KindOf(ModeOf(mode)), std::make_unique<CFundTransactionOrder>(ModeOf(mode))) {}

}  // namespace orders
