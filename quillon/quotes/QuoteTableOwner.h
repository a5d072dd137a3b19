// What the quote table needs of the view that owns it: the stock list it
// shows, the request path to the quote server and the quote subscription,
// the loading of a tab's class, and the views and lists its keys open.
// The hooks a table can do without have empty defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MarketDirectory;
class StockList;
class StockTable;
struct StockEntry31;

class CQuoteTableOwner {
 public:
  // The view's stock list: one row per stock, in list order.
  virtual StockTable& GetListStocks() = 0;
  // Sends a request body whose serial the frame stamps.
  virtual void SendQuoteRequest(std::vector<std::uint8_t>& body) = 0;
  // The rows on screen changed: subscribe to their stocks.
  virtual void RenewSubscription() = 0;
  // True while the frame replays a stored reply.
  virtual bool IsReplayingReply() const = 0;

  // The directory the category pseudo-markets (industries, blocks, user
  // blocks) are registered in; null when the table may not change it.
  virtual MarketDirectory* GetListDirectory() { return nullptr; }
  // The program folder whose config.ini and user lists the table reads.
  virtual std::string GetListFolder() { return std::string(); }
  // The tabs were built again from the directory.
  virtual void OnTabsBuilt() {}
  // Loads the list of the shown tab and class again, refreshes and
  // subscribes (after a user list changed).
  virtual void ReloadShownList() {}
  // The layout shows another number of rows (after a resize): subscribe
  // to them once the drawing is done.
  virtual void OnVisibleRowsChanged() {}
  // The stock a row shows was removed from the list: repaint and subscribe.
  virtual void RefreshList() { RenewSubscription(); }
  // Enter on a row: the analysis view of the stock, paging through the
  // stocks of the rows.
  virtual void OpenAnalysis(const StockEntry31&, const StockList&) {}
  // F10 on a row: the company information of the stock.
  virtual void OpenF10(const StockEntry31&) {}
  // Insert on a row: true when the stock went into a user block.
  virtual bool AddToUserStocks(const StockEntry31&) { return false; }
  // Alt+M: the rows in the multi-stock view.
  virtual void OpenMultiStock() {}
  // Ctrl+Z on a row: the frame goes to the tray and the mini window shows
  // the stock, paging through the stocks of the rows.
  virtual void ShowMiniWindow(const StockEntry31&, const StockList&) {}

 protected:
  ~CQuoteTableOwner() = default;
};
