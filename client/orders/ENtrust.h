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
#include <span>
#include <string>

#include "client/orders/OrderPageOwner.h"
#include "client/orders/TradePasswordGuard.h"
#include "client/quotesite/SecurityTable.h"
#include "platform/qt/MessageWindow.h"

class CPriceEdit;
class CQuantityEdit;
class CQuotePanel;
class CRequestWaitDlg;
class CShareholderCombo;
class CStockCodeCombo;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

// What tells one order page from another.
struct OrderPageKind {
  uint8_t function;
  int confirmKind;
  int pageType;
  const char* title;
  const char* priceLabel;
  const char* maxLabel;
  const char* quantityLabel;
  const char* resultTitle;
  bool askSide;  // the default price comes from ask 1 (else bid 1)
};
inline constexpr OrderPageKind kBuyPageKind{'1', 1, 2, "买入委托", "买入价格", "最大可买",
                                            "买入数量", "买入委托结果", true};

// The timer that renews the chosen security's quote.
inline constexpr uint32_t kQuoteTimer = 5;
inline constexpr int kQuoteTimerMs = 6000;

class CENtrust : public QWidget, public platform::MessageWindow {
 public:
  CENtrust(COrderPageOwner& owner, QWidget* parent = nullptr, int waitTimeoutMs = 120000,
           const OrderPageKind& kind = kBuyPageKind);
  ~CENtrust() override;

  // Each time the page is shown: funds asked again, entry fields emptied.
  void Refresh();
  void LoadOrderPasswordOption();
  // The frame refills the code box when the quote site sent a new list.
  void FillStockList();

  // The handlers, public for the frame's commands and for tests.
  void OnSubmit();
  void OnClear();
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

 private:
  void BuildForm();
  void OnInitialUpdate();
  void OnAnswer();
  void OnQuote(uint32_t message, const uint8_t* packet);
  void OnStockListReady(platform::WPARAM wParam);
  void OnAccountChanged();
  void OnPriceFocus();
  void OnPriceLeave();
  void OnOrderPasswordOption(bool on);

  void ShowFunds();
  void ClearEntryFields();
  void LoadQuote();
  void RefreshSiteLabel();
  void RecomputeDecimals();
  void SetEntryMode(bool entry);
  bool IsResultInPage() const;
  // The order's answer: the result shown in a box or in the page.
  void ShowOrderResult(std::span<const uint8_t> answer);
  void ShowRefusal(const std::string& message);
  bool ConfirmTradePassword(const char* prompt);
  // The entry of the security table, or null outside it.
  const quotesite::SecurityEntry* Security() const;
  bool Waiting() const;

  COrderPageOwner& owner_;
  OrderPageKind kind_;
  int waitTimeoutMs_;

  QLabel* title_;
  QLabel* labels_[5];  // account, code, funds, price, largest quantity
  CShareholderCombo* accounts_;
  CStockCodeCombo* code_;
  QLabel* funds_;
  CPriceEdit* price_;
  QSpinBox* spin_;
  QLabel* maxQuantity_;
  QPushButton* takeMax_;
  QLabel* quantityLabel_;
  CQuantityEdit* quantity_;
  QPushButton* submit_;
  QPushButton* clear_;
  QPushButton* resultOk_;
  QCheckBox* orderPassword_;
  QLabel* siteLabel_;
  CQuotePanel* panel_;
  QWidget* units_[4];  // the units beside funds, price, largest quantity, quantity

  int quoteSerial_ = -1;
  int security_ = -1;
  int decimals_ = 3;
  int lastQuantity_ = 0;
  bool resultView_ = false;
  // The order of the wait dialog that timed out: its answer is still shown.
  bool lateOrder_ = false;
  CRequestWaitDlg* wait_ = nullptr;
};
