// What an intraday chart needs of the view that holds it besides drawing
// (CObjectHost): the request path to the quote server, the local history
// store, the program folder of its settings, the user-stock dialog, a new
// layout of the view, and the information-mark dialog when the view has
// one. The view implements it; the chart never sees the view itself.
#pragma once

#include "platform/Process.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// The information-mark dialog of a chart: the day's information titles of
// the stock, and the text of the chosen one.
class CInfoMineDialog {
 public:
  virtual void SetStockAndKind(std::uint8_t kind, const StockKey& key) = 0;
  virtual void SetIndexEntries(const InfoIndexEntry* entries, int count) = 0;
  // True when an entry of the date exists; it is then selected.
  virtual bool SelectByDate(std::int32_t date) = 0;
  virtual void ShowInfoText(const std::uint8_t* reply, std::size_t length) = 0;
  virtual void ClearContent() = 0;
  virtual void Show() = 0;

 protected:
  ~CInfoMineDialog() = default;
};

class CTrendOwner {
 public:
  // Sends a request body; with useCache the local store may answer it.
  virtual void SendTrendRequest(std::vector<std::uint8_t>& body, bool useCache) = 0;
  // The date of a day held in the stock's local history-minute file: the
  // daysBack-th day back, or (daysBack 0) the day of the date; 0 when absent.
  virtual std::int32_t FindHistoryMinuteDay(const StockKey& key, std::int32_t date, int daysBack) = 0;
  // The information vendor that requests name; false when no vendor list
  // is stored.
  virtual bool GetInfoVendor(std::uint8_t& vendor) = 0;
  virtual std::string GetTrendProgramFolder() = 0;
  // The add-to-user-stocks dialog for the stock.
  virtual void AddToUserStocks(const StockEntry31& stock) = 0;
  // The user blocks offered in the context menu, in file order.
  virtual std::vector<std::string> GetUserBlockNames() = 0;
  // The view lays out its objects again.
  virtual void RelayoutView() = 0;
  // The information-mark dialog, or null when the view has none.
  virtual CInfoMineDialog* GetInfoMineDialog() = 0;
  // Whether the view carries the overlay stock commands of the menu.
  virtual bool OffersOverlayCommands() { return false; }
  // Opens a web page of the program's own (a fixed address, never one
  // read from a peer) with the desktop's browser.
  virtual void OpenWebPage(const std::string& address) { platform::OpenDocument(address); }

 protected:
  ~CTrendOwner() = default;
};
