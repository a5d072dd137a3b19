// The third-board order page in its eight modes (buy and sell, intention,
// fixed-price and trade-confirmation orders). Its securities come from
// the list the trade server sends for the third board; it asks the server
// for a price and the largest quantity, and runs the order round of every
// order page with the third-board order kind (a field-list request).
//
// It is laid out on the order pages' form grid from their parts (title,
// price spin, "↓", submit and clear, order-password option) with the
// counterparty fields of its own. It is not a CENtrust: its form numbers
// the same roles with other ids, its code box lists the trade server's
// third-board securities instead of the quote site's, and it has no quote
// panel, funds, result view or skinned buttons.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/orders/OrderTicket.h"
#include "client/shell/PageServices.h"
#include "client/widgets/FramePage.h"

namespace orders {
class COrderFormGrid;
}
class CShareholderCombo;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

struct ThirdBoardMode {
  const char* title;
  bool buy;
  const char* tradeCode;
};
// The page registry picks a mode by its number (1 to 8).
inline constexpr ThirdBoardMode kThirdBoardModes[8] = {
    {"买入委托", true, "0B"},     {"卖出委托", false, "0S"},     {"意向买入委托", true, "HB"},
    {"意向卖出委托", false, "HS"}, {"定价买入委托", true, "OB"}, {"定价卖出委托", false, "OS"},
    {"成交确认买入委托", true, "1B"}, {"成交确认卖出委托", false, "1S"}};

class CEntrustThirdMarket : public CFramePage {
 public:
  // mode: 1 to 8.
  CEntrustThirdMarket(CPageServices& owner, int mode, QWidget* parent = nullptr, int waitTimeoutMs = session::kRequestTimeoutMs);
  ~CEntrustThirdMarket() override;

  void Refresh() override;
  void OnSubmit();
  void OnClear();
  void OnPriceSpin(bool up);
  void OnTakeMaxQuantity();
  // Looks the box's text, up to its first character that is not a digit,
  // up in the security list by code and by the pinyin initials of the
  // name, and chooses the row found.
  void OnCodeEdited();
  void SetStockFromPosition(int index);
  void PresetPosition(int documentIndex) override { SetStockFromPosition(documentIndex); }

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Enter presses the default button "委托", whose checks move the focus
  // on to the box still to fill, as on the buy page.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool TradeConfirmation() const { return mode_.tradeCode[0] == '1'; }
  // Refills the code box from the document's table, empty; the page is
  // then as on its first visit.
  void FillCodeList();
  // Lists the document's table in the code box, none chosen.
  void ListCodes();
  // Empties the price, the largest quantity and the quantity.
  void ClearFigures();
  // The price and largest quantity shown belong to one code: another code
  // (typed or chosen) empties both until its own price comes.
  void TakeCode(const std::string& code);
  void QueryPrice();
  // The selected account's fields of a request, with the fund account.
  orders::OrderDetails AccountDetails() const;
  void QueryMaxQuantity();
  void OnAnswer();
  void OnQueryRows(const TradeAnswer& answer);
  void ShowOrderResult(std::span<const uint8_t> answer);
  // After a taken order: the largest quantity less the order's, the
  // positions asked again.
  void OnOrderTaken(int32_t quantity);
  std::string CodeText() const;
  TradeRequest Head(uint8_t function) const;

  CPageServices& owner_;
  ThirdBoardMode mode_;
  QLabel* title_;
  CShareholderCombo* accounts_;
  QComboBox* code_;
  QLineEdit* price_;
  QLabel* maxQuantity_;
  QLineEdit* quantity_;
  // The counterparty's seat and the agreement number, which the
  // trade-confirmation modes show and send.
  struct CounterpartyFields {
    QLabel* seatLabel = nullptr;
    QLineEdit* seat = nullptr;
    QLabel* numberLabel = nullptr;
    QLineEdit* number = nullptr;
    void AddTo(orders::COrderFormGrid& form) const;
    void SetVisible(bool visible) const;
    void Fill(orders::OrderDetails& details) const;
  } counterparty_;
  QCheckBox* orderPassword_;
  QPushButton* submit_;
  orders::COrderTicket ticket_;
  // The quantity of the order last sent, which a refusal gives back.
  int32_t sentQuantity_ = 0;
  // The code whose price the price box holds (empty: none asked yet).
  std::string pricedCode_;
};
