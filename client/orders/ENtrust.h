// The order page of the trading client: the customer picks a shareholder
// account, a security code, a price and a quantity; the page shows the
// quote panel, the available funds and the largest quantity the server
// allows, confirms the order, sends it and shows the server's answer.
// The buy page is this form as it stands; the other order pages are the
// same form assembled from the parts their page kind names (the position
// list, the order-type box, no quote panel) and placing their own order
// kind, whose strategy says what the order and its largest-quantity query
// are.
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

#include "client/orders/OrderPageLinks.h"
#include "client/orders/OrderTicket.h"
#include "client/orders/PositionRecords.h"
#include "client/widgets/TradePasswordGuard.h"
#include "client/quotesite/SecurityTable.h"
#include "client/shell/PageServices.h"
#include "client/widgets/FramePage.h"

class CPriceEdit;
class CQuantityEdit;
class COrderTypeCombo;
class CQuotePanel;
class CShareholderCombo;
class CStockCodeCombo;
class CSortReportListCtrl;
class QVBoxLayout;
class QHBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

// What the page shows beside the order: the available funds, the
// customer's positions listed below the form (a double click fills the
// order), the positions read without a list, or nothing (the funds are
// asked after an order for the document only).
enum class OrderSide { kFunds, kPositionList, kPositions, kNone };

// What tells one order page from another besides its order kind: its
// texts and the parts it shows.
struct OrderPageKind {
  uint8_t function;
  int confirmKind;
  const char* title;
  const char* priceLabel;
  const char* maxLabel;
  const char* quantityLabel;
  const char* resultTitle;
  bool askSide;  // the default price comes from ask 1 (else bid 1)
  OrderSide side = OrderSide::kFunds;
  bool priced = true;       // a price box, the quote panel's site label
  const char* unit = "股";  // of the largest quantity and the quantity
  bool typeBox = false;     // the market-price order-type box in place of the price
  bool quotePanel = true;
  bool renewsQuote = true;  // the quote timer renews the chosen security's quote
  // A new stock list looks the typed code up again (else the choice is
  // dropped).
  bool rematchesNewList = false;
  // Every quote answer fills the default price into the focused, empty
  // price box: the double click on a position focuses the box before the
  // position's quote has come. Without it only the chosen code's first
  // quote does, for a box entered before that quote came.
  bool quoteFillsPrice = false;
  bool blackTitle = false;  // the title in black, not in the side's colour
  // The decimals of every price of the page; 0: those of the security.
  int priceDecimals = 0;
};

inline constexpr OrderPageKind kBuyPageKind{kTradeBuy, 1, "买入委托", "买入价格", "最大可买",
                                            "买入数量", "买入委托结果", true};

// The timer that renews the chosen security's quote.
inline constexpr uint32_t kQuoteTimer = 5;
inline constexpr int kQuoteTimerMs = 6000;

class CENtrust : public CFramePage {
 public:
  // orderKind: the rules of the order the page places; the buy's priced
  // order of the page kind's function when none is given.
  CENtrust(CPageServices& owner, COrderPageLinks& links, QWidget* parent = nullptr, int waitTimeoutMs = session::kRequestTimeoutMs,
           const OrderPageKind& kind = kBuyPageKind, std::unique_ptr<orders::COrderKind> orderKind = nullptr);
  ~CENtrust() override;

  // Each time the page is shown: the side query asked again, entry fields
  // emptied.
  void Refresh() override;
  void LoadOrderPasswordOption();
  // The frame refills the code box when the quote site sent a new list.
  void FillStockList() override;
  // Types the code into the code box and looks it up (the funds page's
  // buy of a position).
  void EnterCode(const std::string& code);
  // From the funds page: the position at that index of the position
  // table becomes the chosen one and fills the code; -1 does nothing.
  void SetStockFromPosition(int index);
  void PresetPosition(int documentIndex) override { SetStockFromPosition(documentIndex); }
  void PresetCode(const std::string& code) override;

