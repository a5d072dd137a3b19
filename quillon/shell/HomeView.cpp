/*
 * Shows the first stocks of the markets with their latest quotes in one table. ReloadStocks
 * gathers the stocks from the directory into m_Stocks, and OnReply picks out the realtime replies;
 * both end in FillRows, which builds the whole table anew from m_Stocks. QuoteRowTexts turns a
 * stock and its quote into the texts of a row.
 */
#include "quillon/shell/HomeView.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/CodePage.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/uikit/DrawHelpers.h"
#include "quillon/uikit/FontColor.h"

namespace shell {

namespace {

constexpr char kEmptyMark[] = "  －  ";
constexpr int kColumnWidth = 90;

std::string Format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// The signed-value cells take their colour from the first character: "+"
// rise, "-" fall, anything else unchanged; the sign itself is not drawn.
std::string Signed(char sign, const char* pattern, double value) { return sign + Format(pattern, value); }

}  // namespace

// With last 10.50 and prevClose 10.00 the row reads +10.50, +0.50 and +5.00%, then the volume
// without decimals.
std::vector<std::string> QuoteRowTexts(const StockEntry31& stock, const QuoteRecord129& quote) {
  std::vector<std::string> texts;
  // A code that fills its whole array has no terminating null, so strnlen stops at the array's
  // size.
  texts.emplace_back(stock.key.code, strnlen(stock.key.code, sizeof stock.key.code));
  texts.push_back(platform::AnsiToUtf8(std::string_view(stock.name, strnlen(stock.name, sizeof stock.name))));
  if (quote.last <= 0) {
    // Price, change, percent and volume each get the mark, so the row still has one text for each
    // column.
    texts.insert(texts.end(), 4, kEmptyMark);
    return texts;
  }
  // Without a previous close the change counts as 0: the price is drawn as unchanged, and the
  // percent, which would divide by zero, gets the empty mark.
  const double change = quote.prevClose > 0 ? quote.last - quote.prevClose : 0.0;
  // A difference within 0.0005 either way counts as unchanged, so a tiny rounding error does not
  // colour an unmoved price.
  const char sign = change > 0.0005 ? '+' : change < -0.0005 ? '-' : ' ';
  texts.push_back(Signed(sign, "%.2f", quote.last));
  texts.push_back(Signed(sign, "%.2f", std::abs(change)));
  texts.push_back(quote.prevClose > 0 ? Signed(sign, "%.2f%%", std::abs(change) * 100.0 / quote.prevClose)
                                      : kEmptyMark);
  texts.push_back(Format("%.0f", quote.volume));
  return texts;
}

CHomeView::CHomeView(MainFrameServices& frame, QWidget* parent)
    : CBaseView(frame, parent), table_(this, StockEntry31()) {
  table_.Create(kTableTitle | kTableHeader | kTableHLines | kTableSelect);
  table_.SetTitle("行情");
  // The columns must stay in the order of the texts from QuoteRowTexts, which are matched to them
  // by position.
  table_.AddKeyColumn("代码", kColumnWidth, SchemeFlatColor, kCellLeft, kColShown);
  table_.AddColumn("名称", kColumnWidth, SchemeFlatColor, kCellLeft, kColShown);
  for (const char* caption : {"现价", "涨跌", "涨幅"}) {
    table_.AddNumberColumn(caption, kColumnWidth, kSignedDropSign, SchemeFlatColor, kCellRight, kColShown);
  }
  table_.AddColumn("总手", kColumnWidth, SchemeFlatColor, kCellRight, kColShown);
  table_.ReloadColors();
  root_.SetPanes(0, 1);
  root_.SetPaneInfo(0, CSplitter::kPaneRest, 0, 0);
  AddObject(&table_);
  SetRootObject(&root_);
  SetTitle("行情");
}

// The members are destroyed before the base part, so the objects are detached while they still
// exist.
CHomeView::~CHomeView() { RemoveAllObjects(); }

void CHomeView::OnInitialUpdate(const StockTable* stocks, const StockList* pages) {
  CBaseView::OnInitialUpdate(stocks, pages);
  AddObject(&table_);
  OnLayoutChanged();
}

void CHomeView::OnLayoutChanged() {
  RECT pane;
  root_.GetPaneRect(0, &pane);
  table_.SetRect(&pane);
}

int CHomeView::ReloadStocks() {
  const MarketDirectory& directory = GetDirectory();
  m_Stocks.Clear();
  // All three loops test the limit, so the gathering can stop in the middle of a class.
  for (int m = 0; m < directory.GetMarketCount() && m_Stocks.GetCount() < kMaxRows; ++m) {
    const MarketTable* market = directory.GetMarketAt(m);
    // Ids from 128 up are passed over, among them the user-block pseudo-market 131.
    if (!market || market->GetMarketId() >= 128) continue;
    for (int t = 0; t < market->GetClassCount() && m_Stocks.GetCount() < kMaxRows; ++t) {
      const StockTable* table = market->GetStockTableAt(t);
      for (int i = 0; table && i < table->GetCount() && m_Stocks.GetCount() < kMaxRows; ++i) {
        m_Stocks.AddStock(table->GetStocks()[static_cast<size_t>(i)]);
      }
    }
  }
  CBaseView::ReloadStocks();
  FillRows();
  return m_Stocks.GetCount();
}

void CHomeView::OnReply(const std::uint8_t* packet, std::size_t length) {
  CBaseView::OnReply(packet, length);
  // The length is tested first, so that the type is not read from a packet shorter than its head.
  if (length < kPacketHeadSize || ReadAt<uint16_t>(packet, kPacketTypeOffset) != HQ_REALTIME) return;
  FillRows();
  // Sent on each realtime reply that leaves a price in the list, not just on the first.
  if (GetPricedRows() > 0) emit QuotesShown();
}

void CHomeView::FillRows() {
  table_.DeleteAllRows(true);
  for (int i = 0; i < m_Stocks.GetCount(); ++i) {
    QuoteRecord129 quote;
    m_Stocks.GetQuote(quote, i);
    const std::vector<std::string> texts = QuoteRowTexts(m_Stocks.GetStocks()[static_cast<size_t>(i)], quote);
    // The views point into texts, which must stay unchanged until AddRow returns.
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    table_.AddRow(RowTexts(views.data(), views.size()));
  }
  update();
}

// Uses the same price test as QuoteRowTexts, so a quote counted here is one whose row shows a
// price.
int CHomeView::GetPricedRows() const {
  int priced = 0;
  for (const QuoteRecord129& quote : m_Stocks.GetQuotes()) priced += quote.last > 0 ? 1 : 0;
  return priced;
}

}  // namespace shell
