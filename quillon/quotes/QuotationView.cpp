#include "quillon/quotes/QuotationView.h"

#include "platform/CodePage.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/settings/ConfigIni.h"

#include <QDate>

#include <algorithm>
#include <array>

#include <cstring>

namespace {

constexpr int kKindBit8 = 8;
constexpr int kKindBit4 = 4;
constexpr int kFuturesMarket = 3;

}  // namespace

int ListTypeOfClass(int marketId, const StockClassEntry& entry) {
  const std::string name = platform::AnsiToUtf8(std::string_view(entry.name, strnlen(entry.name, sizeof(entry.name))));
  if (name == "上证指数" || name == "深证指数") return 0;
  if (entry.kind & kKindBit8) return 2;
  if (entry.kind & kKindBit4) return 3;
  if (marketId == kFuturesMarket) return 4;
  return 1;
}

std::vector<std::string> HiddenCaptions(int type, int year) {
  std::vector<std::string> hidden;
  auto add = [&](std::initializer_list<const char*> captions) { hidden.insert(hidden.end(), captions.begin(), captions.end()); };
  const std::array<std::string, 6> earnings = EarningsCaptions(year);
  const std::initializer_list<const char*> finance = {"总股本(万)", "流通股(万)", "流通市值(亿)", "主营收入(亿)",
                                                      "利润总额(万)", "净利润(万)", "资本公积金(亿)", "总资产(亿)",
                                                      "股东权益(亿)", "资产负债比 %", "调整后每股净资产", "净资产收益率%"};
  add({"index", "MarketID"});
  switch (type) {
    case 0:
      add({"持仓", "买入", "卖出", "市盈率", "市盈率(修正)", "换手率%", "买盘", "卖盘", "单位净值"});
      add(finance);
      hidden.insert(hidden.end(), earnings.begin(), earnings.end());
      break;
    case 2:
      add({"持仓", "昨收", "今开", "最高", "最低", "最新", "买入", "卖出", "涨幅%", "现量(手)", "均价", "涨跌",
           "振幅%", "委比%", "委差", "量比", "上涨家数", "平盘家数", "下跌家数", "单位净值", "市盈率", "市盈率(修正)",
           "换手率%", "买盘", "卖盘"});
      add(finance);
      hidden.insert(hidden.end(), earnings.begin(), earnings.end());
      break;
    case 3:
      add({"持仓", "证券只数", "上涨家数", "平盘家数", "下跌家数"});
      break;
    case 4:
      add({"成交金额(万)", "市盈率", "市盈率(修正)", "换手率%", "成交笔数", "证券只数", "上涨家数", "平盘家数",
           "下跌家数", "单位净值"});
      add(finance);
      hidden.insert(hidden.end(), earnings.begin(), earnings.end());
      break;
    default:
      add({"持仓", "证券只数", "上涨家数", "平盘家数", "下跌家数", "单位净值"});
      break;
  }
  return hidden;
}

CQuotationView::CQuotationView(MainFrameServices& frame, QWidget* parent)
    : CBaseView(frame, parent), table_(this, QDate::currentDate().year()), year_(QDate::currentDate().year()) {
  table_.Create(~unsigned{kTableTitle | kTableOutline});
  table_.SetTitle("动态显示牌");
  table_.ReloadColors();
  table_.SetListOwner(this);
  root_.SetPanes(0, 1);
  root_.SetPaneInfo(0, CSplitter::kPaneRest, 0, 0);
  AddObject(&table_);
  SetRootObject(&root_);
  SetTitle("动态显示牌");
  pageTurnSeconds_ = CConfigIni(frame.GetProgramFolder()).GetQuotePageDownCount();
}

CQuotationView::~CQuotationView() {
  KillObjectTimer(kPageTimer);
  RemoveAllObjects();
}

void CQuotationView::OnInitialUpdate(const StockTable* stocks, const StockList* pages) {
  CBaseView::OnInitialUpdate(stocks, pages);
  AddObject(&table_);
  OnLayoutChanged();
  if (pageTurnSeconds_ > 0) SetPageTurn(pageTurnSeconds_);
}

void CQuotationView::OnLayoutChanged() {
  RECT pane;
  root_.GetPaneRect(0, &pane);
  table_.SetRect(&pane);
}

