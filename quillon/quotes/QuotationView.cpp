/*
 * Shows the quotes of one stock class at a time and keeps the frame's quote subscription in step
 * with the rows in view. A pick in the tab strip, the market menu or the frame ends in
 * SelectClass, which fills m_Stocks through LoadStockList, subscribes, and then sets the columns
 * that suit the class. The table draws from that list and reports scrolling back, which renews the
 * subscription when the visible rows differ. Positions in m_Stocks link rows, subscription and
 * selection, so a reload has to hold and restore the view around it. Commands, the option sheet
 * and the page timer act on the same table.
 */
#include "quillon/quotes/QuotationView.h"

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/qt/MessageBox.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "platform/Trace.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/UserStocks.h"
#include "quillon/market/settings/ui/Add2SelStksDlg.h"
#include "quillon/objects/SetCellRectDlg.h"
#include "quillon/objects/TableOptDlg.h"
#include "quillon/objects/ScrollObj.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/QuoteOptDlg.h"
#include "quillon/uikit/BaseUIOptDlg.h"
#include "quillon/uikit/OtherUIOptDlg.h"

#include <QCloseEvent>
#include <QDate>
#include <QWheelEvent>

#include <algorithm>
#include <array>

#include <cstring>

namespace {

constexpr int kKindBit8 = 8;
constexpr int kKindBit4 = 4;
constexpr int kFuturesMarket = 3;

}  // namespace

// Picks the column set of a class; the first match wins. The two index names come before the kind
// bits, and an entry with both bits set gives 2, not 3. Whatever matches nothing gets the general
// type 1.
int ListTypeOfClass(int marketId, const StockClassEntry& entry) {
  // The name field may be filled to its last byte without a terminator, so its length is bounded
  // before the text is converted to UTF-8 for the comparison.
  const std::string name = platform::AnsiToUtf8(std::string_view(entry.name, strnlen(entry.name, sizeof(entry.name))));
  if (name == "上证指数" || name == "深证指数") return 0;
  if (entry.kind & kKindBit8) return 2;
  if (entry.kind & kKindBit4) return 3;
  if (marketId == kFuturesMarket) return 4;
  return 1;
}

// Captions the column set of a type leaves out. SetColumnSet compares them with the column
// captions for equality, so a text that differs by one character leaves its column shown. Types 0,
// 2 and 4 also drop the finance and earnings columns, while 3 and the default keep them.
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

// Builds the stock list of one block from a block table push: a count, that many block records,
// then member pairs up to the end of the data. When a check fails it returns false and leaves out
// untouched. Members the directory does not know are skipped, so true can still come with an empty
// list.
bool AssembleBlock(const std::vector<std::uint8_t>& push, int index, const MarketDirectory& directory,
                   StockTable& out) {
  if (push.size() < kBlockTableBlockOffset) return false;
  const std::int16_t count = ReadAt<std::int16_t>(push.data(), kBlockTableCountOffset);
  if (count < 0 || index < 0 || index >= count) return false;
  // The members start behind all the records, so the whole record array must fit, whichever block
  // is asked for. A negative count has to be refused before this cast, which would turn it into a
  // huge size.
  const std::size_t members = kBlockTableBlockOffset + static_cast<std::size_t>(count) * sizeof(BlockRecord23);
  if (members > push.size()) return false;
  // Copied out because the record can lie at any byte offset in the push, where reading it through
  // a typed pointer could be misaligned.
  BlockRecord23 block;
  std::memcpy(&block, push.data() + kBlockTableBlockOffset + static_cast<std::size_t>(index) * sizeof(block),
              sizeof(block));
  // The division drops an incomplete pair at the end. A block with firstMember 3 and memberCount 2
  // uses pairs 3 and 4 and so needs a memberCount here of at least 5.
  const std::size_t memberCount = (push.size() - members) / kBlockMemberSize;
  if (block.memberCount < 0 || block.firstMember < 0 ||
      static_cast<std::size_t>(block.firstMember) + static_cast<std::size_t>(block.memberCount) > memberCount)
    return false;
  out = StockTable();
  out.SetName(platform::AnsiToUtf8(FixedFieldText(block.name, sizeof(block.name))));
  out.SetClassCode(block.classCode);
  for (int m = 0; m < block.memberCount; ++m) {
    const std::uint8_t* member =
        push.data() + members + (static_cast<std::size_t>(block.firstMember) + static_cast<std::size_t>(m)) * kBlockMemberSize;
    if (const StockTable* cls = directory.GetStockTable(member[0], member[1])) out.Append(*cls);
  }
  return true;
}

