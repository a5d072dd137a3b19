// What the quote board needs to place a quick order: the trading client's
// last reported state, and the quick buy and sell dialogs, which the board
// hands the price and the stock.
#pragma once

#include "quillon/market/records/MarketRecords.h"

#include <string>

// Trading client states as the client reports them to the main frame.
enum : int { kTradeClientLoggedIn = 1, kTradeClientLocked = 3 };

struct QuickTradeOrder {
  bool buy = true;
  std::string price;  // the cell's price, "0" when it had none
  std::string code, name;
  StockEntry31 stock;
  int decimals = 2;
};

class CQuickTradeHost {
 public:
  virtual int GetTradeClientState() const = 0;
  // Opens the quick buy or sell dialog, modally.
  virtual void OpenQuickTrade(const QuickTradeOrder& order) = 0;

 protected:
  ~CQuickTradeHost() = default;
};
