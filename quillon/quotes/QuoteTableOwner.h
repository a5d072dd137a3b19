// What the quote table needs of the view that owns it: the stock list it
// shows, the request path to the quote server and the quote subscription.
#pragma once

#include <cstdint>
#include <vector>

class StockTable;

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

 protected:
  ~CQuoteTableOwner() = default;
};
