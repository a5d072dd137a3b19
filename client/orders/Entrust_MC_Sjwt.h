// The market-price sell page: the sell page with an order type in place
// of the price.
#pragma once

#include "client/orders/Entrust_MC.h"
#include "client/orders/MarketOrderSteps.h"

inline constexpr OrderPageKind kMarketSellPageKind{'e', 2, 17, "市价卖出委托", "委托类型", "最大可卖",
                                                   "卖出数量", "卖出委托结果", false, false, false};

class CEntrust_MC_Sjwt : public CEntrust_MC {
 public:
  explicit CEntrust_MC_Sjwt(COrderPageOwner& owner, QWidget* parent = nullptr, int waitTimeoutMs = 120000);

  void Refresh() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void OnAccountChanged() override;
  TradeRequest BuildOrder(const orders::OrderFields& fields) const override;
  std::optional<OrderTerms> ReadOrderTerms() override { return steps_.ReadTerms(); }
  std::string ConfirmationText(const std::string& shareholder, const std::string& code, const OrderTerms& terms,
                               const std::string& quantity) const override {
    return steps_.ConfirmationText(shareholder, code, terms, quantity);
  }
  bool ConfirmOrder(const std::string& text) override { return steps_.Confirm(text); }
  void ShowOrderResult(std::span<const uint8_t> answer) override { steps_.ShowResult(answer, kind_.resultTitle); }

 private:
  CMarketOrderSteps steps_;
};
