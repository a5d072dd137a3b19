// The sell page: the order pattern of the buy page, with the customer's
// positions listed below in place of the available funds. The page shows
// how much of the chosen position can be sold, and a double click on a
// position fills the order.
//
// The chosen position is kept by account and code and looked up again in
// the document's position table whenever it is read: the table is
// emptied and refilled after every sell.
#pragma once

#include <optional>

#include "client/orders/ENtrust.h"
#include "client/orders/PositionRecords.h"

class CSortReportListCtrl;

inline constexpr OrderPageKind kSellPageKind{kTradeSell, 2, "卖出委托", "卖出价格", "最大可卖",
                                             "卖出数量", "卖出委托结果", false, false, true, "股", false};

class CEntrust_MC : public CENtrust {
 public:
  // orderKind: the sell of the page kind's function when none is given.
  explicit CEntrust_MC(COrderPageOwner& owner, QWidget* parent = nullptr, int waitTimeoutMs = session::kRequestTimeoutMs,
                       const OrderPageKind& kind = kSellPageKind,
                       std::unique_ptr<orders::COrderKind> orderKind = nullptr);
  ~CEntrust_MC() override;

  void Refresh() override;
  void OnClear() override;
  // From the funds page: the position at that index of the position
  // table becomes the chosen one and fills the code; -1 does nothing.
  void SetStockFromPosition(int index);
  void OnPositionDblClk();

  void OnTimer(uint32_t id) override;

  const std::optional<orders::PositionKey>& ChosenPosition() const { return chosen_; }
  CSortReportListCtrl& PositionList() const { return *list_; }
  // A page that reads the positions without showing them.
  void HidePositionList();

 protected:
  void RequestSideData() override;
  void ShowSideData() override;
  void OnSecurityChosen(const quotesite::SecurityEntry& entry) override;
  void OnQueryAnswer(const TradeAnswer& answer) override;
  void OnAccountChanged() override;
  void OnStockListReady(platform::WPARAM wParam) override;
  void AfterOrder() override;
  // The chosen position's row in the table, when it is there.
  std::optional<orders::PositionRow> ChosenRow() const override;

 private:
  void FillPositionList();
  // The first position of the selected account in the chosen security.
  void FindPosition();
  void ChoosePosition(const orders::PositionRow& row);
  std::string SelectedAccount() const;

  QLabel* listTitle_;
  CSortReportListCtrl* list_;
  std::optional<orders::PositionKey> chosen_;
};
