// What the mini quote window shows, without a window: one stock with its
// quote, the Shanghai and Shenzhen main indexes with theirs, and the list
// the mouse wheel pages through. It takes the quotes of HQ_REALTIME
// replies, builds the window's one quote request and the texts of its
// line.
//
// Its quote request (HQ_REALTIME, QuoteRequests.h) names three keys: the
// stock's, the Shanghai index's and the Shenzhen index's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/StockList.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/records/QuoteRequests.h"

namespace shell {

// The settings of section MINIWINDOWS of config.ini, with their defaults.
struct MiniSettings {
  static constexpr int kCentred = -100;  // XPOS and YPOS both this: centre the window
  static constexpr int kMinAlpha = 100;
  static constexpr int kMaxAlpha = 255;
  int x = kCentred;
  int y = kCentred;
  int transparency = kMaxAlpha;
  int showCode = 1;
  int showShIndex = 0;
  int showSzIndex = 0;
  int autoHide = 0;

  // The display switch of a key (SHOWCODE, SHOWSHINDEX, SHOWSZINDEX,
  // AUTOHIDE); null for any other key.
  int* Switch(std::string_view key);
  const int* Switch(std::string_view key) const { return const_cast<MiniSettings*>(this)->Switch(key); }
};

// The colour a text of the line takes: the code's own, or that of the
// rise, level or fall of its last price against the previous close.
enum class MiniTone { Code, Rise, Level, Fall };

struct MiniPart {
  std::string text;
  MiniTone tone = MiniTone::Level;
};

class CMiniQuotes {
 public:
  static constexpr size_t kRequestSize = sizeof(RealtimeRequestHead6) + 3 * sizeof(StockKey);
  // The index kinds of the market directory the line shows.
  static constexpr int kShIndexKind = 3;
  static constexpr int kSzIndexKind = 4;

  // The list to page through and the stock shown, with its quote.
  void SetStock(const StockList& list, const StockEntry31& stock, const QuoteRecord129& quote);
  // Both index entries and their quotes as the directory holds them now.
  void RefreshIndexes(const MarketDirectory& directory);

  // An HQ_REALTIME reply: each record whose key is the stock's, else the
  // Shanghai index's, else the Shenzhen index's, replaces that quote.
  // Returns the number of records taken; other replies take none.
  int OnReply(const uint8_t* reply, size_t length);
  std::vector<uint8_t> BuildRequest() const;
  // A one-record HQ_REALTIME reply of the stock and its stored quote.
  std::vector<uint8_t> BuildStoredReply() const;
  // The wheel: towards the user the next stock (when there is one), away
  // from the user the previous one. True when the list's current stock
  // could be taken: it is then the shown stock and its quotes are asked
  // for, whether or not the list moved.
  bool Wheel(bool towardsUser);

  // False while the stock's key is all zero: nothing is drawn then.
  bool HasStock() const;
  // The parts of the line, left to right: the code (when shown), price
  // and change together, then each shown index.
  std::vector<MiniPart> BuildParts(const MiniSettings& settings) const;

  // The alpha after a drag of dx pixels while it is being changed.
  static int DragAlpha(int alpha, int dx);

  const StockEntry31& GetStock() const { return stock_; }
  const QuoteRecord129& GetQuote() const { return quote_; }
  const QuoteRecord129& GetShQuote() const { return shQuote_; }
  const QuoteRecord129& GetSzQuote() const { return szQuote_; }
  const StockList& GetList() const { return list_; }

 private:
  StockEntry31 stock_;
  QuoteRecord129 quote_{};
  StockList list_;
  StockEntry31 shIndex_;
  QuoteRecord129 shQuote_{};
  StockEntry31 szIndex_;
  QuoteRecord129 szQuote_{};
};

}  // namespace shell
