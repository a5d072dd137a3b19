// The third-board order page in its eight modes (buy and sell, intention,
// fixed-price and trade-confirmation orders). Its securities come from
// the list the trade server sends for the third board; it asks the server
// for a price and the largest quantity, and sends the order as a
// field-list request.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

#include "client/orders/OrderPageOwner.h"
#include "platform/qt/MessageWindow.h"

class CRequestWaitDlg;
class CShareholderCombo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

struct ThirdBoardMode {
  int pageType;
  const char* title;
  bool buy;
  const char* tradeCode;
};
inline constexpr ThirdBoardMode kThirdBoardModes[8] = {
    {49, "买入委托", true, "0B"},     {50, "卖出委托", false, "0S"},     {51, "意向买入委托", true, "HB"},
    {52, "意向卖出委托", false, "HS"}, {53, "定价买入委托", true, "OB"}, {54, "定价卖出委托", false, "OS"},
    {55, "成交确认买入委托", true, "1B"}, {56, "成交确认卖出委托", false, "1S"}};


class CEntrustThirdMarket : public QWidget, public platform::MessageWindow {
 public:
  // mode: 1 to 8.
  CEntrustThirdMarket(COrderPageOwner& owner, int mode, QWidget* parent = nullptr, int waitTimeoutMs = 120000);
  ~CEntrustThirdMarket() override;

  void Refresh();
  void OnSubmit();
  void OnClear();
  void OnPriceSpin(bool up);
  void OnTakeMaxQuantity();
  // Types the code text and looks it up in the security list.
  void OnCodeEdited();
  void SetStockFromPosition(int index);

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool TradeConfirmation() const { return mode_.tradeCode[0] == '1'; }
  void FillCodeList();
  void QueryPrice();
  void QueryMaxQuantity();
  void OnAnswer();
  std::string CodeText() const;
  bool Waiting() const;
  TradeRequest Head(uint8_t function) const;

  COrderPageOwner& owner_;
  ThirdBoardMode mode_;
  int waitTimeoutMs_;
  QLabel* title_;
  CShareholderCombo* accounts_;
  QComboBox* code_;
  QLineEdit* price_;
  QLabel* maxQuantity_;
  QLineEdit* quantity_;
  QLineEdit* matchSeat_;
  QLineEdit* matchNumber_;
  QCheckBox* orderPassword_;
  CRequestWaitDlg* wait_ = nullptr;
};