  // The handlers, public for the frame's commands and for tests.
  void OnSubmit();
  void OnClear();
  void OnCodeSelected(int index);
  void OnTakeMaxQuantity();
  void OnPriceSpin(bool up);
  void OnResultOk();
  void OnQuoteSiteMenu();
  void OnPositionDblClk();
  // Asks the largest quantity the order kind allows for what the boxes
  // hold.
  void QueryLargestQuantity();

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnTimer(uint32_t id) override;

  int ChosenSecurity() const { return security_; }
  int Decimals() const { return decimals_; }
  bool InResultView() const { return resultView_; }
  const std::optional<orders::PositionKey>& ChosenPosition() const { return chosen_; }
  // The listed positions; null on a page without the list.
  CSortReportListCtrl* PositionList() const { return list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Enter that no box took presses "委托" (or the focused button).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildForm();
  void AddPositionList();
  void AddOrderTypeBox();
  void OnInitialUpdate();
  void OnAnswer();
  void OnQuote(uint32_t message, const uint8_t* packet);
  void OnStockListReady(platform::WPARAM wParam);
  void OnAccountChanged();
  void OnSecurityChosen(const shell::SecurityEntry& entry);
  void OnQueryAnswer(const TradeAnswer& answer);
  void OnPriceFocus();
  // The default price from the quote panel, into an empty price box.
  void FillDefaultPrice();
  void OnPriceLeave();
  void OnQuantityFocus();

  // The side part: funds or positions asked, shown, and asked again after
  // an order.
  void RequestSideData();
  void ShowSideData();
  void AfterOrder();
  void ShowFunds();
  void ShowPositionQuantity();
  void FillPositionList();
  // The first position of the selected account in the chosen security.
  void FindPosition();
  void ChoosePosition(const orders::PositionRow& row);
  // The chosen position's row in the table, when it is there.
  std::optional<orders::PositionRow> ChosenRow() const;
  bool ReadsPositions() const { return kind_.side == OrderSide::kPositionList || kind_.side == OrderSide::kPositions; }

  // A typed code that lacks its leading zeros is completed and looked up.
  void CompleteCode();
  // After a new stock list the chosen index is stale: the code in the box
  // is looked up again.
  void RematchCode();
  std::string SelectedShareholderCode() const;
  // The selected account's market, currency and code and the login's fund
  // account.
  orders::OrderFields AccountFields() const;
  // The account fields with the code, price and order type of the boxes.
  orders::OrderDetails EntryDetails() const;
  void ClearEntryFields();
  // A whole code the market does not list: a tip under the code box says so.
  void SayUnknownCode();
  void LoadQuote();
  // Empties the quote panel for another security, or none.
  void ClearQuote();
  void RecomputeDecimals();
  // The entry of the security table, or null outside it.
  const shell::SecurityEntry* Security() const;
  void RefreshSiteLabel();
  void SetEntryMode(bool entry);
  void ShowOrderResult(std::span<const uint8_t> answer);
  bool IsResultInPage() const;

  CPageServices& owner_;
  COrderPageLinks& links_;
  OrderPageKind kind_;
  QLabel* title_;
  CShareholderCombo* accounts_;
  CStockCodeCombo* code_;
  CPriceEdit* price_;
  QLabel* maxQuantity_;
  CQuantityEdit* quantity_;
  CQuotePanel* panel_;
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
  QVBoxLayout* page_;
  COrderTypeCombo* typeBox_ = nullptr;
  QLabel* listTitle_ = nullptr;
  CSortReportListCtrl* list_ = nullptr;

  int security_ = -1;
  int quoteSerial_ = -1;
  // A quote answer came for the chosen security.
  bool quoted_ = false;
  int decimals_ = 3;
  int lastQuantity_ = 0;
  bool resultView_ = false;
  // The position a sell carries, kept by account and code and looked up
  // again in the document's position table whenever it is read: the table
  // is emptied and refilled after every sell.
  std::optional<orders::PositionKey> chosen_;
  // The order's round: the answer of an order whose wait timed out is still
  // shown.
  orders::COrderTicket ticket_;
};