namespace {

// The key help of the quote list, shown in the frame's information bar.
constexpr const char* kKeyHelp =
    ".1??选择指数; .2??或点击标题排序; Enter技术分析; 空格, 左下角按钮, Ctrl + PageDown, Ctrl + PageUp切换股票分类, "
    "鼠标右击分类按钮选择细项; ←→键滚动列,↑↓键滚动股票; Insert加入自选股;Alt+M多股同列.";
constexpr std::string_view kRankingSuffix = "排名";
// Stored when the statistics row is on; the constructor only tests the setting against 0.
constexpr int kStatRowSetting = 2048;

}  // namespace

CQuotationView::CQuotationView(MainFrameServices& frame, QWidget* parent)
    : CBaseView(frame, parent), table_(this, QDate::currentDate().year()), year_(QDate::currentDate().year()) {
  table_.Create(~unsigned{kTableTitle | kTableOutline});
  // The grid lines the user chose on the option sheet.
  table_.LoadStyle();
  const CConfigIni config(frame.GetProgramFolder());
  // The statistics row as the user left it; a stored flag is not written back.
  table_.CTable::ShowStatRow(config.GetQuoteShowStatRow() != 0);
  table_.SetTitle("动态显示牌");
  table_.ReloadColors();
  table_.SetListOwner(this);
  root_.SetPanes(0, 1);
  root_.SetPaneInfo(0, CSplitter::kPaneRest, 0, 0);
  AddObject(&table_);
  SetRootObject(&root_);
  SetTitle("动态显示牌");
  // Only remembered here; OnInitialUpdate starts the timer once the table has been set up.
  pageTurnSeconds_ = config.GetQuotePageDownCount();
}

CQuotationView::~CQuotationView() {
  // The sheet is a child of this view and its pages point to table_. Left to the base class, it
  // would be deleted only after table_ is gone.
  if (sheet_) {
    sheet_->ForgetOwner();
    delete sheet_.data();
  }
  // The page timer's callback uses table_, so the timers stop before the members are destroyed.
  KillObjectTimer(kPageTimer);
  KillObjectTimer(CQuoteTable::kFlashTimer);
  RemoveAllObjects();
}

void CQuotationView::OnInitialUpdate(const StockTable* stocks, const StockList* pages) {
  CBaseView::OnInitialUpdate(stocks, pages);
  SetTitle("动态显示牌");
  AddObject(&table_);
  if (CScrollObj* scroll = table_.GetVScroll()) AddObject(scroll);
  if (CTabObjEx* tabs = table_.GetTabs()) AddObject(tabs);
  if (CScrollObj* scroll = table_.GetHScroll()) AddObject(scroll);
  OnLayoutChanged();
  // Comes after the layout, so the table already has its rectangle when the markets are set up.
  table_.OnMarketInit();
  if (pageTurnSeconds_ > 0) SetPageTurn(pageTurnSeconds_);
}

void CQuotationView::OnLayoutChanged() {
  RECT pane;
  root_.GetPaneRect(0, &pane);
  table_.SetRect(&pane);
}

// Switches view and table to a column set. The default flags go on first and LoadColumns runs
// last, on columns that no longer carry the previous type's choice.
void CQuotationView::SetColumnSet(int type) {
  SetListType(type);
  table_.SetListType(type);
  const std::vector<std::string> hidden = HiddenCaptions(type, year_);
  for (int i = 0; i < table_.GetColumnCount(); ++i) {
    CGridColProp* column = table_.GetColumn(i);
    const bool hide = std::find(hidden.begin(), hidden.end(), column->GetCaption()) != hidden.end();
    // Both bits are in the mask, so the pair is replaced as a whole: 换手率%, hidden for type 0,
    // loses kColNotSaved again when type 1 shows it.
    column->SetFlags(hide ? unsigned{kColNotSaved} : unsigned{kColShown}, kColShown | kColNotSaved);
  }
  table_.LoadColumns(type);
  update();
}