void CQuotationView::SetColumnSet(int type) {
  SetListType(type);
  table_.SetListType(type);
  const std::vector<std::string> hidden = HiddenCaptions(type, year_);
  for (int i = 0; i < table_.GetColumnCount(); ++i) {
    CGridColProp* column = table_.GetColumn(i);
    const bool hide = std::find(hidden.begin(), hidden.end(), column->GetCaption()) != hidden.end();
    column->SetFlags(hide ? unsigned{kColNotSaved} : unsigned{kColShown}, kColShown | kColNotSaved);
  }
  table_.LoadColumns(type);
  update();
}

int CQuotationView::SelectClass(int marketIndex, int classIndex) {
  const MarketDirectory& directory = GetDirectory();
  const MarketTable* market = directory.GetMarketAt(marketIndex);
  const StockTable* stocks = market ? market->GetStockTableAt(classIndex) : nullptr;
  if (!stocks) return 0;
  m_Stocks = *stocks;
  for (int i = 0; i < m_Stocks.GetCount(); ++i) {
    const QuoteRecord129 quote = directory.GetQuote(m_Stocks.GetStocks()[static_cast<std::size_t>(i)].key);
    m_Stocks.SetStockAt(nullptr, &quote, i);
  }
  const auto& classes = market->GetClassEntries();
  const int classCode = m_Stocks.GetCount() > 0 ? m_Stocks.GetStocks().front().key.classCode : -1;
  const auto entry = std::find_if(classes.begin(), classes.end(),
                                  [&](const StockClassEntry& c) { return c.classCode == classCode; });
  SetColumnSet(entry != classes.end() ? ListTypeOfClass(market->GetMarketId(), *entry) : 1);
  table_.SetSelectedMarket(market->GetMarketId());
  table_.LoadAllRows();
  classChosen_ = true;
  RenewSubscription();
  return 1;
}

int CQuotationView::ReloadStocks() {
  if (!classChosen_) {
    const MarketDirectory& directory = GetDirectory();
    for (int m = 0; m < directory.GetMarketCount(); ++m) {
      const MarketTable* market = directory.GetMarketAt(m);
      if (!market || market->GetMarketId() >= 128) continue;
      for (int c = 0; c < market->GetClassCount(); ++c) {
        const StockTable* table = market->GetStockTableAt(c);
        if (table && table->GetCount() > 0) return SelectClass(m, c) ? m_Stocks.GetCount() : 0;
      }
    }
    return 0;
  }
  return m_Stocks.GetCount();
}

void CQuotationView::OnReply(const std::uint8_t* packet, std::size_t length) {
  CBaseView::OnReply(packet, length);
  if (length < kPacketHeadSize || ReadAt<std::uint16_t>(packet, kPacketTypeOffset) != HQ_REALTIME) return;
  if (GetPricedRows() > 0) emit QuotesShown();
}

void CQuotationView::SendQuoteRequest(std::vector<std::uint8_t>& body) { GetFrame().SendRequest(body); }

void CQuotationView::SetPageTurn(int seconds) {
  pageTurnSeconds_ = seconds > 0 ? seconds : 0;
  if (pageTurnSeconds_ == 0) {
    KillObjectTimer(kPageTimer);
    return;
  }
  SetObjectTimer(kPageTimer, pageTurnSeconds_ * 1000, [this](unsigned) {
    table_.PageDown();
    RenewSubscription();
  });
}

bool CQuotationView::SetPageDownSeconds(int seconds) {
  if (seconds < 0 || (seconds > 0 && seconds < kMinPageSeconds)) return false;
  CConfigIni config(GetFrame().GetProgramFolder());
  if (config.GetQuotePageDownCount() != seconds) config.SetQuotePageDownCount(seconds);
  return true;
}

void CQuotationView::CollectVisibleStocks(StockTable& out) const {
  for (int index : table_.GetVisibleStockIndices())
    if (index >= 0 && index < m_Stocks.GetCount()) out.AddStock(m_Stocks.GetStocks()[static_cast<std::size_t>(index)]);
}

bool CQuotationView::GetQuoteRows(std::vector<int>& stockIndexes, int& firstRow, int& selectedRow) {
  stockIndexes.clear();
  for (int row = 0; row < table_.GetRowCount(); ++row) stockIndexes.push_back(table_.GetStockIndex(row));
  firstRow = table_.GetTopRow();
  selectedRow = table_.GetCurSel();
  return true;
}

int CQuotationView::GetPricedRows() const {
  int priced = 0;
  for (const QuoteRecord129& quote : m_Stocks.GetQuotes()) priced += quote.last > 0 ? 1 : 0;
  return priced;
}
