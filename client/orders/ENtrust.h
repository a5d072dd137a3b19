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
#include <optional>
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
  int pageType;
  const char* title;
  const char* priceLabel;
  const char* maxLabel;
  const char* quantityLabel;
  const char* resultTitle;
  bool askSide;  // the default price comes from ask 1 (else bid 1)
  bool showsFunds = true;  // the available funds and the quote-site label
  bool priced = true;      // a price box, the quote panel's site label
  const char* unit = "股";  // of the largest quantity and the quantity
};

// What an order is placed at: the price, or a market-price order type.
struct OrderTerms {
  double price = 0;
  std::string text;  // the price as confirmed, or the order type's caption
};
inline constexpr OrderPageKind kBuyPageKind{kTradeBuy, 1, 2, "买入委托", "买入价格", "最大可买",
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

  // What tells the other pages of the pattern from the buy page: the
  // query beside the order (funds here), what it shows, how a chosen
  // security picks the account, and the order request itself.
  virtual void RequestSideData();
  virtual void ShowSideData();
  virtual void OnSecurityChosen(const quotesite::SecurityEntry& entry);
  virtual bool IsQueryAnswer(uint8_t function) const;
  virtual void OnQueryAnswer(const TradeAnswer& answer);
  virtual TradeRequest BuildOrder(const orders::OrderFields& fields) const;
  virtual void OnAccountChanged();
  virtual void OnPriceFocus();
  virtual void OnPriceLeave();
  virtual void OnStockListReady(platform::WPARAM wParam);
  virtual bool IsResultInPage() const;
  // After a successful order: the page's query again.
  virtual void AfterOrder();
  // Submission: the price (or order type) read, the confirmation's text
  // and question, and the order's answer shown.
  virtual std::optional<OrderTerms> ReadOrderTerms();
  virtual std::string ConfirmationText(const std::string& shareholder, const std::string& code,
                                       const OrderTerms& terms, const std::string& quantity) const;
  virtual bool ConfirmOrder(const std::string& text);
  virtual void ShowOrderResult(std::span<const uint8_t> answer);
  // A typed code that lacks its leading zeros is completed and looked up.
  void CompleteCode();
  // After a new stock list the chosen index is stale: the code in the box
  // is looked up again.
  void RematchCode();
  // Puts a page's own box in place of the price box.
  void AddToPriceRow(QWidget* box);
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
  bool Waiting() const;

  int waitTimeoutMs_;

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

  int quoteSerial_ = -1;
  int decimals_ = 3;
  int lastQuantity_ = 0;
  bool resultView_ = false;
  // The order of the wait dialog that timed out: its answer is still shown.
  bool lateOrder_ = false;
  CRequestWaitDlg* wait_ = nullptr;
};