// Shows a class and returns 1, or 0 when it has no list or no stocks. A negative tab means
// classIndex is a flat index for the strip to resolve. A choice the strip does not show yet goes
// through the strip first, and the call that comes back does the loading.
int CQuotationView::SelectClass(int tab, int classIndex) {
  CTabObjEx* tabs = table_.GetTabs();
  if (tabs && tab < 0) {
    int marked = -1, subItem = -1, secondItem = -1;
    tabs->MapFlatIndex(classIndex, marked, subItem, secondItem);
    return tabs->SelectTab(marked, subItem, secondItem);
  }
  // A class chosen from outside the strip (the frame, the market menu) is
  // selected in the strip, which comes back here.
  if (tabs && tab < tabs->GetTabCount() && classIndex >= 0 && classIndex < tabs->GetTab(tab).GetFlatCount() &&
      (tabs->GetCurTab() != tab || tabs->GetTab(tab).GetFlatIndex() != classIndex))
    return tabs->SelectFlat(tab, classIndex);
  // Picking the shown class again does not reload it unless its list is empty, since its stocks
  // may have arrived in the meantime.
  if (tab != m_nMainIndex || classIndex != m_nClassIndex || m_Stocks.GetCount() == 0) {
    m_nMainIndex = tab;
    m_nClassIndex = classIndex;
    platform::Trace("m_nMainIndex = %d , m_nClassIndex = %d\n", tab, classIndex);
    if (!LoadStockList(tab, classIndex) || m_Stocks.GetCount() == 0) return 0;
    RenewSubscription();
  }
  std::uint8_t key = 0;
  if (!tabs || !tabs->GetTabKey(key, tab)) return 1;
  // The column set of the class: by its entry in the market's head.
  const MarketTable* market = GetDirectory().GetMarket(key);
  // Stays 1 when the market has no head yet or the head has no entry for this class.
  int type = 1;
  if (market && market->HasHead() && classIndex >= 0 &&
      classIndex < static_cast<int>(market->GetClassEntries().size()))
    type = ListTypeOfClass(key, market->GetClassEntries()[static_cast<std::size_t>(classIndex)]);
  SetColumnSet(type);
  return 1;
}

// Fills m_Stocks from the directory, with two special sources: the block push for an empty block,
// and the user's file for markets above kBlockMarketKey. False means the strip or the directory
// has no such class; true does not promise any stocks.
bool CQuotationView::LoadStockList(int tab, int classIndex) {
  CTabObjEx* tabs = table_.GetTabs();
  std::uint8_t key = 0;
  if (!tabs || !tabs->GetTabKey(key, tab)) return false;
  table_.SetSelectedMarket(key);
  const MarketDirectory& directory = GetDirectory();
  const StockTable* source = directory.GetStockTableAt(key, classIndex);
  if (!source) return false;
  m_Stocks = *source;
  if (key == kBlockMarketKey && m_Stocks.GetCount() == 0 && blockSource_) {
    // The push came before the classes it names: assemble the block now.
    StockTable block;
    if (AssembleBlock(blockSource_(), classIndex, directory, block)) {
      m_Stocks = block;
      MarketTable* blocks = listDirectory_ ? listDirectory_->GetMarket(key) : nullptr;
      // listDirectory_ gets its own heap copy, as the local block ends with this scope.
      if (blocks) blocks->SetStockTable(classIndex, std::make_unique<StockTable>(block));
    }
  } else if (key > kBlockMarketKey) {
    // A user list is read from its file each time: the user may have
    // changed it since the tabs were built.
    CUserStocks list(GetFrame().GetProgramFolder(), directory);
    // If the file or its section cannot be read, the stocks taken from the directory above stay.
    if (list.Open(key) && list.LoadSection(source->GetName())) {
      std::vector<StockEntry31> stocks;
      StockEntry31 stock;
      for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetNextStock(stock)) stocks.push_back(stock);
      // A section that is now empty also replaces the list, so stocks the user removed do not
      // linger.
      m_Stocks.SetStocks(stocks);
      StockTable* shared = listDirectory_ ? listDirectory_->GetStockTableAt(key, classIndex) : nullptr;
      if (shared) shared->SetStocks(stocks);
    }
  }
  table_.ReloadQuotes();
  table_.LoadAllRows();
  return true;
}

