// The quote table beside an order page's entry fields: five ask levels,
// the last price and its change, five bid levels, the limits, the previous
// close, open, high, low, volume and amount, and the bond or fund extras,
// each book volume with a bar. The page feeds it; CQuoteCells holds what
// it shows.
#pragma once

#include <QColor>
#include <QWidget>

#include "client/orders/QuoteCells.h"

// The main frame's layout metrics the panel draws with.
struct QuotePanelMetrics {
  int cellHeight = 16;
  int fontHeight = 12;
  int barWidth = 40;
};

class CQuotePanel : public QWidget {
 public:
  // An invalid colour takes the window-text or button-face colour.
  explicit CQuotePanel(QWidget* parent = nullptr, QColor text = {}, QColor background = {},
                       QuotePanelMetrics metrics = {});

  void SetColors(QColor text, QColor background);
  void SetContext(orders::QuoteContext context) { context_ = context; }
  void SetDecimals(int decimals) { cells_.SetDecimals(decimals); }

  void Clear();
  void SetStockCode(std::string_view code) { cells_.SetStockCode(code); }
  void SetStockName(std::string_view name) { cells_.SetStockName(name); }
  void SetPreviousClose(double close) { cells_.SetPreviousClose(close); }
  void ShowPriceLimits(char currency);
  void ShowQuote(std::span<const uint8_t> record);
  bool IsBookEmpty() const { return cells_.IsBookEmpty(); }

  const orders::CQuoteCells& Cells() const { return cells_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The colour of a price against the previous close.
  QColor PriceColour(const std::string& text) const;

  orders::CQuoteCells cells_;
  orders::QuoteContext context_;
  QColor text_;
  QColor background_;
  int rowHeight_;
  int fontHeight_;
  int barWidth_;
};
