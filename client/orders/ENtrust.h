// The buy page of the trading client, and the pattern every order page
// follows: the customer picks a shareholder account, a security code, a
// price and a quantity; the page shows the quote panel, the available
// funds and the largest quantity the server allows, confirms the order,
// sends it and shows the server's answer.
//
// One order is out at a time: the wait dialog blocks the page until the
// answer or the time-out. After a time-out the outcome of the order is
// unknown (the server may have taken it), so the page says so and still
// shows the order's answer when it comes later.
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "client/orders/OrderPageOwner.h"
#include "client/orders/OrderTicket.h"
#include "client/orders/TradePasswordGuard.h"
#include "client/quotesite/SecurityTable.h"
#include "platform/qt/MessageWindow.h"

class CPriceEdit;
class CQuantityEdit;
class COrderTypeCombo;
class CQuotePanel;
class CShareholderCombo;
class CStockCodeCombo;
class QBoxLayout;
class QHBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

// What tells one order page from another.
struct OrderPageKind {
  uint8_t function;
  int confirmKind;
  const char* title;
  const char* priceLabel;
  const char* maxLabel;
  const char* quantityLabel;
  const char* resultTitle;
  bool askSide;  // the default price comes from ask 1 (else bid 1)
  bool showsFunds = true;  // the available funds and the quote-site label
  bool priced = true;      // a price box, the quote panel's site label
  const char* unit = "股";  // of the largest quantity and the quantity
  // Leaving the price asks the largest quantity at that price; the pages
  // that sell a position or have no price show it otherwise.
  bool largestAtPrice = true;
};

inline constexpr OrderPageKind kBuyPageKind{kTradeBuy, 1, "买入委托", "买入价格", "最大可买",
                                            "买入数量", "买入委托结果", true};

// The timer that renews the chosen security's quote.
inline constexpr uint32_t kQuoteTimer = 5;
inline constexpr int kQuoteTimerMs = 6000;

class CENtrust : public QWidget, public platform::MessageWindow {
 public:
  // orderKind: the rules of the order the page places; the buy's priced
  // order of the page kind's function when none is given.
  CENtrust(COrderPageOwner& owner, QWidget* parent = nullptr, int waitTimeoutMs = session::kRequestTimeoutMs,
           const OrderPageKind& kind = kBuyPageKind, std::unique_ptr<orders::COrderKind> orderKind = nullptr);
  ~CENtrust() override;

  // Each time the page is shown: funds asked again, entry fields emptied.
  virtual void Refresh();
  void LoadOrderPasswordOption();
  // The frame refills the code box when the quote site sent a new list.
  void FillStockList();
  // Types the code into the code box and looks it up (the funds page's
  // buy of a position).
  void EnterCode(const std::string& code);

  // The handlers, public for the frame's commands and for tests.
  void OnSubmit();
  virtual void OnClear();
  void OnCodeSelected(int index);
  void OnTakeMaxQuantity();
  void OnPriceSpin(bool up);
  void OnResultOk();
  void OnQuoteSiteMenu();

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnTimer(uint32_t id) override;

  int ChosenSecurity() const { return security_; }
  int Decimals() const { return decimals_; }
  bool InResultView() const { return resultView_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

  // What tells the other pages of the pattern from the buy page besides
  // their order kind: the query beside the order (funds here), what it
  // shows, how a chosen security picks the account, and what focus and
  // new stock lists do.
  virtual void RequestSideData();
  virtual void ShowSideData();
  virtual void OnSecurityChosen(const quotesite::SecurityEntry& entry);
  virtual void OnQueryAnswer(const TradeAnswer& answer);
  virtual void OnAccountChanged();
  virtual void OnPriceFocus();
  void OnPriceLeave();
  virtual void OnStockListReady(platform::WPARAM wParam);
  // After a successful order: the page's query again.
  virtual void AfterOrder();
  // The chosen position a sell carries; none on a buying page.
  virtual std::optional<orders::PositionRow> ChosenRow() const { return std::nullopt; }
  // Puts the market-price order-type box in place of the price box; the
  // order carries the type chosen in it.
  void AddOrderTypeBox(COrderTypeCombo* box);
  // A typed code that lacks its leading zeros is completed and looked up.
  void CompleteCode();
  // After a new stock list the chosen index is stale: the code in the box
  // is looked up again.
  void RematchCode();
  std::string SelectedShareholderCode() const;
  // The selected account's market, currency and code and the login's fund
  // account.
  orders::OrderFields AccountFields() const;
  // A largest-quantity answer (24-byte rows: code, int32 at 16) for the
  // code in the box shows its last row.
  void ShowLargestQuantity(const TradeAnswer& answer);

  void ClearEntryFields();
  void LoadQuote();
  void RecomputeDecimals();
  // The entry of the security table, or null outside it.
  const quotesite::SecurityEntry* Security() const;
  // The page's column of form, quote panel and what a page adds below.
  QBoxLayout* PageLayout() const;

  COrderPageOwner& owner_;
  OrderPageKind kind_;
  QLabel* title_;
  CShareholderCombo* accounts_;
  CStockCodeCombo* code_;
  CPriceEdit* price_;
  QLabel* maxQuantity_;
  CQuantityEdit* quantity_;
  CQuotePanel* panel_;
  int security_ = -1;

 private:
  void BuildForm();
  void OnInitialUpdate();
  void OnAnswer();
  void OnQuote(uint32_t message, const uint8_t* packet);
  void OnOrderPasswordOption(bool on);

  void ShowFunds();
  void RefreshSiteLabel();
  void SetEntryMode(bool entry);
  void ShowRefusal(const std::string& message);
  bool ConfirmTradePassword(const char* prompt);
  // Sends the customer back to the box a check names.
  void SendBack(const orders::TicketCheck& check);
  bool ConfirmOrder(const std::string& text);
  void ShowOrderResult(std::span<const uint8_t> answer);
  bool IsResultInPage() const;

  QLabel* labels_[5];  // account, code, funds, price, largest quantity
  QLabel* funds_;
  QSpinBox* spin_;
  QPushButton* takeMax_;
  QLabel* quantityLabel_;
  QPushButton* submit_;
  QPushButton* clear_;
  QPushButton* resultOk_;
  QCheckBox* orderPassword_;
  QLabel* siteLabel_;
  QWidget* units_[4];  // the units beside funds, price, largest quantity, quantity
  QHBoxLayout* priceRow_;
  COrderTypeCombo* typeBox_ = nullptr;

  int quoteSerial_ = -1;
  int decimals_ = 3;
  int lastQuantity_ = 0;
  bool resultView_ = false;
  // The order's round: the answer of an order whose wait timed out is still
  // shown.
  orders::COrderTicket ticket_;
};