// Selects the first class that holds stocks, in directory order, leaving out blocks and user
// lists. The market's position doubles as the tab number, so skipped markets still count. Returns
// 0 when every candidate is empty.
int CQuotationView::SelectFirstClassWithStocks() {
  const MarketDirectory& directory = GetDirectory();
  CTabObjEx* tabs = table_.GetTabs();
  if (!tabs) return 0;
  for (int m = 0; m < directory.GetMarketCount(); ++m) {
    const MarketTable* market = directory.GetMarketAt(m);
    if (!market || market->GetMarketId() >= kBlockMarketKey) continue;
    for (int c = 0; c < market->GetClassCount(); ++c) {
      const StockTable* table = market->GetStockTableAt(c);
      if (table && table->GetCount() > 0) return tabs->SelectFlat(m, c);
    }
  }
  return 0;
}

int CQuotationView::ReloadStocks() {
  const MarketDirectory& directory = GetDirectory();
  CTabObjEx* tabs = table_.GetTabs();
  // A differing count means markets came or went since the tabs were built.
  if (tabs && tabs->GetTabCount() != directory.GetMarketCount()) table_.OnMarketInit();
  // Restoring can select a class, which subscribes and so leads back here through the frame.
  // SelectClass subscribes only with a filled list, so the nested call finds a count above 0 and
  // skips this.
  if (m_Stocks.GetCount() == 0 && directory.GetMarketCount() > 0) {
    table_.RestoreBoard();
    // An empty board (no user blocks yet) shows the first class instead.
    if (m_Stocks.GetCount() == 0) SelectFirstClassWithStocks();
  }
  // The list's quotes stay: the frame asks here before every subscription,
  // and the list holds sort values the directory does not.
  return m_Stocks.GetCount();
}

// Without a selected row out keeps what the caller put in, so the caller must preset it.
void CQuotationView::GetCurStock(StockEntry31* out) {
  StockEntry31 stock;
  if (out && table_.GetSelectedStock(stock)) *out = stock;
}

void CQuotationView::OnReply(const std::uint8_t* packet, std::size_t length) {
  CBaseView::OnReply(packet, length);
  // The base class has taken the packet in by now, so the prices counted below include this reply.
  // The length is tested before the type is read from the head.
  if (length < kPacketHeadSize || ReadAt<std::uint16_t>(packet, kPacketTypeOffset) != HQ_REALTIME) return;
  if (GetPricedRows() > 0) emit QuotesShown();
}

void CQuotationView::SendQuoteRequest(std::vector<std::uint8_t>& body) { GetFrame().SendRequest(body, true); }

void CQuotationView::OnTabsBuilt() { GetFrame().SetInfoCaption(kKeyHelp); }

void CQuotationView::ReloadShownList() {
  // The list is filled again while the user works in it (its industry or
  // block file arrived, its user block changed): it keeps the user's sort,
  // the rows in view and the stock picked, so that Enter opens that one.
  const CQuoteTable::HeldView held = table_.HoldView();
  // The view is held before this call because loading rebuilds the rows. If the load fails, the
  // old list stays and gets its view back.
  LoadStockList(m_nMainIndex, m_nClassIndex);
  table_.RestoreView(held);
  RefreshList();
}

void CQuotationView::RenewSubscription() {
  // Noted before the request goes out, so a check that was queued earlier finds the rows already
  // subscribed and does not ask again.
  subscribedRows_ = table_.GetVisibleStockIndices();
  GetFrame().SubscribeQuotes();
}

