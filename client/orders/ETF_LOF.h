// The page of exchange-listed open-end funds: one fixed operation
// (purchase, redemption, subscription, or the two exchange-traded fund
// operations) on a fund code and a quantity, without a price. The
// operation's code goes into the order's business sub-code.
#pragma once

#include <span>

#include "client/orders/ENtrust.h"

struct ExchangeFundOperation {
  char code;
  const char* caption;
  const char* maxLabel;
  const char* quantityLabel;
  const char* unit;
  int pageType;  // -1: no page of its own
};
inline constexpr ExchangeFundOperation kExchangeFundOperations[] = {
    {'5', "场内基金申购", "最大申购", "申购金额", "元", 24}, {'6', "场内基金赎回", "最大赎回", "赎回份额", "份", 25},
    {'4', "场内基金认购", "最大认购", "认购份额", "份", 23}, {'7', "ETF申购", "最大申购", "申购份额", "份", -1},
    {'8', "ETF赎回", "最大赎回", "赎回份额", "份", -1}};


class CETF_LOF : public CENtrust {
 public:
  // operation: an index of kExchangeFundOperations; -1 none.
  CETF_LOF(COrderPageOwner& owner, int operation, QWidget* parent = nullptr, int waitTimeoutMs = 120000);

  // The largest quantity for the operation, when a fund is chosen.
  void Query();
  void OnTimer(uint32_t) override {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool IsQueryAnswer(uint8_t function) const override;
  void OnQueryAnswer(const TradeAnswer& answer) override;
  TradeRequest BuildOrder(const orders::OrderFields& fields) const override;
  void OnPriceLeave() override {}
  bool IsResultInPage() const override { return false; }
  std::optional<OrderTerms> ReadOrderTerms() override;
  std::string ConfirmationText(const std::string& shareholder, const std::string& code, const OrderTerms& terms,
                               const std::string& quantity) const override;
  bool ConfirmOrder(const std::string& text) override;
  void ShowOrderResult(std::span<const uint8_t> answer) override;

 private:
  const ExchangeFundOperation* Operation() const;

  int operation_;
};