void CQuotationView::OnVisibleRowsChanged() {
  // Not from inside the painting: the subscription may reload the list.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Compared when the queued call runs, not when it was queued: of several notices from one
        // scroll the first renews and the rest find nothing changed. With this as context, Qt
        // drops the call if the view is gone.
        if (table_.GetVisibleStockIndices() != subscribedRows_) RenewSubscription();
      },
      Qt::QueuedConnection);
}

// Renews even when the visible indices are the same, because after a reload the same positions can
// hold other stocks.
void CQuotationView::RefreshList() {
  RenewSubscription();
  update();
}

// The frame fills in the kind and sub of the view; when it declines, nothing opens. The request
// carries the one stock to show, and pages as the list that goes with it.
void CQuotationView::OpenAnalysis(const StockEntry31& stock, const StockList& pages) {
  ViewRequest request;
  if (!GetFrame().ChooseAnalysisView(request.kind, request.sub, stock)) return;
  request.stocks.SetStocks({stock});
  request.pages = pages;
  GetFrame().OpenView(request);
}

void CQuotationView::OpenF10(const StockEntry31& stock) {
  ViewRequest request;
  request.kind = kF10View;
  request.sub = 1;  // the stock's company information
  request.stocks.SetStocks({stock});
  GetFrame().OpenView(request);
}

bool CQuotationView::AddToUserStocks(const StockEntry31& stock) {
  CAdd2SelStksDlg dialog(&stock, 1, GetFrame().GetProgramFolder(), GetDirectory(), this);
  dialog.exec();
  // The dialog's own record decides, not the code exec returns.
  return dialog.StocksAdded();
}

// Sorts by the caption between a tab and the ranking suffix: "x\t涨幅%排名" sorts by 涨幅%. Text without
// a tab, without the suffix, or with nothing in front of the suffix returns false and leaves the
// order alone.
bool CQuotationView::SortByRankingText(const std::string& text) {
  const std::size_t tab = text.find('\t');
  if (tab == std::string::npos) return false;
  const std::string part = text.substr(tab + 1);
  if (part.size() <= kRankingSuffix.size() || !part.ends_with(kRankingSuffix)) return false;
  return table_.SortByCaption(std::string_view(part).substr(0, part.size() - kRankingSuffix.size()));
}

platform::LRESULT CQuotationView::WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  // The option sheet is gone: the view forgets it and takes the scheme
  // its pages left.
  if (message == WM_OPTIONS_CHANGED) {
    // Clearing the pointer is what lets OnProperties open a new sheet.
    sheet_ = nullptr;
    SetSchemeChanged(false, true);
    return 0;
  }
  const platform::LRESULT result = CBaseView::WindowProc(message, wParam, lParam);
  // The message's lParam points to zero-terminated text. The base class has handled the message
  // first, and its result is returned whether or not the text led to a sort.
  if (message == WM_OPEN_STOCK_TEXT && lParam) SortByRankingText(reinterpret_cast<const char*>(lParam));
  return result;
}

// Turns a running number over the classes of all markets into a market and a class. With 5 and 3
// classes, n = 6 passes the first market and becomes class 1 of the second. A missing market
// counts 0 classes; a negative or too large n returns false.
bool CQuotationView::OnMarketCommand(int n) {
  CTabObjEx* tabs = table_.GetTabs();
  const MarketDirectory& directory = GetDirectory();
  for (int m = 0; tabs && n >= 0 && m < directory.GetMarketCount(); ++m) {
    const MarketTable* market = directory.GetMarketAt(m);
    const int classes = market ? market->GetClassCount() : 0;
    if (n < classes) return tabs->SelectFlat(m, n) != 0;
    n -= classes;
  }
  return false;
}

void CQuotationView::OnSetHomePage() {
  // The page is stored first; when config.ini did not take it, the user
  // has been told once and the block is not tried in the same file.
  if (!SaveHomePage()) return;
  std::string block;
  table_.GetTitle(block);
  CTabObjEx* tabs = table_.GetTabs();
  std::uint8_t key = 0;
  const MarketTable* market = tabs && tabs->GetTabKey(key, tabs->GetCurTab()) ? GetDirectory().GetMarket(key) : nullptr;
  // Without a title, a market or its name there is no block to restore, so only the page stays
  // stored.
  if (block.empty() || !market || market->GetName().empty()) return;
  // Block and Type go out in one commit because they name the start block together.
  platform::ProfileChanges config(GetConfigIniPath(GetFrame().GetProgramFolder()));
  config.WriteString("BoardSet", "Block", block);
  config.WriteString("BoardSet", "Type", market->GetName());
  if (!config.Commit()) platform::MessageBox(kHomePageFailedText, {}, platform::MB_ICONWARNING);
}

void CQuotationView::ShowClassRow(int order, int tab, int subItem, int secondItem) {
  Activate();
  if (CTabObjEx* tabs = table_.GetTabs()) tabs->SelectTab(tab, subItem, secondItem);
  // Set after the tab, so the order meets the rows of the class just selected.
  table_.SetDefaultOrder(order);
}

// Opens the option sheet without blocking, one at a time. Its pages keep pointers to table_ and
// this view, so the sheet must not outlive them; the destructor sees to that.
void CQuotationView::OnProperties() {
  if (sheet_) return;
  const std::string folder = GetFrame().GetProgramFolder();
  sheet_ = new COptPropSheet("动态显示牌画面设置", this);
  sheet_->AddPage(new CQuoteOptDlg(GetScheme(), &table_, this, GetDirectory(), folder), "画面设置");
  sheet_->AddPage(new COtherUIOptDlg(GetScheme(), this, this, folder), "其它界面");
  sheet_->AddPage(new CTableOptDlg(GetScheme(), &table_, this), CTableOptDlg::kTitle);
  sheet_->AddPage(new CSetCellRectDlg(GetScheme(), &table_, this), CSetCellRectDlg::kTitle);
  sheet_->show();
}

bool CQuotationView::OnCommand(unsigned id) {
  if (id >= ID_QUOTE_MARKET_FIRST && id <= ID_QUOTE_MARKET_LAST) {
    // The offset in the id range is the running class number. The command counts as handled even
    // when no class has that number.
    OnMarketCommand(static_cast<int>(id - ID_QUOTE_MARKET_FIRST));
    return true;
  }
  switch (id) {
    case ID_INTRADAY:
    case ID_HISTORY:
      // The stock opens in the analysis the command names.
      GetFrame().SetAnalysisMode(id == ID_HISTORY ? 1 : 0);
      // Acts as Enter on the selected row, so the mode has to be set before it.
      HandleKeyDown(VK_RETURN, 0);
      return true;
    case ID_QUOTE_STAT_ROW: {
      const bool show = (table_.GetStyle() & kTableStatRow) == 0;
      table_.ShowStatRow(show);
      // The row shows either way; only the next start's choice is lost.
      if (!CConfigIni(GetFrame().GetProgramFolder()).SetQuoteShowStatRow(show ? kStatRowSetting : 0))
        platform::Trace("quote list: the statistics row was not stored");
      return true;
    }
    case ID_SET_HOME_PAGE: OnSetHomePage(); return true;
    case ID_PROPERTIES: OnProperties(); return true;
    case ID_QUOTE_EXPORT_EXCEL: table_.ExportToExcel(); return true;
    case ID_USER_STOCK_SETTINGS:
      // The strip moves to the edited list only when the edit reports success; a cancelled edit
      // leaves the shown class.
      if (GetFrame().EditUserStocks(kUserBlockKey)) table_.SelectMarket(kUserBlockKey);
      return true;
    case ID_QUOTE_BLOCK_SETTINGS:
      if (GetFrame().EditUserStocks(kBlockListKey)) table_.SelectMarket(kBlockListKey);
      return true;
    case ID_QUOTE_DELETE_USER_STOCK:
      // The row stays while the file still lists the stock.
      if (table_.DeleteFromUserStocks() == CUserStocks::RemoveResult::kSaveFailed)
        platform::MessageBox(this, CUserStocks::kSaveFailedText, {}, platform::MB_ICONWARNING);
      return true;
    case ID_QUOTE_LIST:
      // Elsewhere the command brings this list forward; here it says why
      // nothing changes.
      if (GetFrame().GetActiveView() != this) return CBaseView::OnCommand(id);
      platform::MessageBox("当前显示的就是动态显示牌。", "提示");
      return true;
    default: return CBaseView::OnCommand(id);
  }
}

// Refusing the event keeps the view open, as Qt hides or deletes a widget only when its close
// event is accepted.
void CQuotationView::closeEvent(QCloseEvent* event) { event->ignore(); }

void CQuotationView::wheelEvent(QWheelEvent* event) {
  const int top = table_.GetTopRow();
  // Towards the user: the next row, while rows remain below the page.
  if (event->angleDelta().y() < 0) {
    // With 30 rows and 10 visible the top row stops at 20, where 20 + 10 is no longer below 30.
    // Each event moves one row, whatever the size of its delta.
    if (top + table_.GetVisibleRows() < table_.GetRowCount()) table_.SetTopRow(top + 1);
  } else if (top > 0) {
    table_.SetTopRow(top - 1);
  }
  // Accepted at both ends too, so Qt does not pass the event on to a parent widget.
  event->accept();
}

// Starts paging at the given pace, 15 seconds becoming 15000 ms; 0 or less stops it.
void CQuotationView::SetPageTurn(int seconds) {
  pageTurnSeconds_ = seconds > 0 ? seconds : 0;
  if (pageTurnSeconds_ == 0) {
    KillObjectTimer(kPageTimer);
    return;
  }
  // A page change renews the subscription by itself.
  SetObjectTimer(kPageTimer, pageTurnSeconds_ * 1000, [this](unsigned) { table_.PageDown(); });
}

bool CQuotationView::SetTabStyle(bool secondStyle) {
  CTabObjEx* tabs = table_.GetTabs();
  if (!tabs) return false;
  tabs->SetStyle(secondStyle, true);
  return true;
}

// Checks and stores the pace; the timer itself is SetPageTurn's. 0 is valid and means no paging,
// while 1 up to kMinPageSeconds - 1 is refused. True means the value was acceptable, even if it
// could not be stored.
bool CQuotationView::SetPageDownSeconds(int seconds) {
  if (seconds < 0 || (seconds > 0 && seconds < kMinPageSeconds)) return false;
  CConfigIni config(GetFrame().GetProgramFolder());
  // The pages turn at the new pace either way; only the next start's pace is lost.
  if (config.GetQuotePageDownCount() != seconds && !config.SetQuotePageDownCount(seconds))
    platform::Trace("quote list: the page-turn time was not stored");
  return true;
}

// Appends to out without clearing it. An index outside m_Stocks is skipped, so rows that no longer
// match the list do no harm.
void CQuotationView::CollectVisibleStocks(StockTable& out) const {
  for (int index : table_.GetVisibleStockIndices())
    if (index >= 0 && index < m_Stocks.GetCount()) out.AddStock(m_Stocks.GetStocks()[static_cast<std::size_t>(index)]);
}

// Gives the shown order: entry r of stockIndexes is the position in m_Stocks of the stock in row
// r. The old content of the vector is dropped first.
bool CQuotationView::GetQuoteRows(std::vector<int>& stockIndexes, int& firstRow, int& selectedRow) {
  stockIndexes.clear();
  for (int row = 0; row < table_.GetRowCount(); ++row) stockIndexes.push_back(table_.GetStockIndex(row));
  firstRow = table_.GetTopRow();
  selectedRow = table_.GetCurSel();
  return true;
}

// Counts the stocks with a latest price above 0; OnReply uses it to tell whether there is anything
// to show yet.
int CQuotationView::GetPricedRows() const {
  int priced = 0;
  for (const QuoteRecord129& quote : m_Stocks.GetQuotes()) priced += quote.last > 0 ? 1 : 0;
  return priced;
}
