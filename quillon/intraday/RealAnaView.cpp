/*
 * Builds the screen that sets one security's minute chart beside its price panel, and turns input
 * into actions on the two, on stored settings or on the frame's choice of view. A splitter joins
 * them: pane 0 is the chart's own splitter, pane 1 an empty place whose rectangle OnLayoutChanged
 * hands to the panel. Menu commands that have a shortcut are replayed as key presses and wheel
 * steps as page keys, so all of these meet in HandleKeyDown. The panel is built with an empty
 * stock, and OnInitialUpdate gives it and the chart the first real one.
 */
#include "quillon/intraday/RealAnaView.h"

#include "platform/Trace.h"
#include "platform/MessageBox.h"
#include "platform/qt/MessageBox.h"
#include "quillon/intraday/DaySwitch.h"
#include "quillon/intraday/DialogOverlap.h"
#include "quillon/intraday/RealUIOptDlg.h"
#include "quillon/intraday/TrendData.h"
#include "quillon/intraday/TrendMenu.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/quotes/QuickTradeHost.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/DynamicTable.h"

#include <QDate>
#include <QWheelEvent>

namespace {

// The stock title and caption serve the futures view too, since OnInitialUpdate only tells the
// index view from the rest.
constexpr char kStockTitle[] = "个股分时走势图";
constexpr char kIndexTitle[] = "大盘分时走势图";
constexpr char kStockCaption[] =
    "01分笔明细; 02分价明细; 03上证指数; 04深证成指; Enter/05历史分析; 06/F6自选股, Insert加入自选股; "
    "10/F10个股资料; 空格切换右下角小图; Ctrl +↑/↓键缩放辅助图历史日K线或滚动明细分价财务表; Ctrl + M信息地雷;  "
    "Ctrl +←→键快速移动光标线; Ctrl + Home/End指标图; Alt + M多股同列;  Ctrl + J显示/隐藏报价显示牌;"
    "Ctrl + L 量比，Ctrl + B买卖力道, Ctrl + C筹码去向, Ctrl + A显示/隐藏所有指标子图; Ctrl + P:指定百分比坐标, "
    "Ctrl + N:普通坐标; 双击K线图打开相应历史日期的分时图, ↑↓ 增减一天分时图";
constexpr char kIndexCaption[] =
    "01分笔明细; 02分价明细; 03上证指数; 04深证成指; Enter/05历史分析; 06/F6自选股, Insert加入自选股;  "
    "Ctrl + M信息地雷;  Ctrl +←→键快速移动光标线; Ctrl + Home/End指标图;  Ctrl + A显示/隐藏所有指标图, "
    "Ctrl + B买卖力道, Ctrl  + L ADL指标, Ctrl  + K 多空指标; Alt + M多股同列; ↑↓ 增减一天分时图";

// Menu commands carried out as their Ctrl shortcut.
struct CommandKey {
  unsigned id;
  unsigned key;
  bool index;  // the index view offers it too
  bool stock;  // the stock and futures views offer it
};
// 'L' appears twice: the volume ratio for stocks and futures, ADL for the index. The two flags
// keep the rows apart, so a key may repeat only when no view has both rows switched on.
constexpr CommandKey kCommandKeys[] = {
    {ID_TREND_QUOTE_BOARD, 'J', false, true},   {ID_TREND_PERCENT_AXIS, 'P', true, true},
    {ID_TREND_PLAIN_AXIS, 'N', true, true},     {ID_TREND_BUY_SELL, 'B', true, true},
    {ID_TREND_CHIP_FLOW, 'C', false, true},     {ID_TREND_ALL_INDICATORS, 'A', true, true},
    {ID_TREND_VOLUME_RATIO, 'L', false, true},  {ID_TREND_INFO_MINE, 'M', true, true},
    {ID_TREND_ADL, 'L', true, false},           {ID_TREND_LONG_SHORT, 'K', true, false},
};

// Any kind other than index or futures gets the stock panel. trade is null when the frame is not a
// CQuickTradeHost, and the panel is then built with that null.
std::unique_ptr<CPricePanelReal> MakePanel(CObjectHost* owner, MainFrameServices& frame, int kind) {
  const int year = QDate::currentDate().year();
  // The main frame places the board's quick orders.
  auto* trade = dynamic_cast<CQuickTradeHost*>(&frame);
  if (kind == CIntradayView::kIndexKind) return std::make_unique<CPricePanelRealIndex>(owner, &frame, StockEntry31{});
  if (kind == CIntradayView::kFuturesKind)
    return std::make_unique<CPricePanelRealFutures>(owner, &frame, StockEntry31{}, trade, year);
  return std::make_unique<CPricePanelRealStock>(owner, &frame, StockEntry31{}, trade, year);
}

}  // namespace

CRealAnaView::CRealAnaView(MainFrameServices& frame, QWidget* parent, int kind, CDayKLineFactory* dayKLine)
    : CIntradayView(frame, parent, kind), splitter_(this), panelPane_(this), panel_(MakePanel(this, frame, kind)) {
  if (dayKLine) panel_->SetDayKLine(dayKLine->CreateDayKLine(*this, StockEntry31{}));
  const CConfigIni config(frame.GetProgramFolder());
  pageDownSeconds_ = config.GetTrendPageDownCount();
  splitter_.SetPanes(1, 2);
  splitter_.SetPaneInfo(0, CSplitter::kPaneRest, 0, 0);
  splitter_.SetPaneObject(0, GetChart().GetSplitter());
  // panelPane_ draws no panel itself; it only reserves the space that OnLayoutChanged reads back
  // as pane 1.
  splitter_.SetPaneObject(1, &panelPane_);
  AttachObjects();
  // The index view always shows its panel.
  ApplyPanel(IsIndexView() || config.GetShowQuoteBoard() != 0);
}

CRealAnaView::~CRealAnaView() {
  // The sheet's pages hold pointers to this view and its chart, so the sheet goes first, while
  // both still exist.
  if (sheet_) {
    sheet_->ForgetOwner();
    delete sheet_.data();
  }
  KillObjectTimer(kTagTimer);
  // panel_ is destroyed right after this body and before the base class, so the host has to let go
  // of the panel's objects here.
  RemoveAllObjects();
}

void CRealAnaView::AttachObjects() {
  AddChartObjects();
  GetChart().GetValueBox()->SetVisible(0);
  for (CBaseObject* object : panel_->GetObjects()) AddObject(object);
}

void CRealAnaView::OnInitialUpdate(const StockTable* stocks, const StockList* pages) {
  // The view attaches the chart and its panel itself (the intraday view's
  // own start would attach the chart alone).
  CBaseView::OnInitialUpdate(stocks, pages);
  SetTitle(IsIndexView() ? kIndexTitle : kStockTitle);
  m_strCaption = IsIndexView() ? kIndexCaption : kStockCaption;
  AttachObjects();
  // With an empty list the chart and panel keep the stock they had; if none is set,
  // SendTrendTagRequest sends nothing.
  if (m_Stocks.GetCount() > 0) {
    const StockEntry31 first = m_Stocks.GetStocks().front();
    GetChart().SetStock(first);
    panel_->SetStock(first);
  }
  if (IsIndexView()) {
    if (panel_->GetTickList()) panel_->SelectTab(CPricePanelReal::kTabTicks);
  } else {
    // Asked once directly so the tag need not wait out the first 30-second period. The timer
    // callback reads the chart's stock each time it runs, so it follows the view from stock to
    // stock. It captures this, which is why the destructor kills the timer.
    SendTrendTagRequest();
    SetObjectTimer(kTagTimer, kTagPeriodMs, [this](unsigned) { SendTrendTagRequest(); });
  }
  SetRootObject(&splitter_);
}

void CRealAnaView::SendTrendTagRequest() {
  const StockEntry31& stock = GetChart().GetStock();
  if (!IsStockSet(&stock)) return;
  // The body is 12 bytes: a 16-bit 1, the 16-bit request type at offset 2 and the 8-byte stock key
  // at offset 4. The width of each appended value sets these offsets, so a changed type would
  // shift what follows.
  std::vector<std::uint8_t> body;
  AppendValue(body, std::uint16_t{1});
  AppendValue(body, HQ_TREND_TAG);
  AppendValue(body, stock.key);
  GetFrame().SendRequest(body, true);
}

void CRealAnaView::OnLayoutChanged() {
  RECT chartRect{}, panelRect{};
  splitter_.GetPaneRect(0, &chartRect);
  GetChart().SetChartRect(chartRect, true);
  // Without a rectangle for pane 1 the panel gets an empty one, not a leftover position.
  if (!splitter_.GetPaneRect(1, &panelRect)) panelRect = RECT{};
  panel_->SetRect(&panelRect);
}

void CRealAnaView::RelayoutView() { SetRootObject(&splitter_); }

void CRealAnaView::ShowPricePanel(bool shown) {
  // An unchanged choice returns before config.ini is written.
  if (boardOnly_ || shown == panelShown_) return;
  ApplyPanel(shown);
  // The panel shows as asked either way; only the next start's choice is lost.
  if (!CConfigIni(GetFrame().GetProgramFolder()).SetShowQuoteBoard(shown ? 1 : 0))
    platform::Trace("intraday: the price panel switch was not stored");
  update();
}

// Sets the panel's state without storing it. The constructor calls this directly because
// ShowPricePanel returns early when the state is unchanged: panelShown_ starts false, so a stored
// "hidden" would leave pane 1 without its zero width.
void CRealAnaView::ApplyPanel(bool shown) {
  panelShown_ = shown;
  const int size = shown ? CPricePanelReal::kWidth : 0;
  splitter_.SetPaneInfo(1, CSplitter::kPaneDraggable, size, size);
  panel_->SetVisible(shown ? 1 : 0);
  SetRootObject(&splitter_);
}

void CRealAnaView::SetTrendPageDownCount(int seconds) {
  if (seconds == pageDownSeconds_) return;
  pageDownSeconds_ = seconds;
  if (!CConfigIni(GetFrame().GetProgramFolder()).SetTrendPageDownCount(seconds))
    platform::Trace("intraday: the page-turn time was not stored");
}

void CRealAnaView::SetTrendAxis(int type, int percent) {
  CChartTrace* pane = GetChart().GetPricePane();
  if (!pane) return;
  if (type != 1) {
    pane->SetAxisType(type, true);
    return;
  }
  // The percent follows the axis type, and one Invalidate ends both changes. percent is in whole
  // points: 30 makes the pane report 0.30.
  pane->SetAxisType(type, false);
  pane->SetPercent(percent);
  pane->Invalidate(true);
}

void CRealAnaView::SetDrawScale(bool drawn) {
  // The tables read the switch from config.ini: one not stored does not take.
  if (!CConfigIni(GetFrame().GetProgramFolder()).SetDrawScale(drawn ? 1 : 0))
    platform::MessageBox(this, "刻度设置无法保存到config.ini。", {}, platform::MB_OK | platform::MB_ICONERROR);
}

void CRealAnaView::OnSettings() {
  if (sheet_) return;
  const std::string folder = GetFrame().GetProgramFolder();
  // sheet_ is a QPointer, so it turns null when the sheet is deleted; WM_OPTIONS_CHANGED clears it
  // as well. Either way the next call can build a new sheet.
  sheet_ = new COptPropSheet("分时走势画面设置", this);
  sheet_->AddPage(new CRealUIOptDlg(GetScheme(), &GetChart(), this, folder), "界面设置");
  sheet_->AddPage(new COthRealUIOptDlg(GetScheme(), this, this, folder), "其他界面");
  sheet_->show();
}

void CRealAnaView::GetStockList(StockTable& out) {
  std::vector<StockEntry31> stocks{GetChart().GetStock()};
  for (const OverlayStock& overlay : GetChart().GetOverlays()) stocks.push_back(overlay.stock);
  out.SetStocks(stocks);
}

void CRealAnaView::ShowTrendDay(std::int32_t date) {
  std::vector<std::uint8_t> body = SwitchChartDay(GetChart(), *this, GetFrame().GetDirectory(), date);
  // An empty body means there is nothing to ask for, as when today is already shown. Asking for
  // 20200102 yields a history request, and going back to today from there yields one for today's
  // minutes.
  if (body.empty()) return;
  update();
  GetFrame().SendRequest(body, true);
}

// Gives 0 in the index view or without a board, otherwise the board's own result.
int CRealAnaView::OnQuickTrade(const std::string& code) {
  CDynamicTable* board = panel_ ? panel_->GetBoard() : nullptr;
  return board && !IsIndexView() ? board->OnQuickTrade(code) : 0;
}

void CRealAnaView::OpenKind(int kind, int sub, bool withList) {
  ViewRequest request;
  request.kind = kind;
  request.sub = sub;
  request.stocks = m_Stocks;
  // Without the list the request carries an empty page list.
  if (withList) request.pages = m_PageList;
  GetFrame().OpenView(request);
}

void CRealAnaView::PageStock(bool forward) {
  if (m_PageList.GetCount() == 0) return;
  // Forward wraps: with three stocks and index 2 current, PageForward fails and ResetToFirst moves
  // to index 0. Backward has no such second step.
  const bool moved = forward ? (m_PageList.PageForward(1) || m_PageList.ResetToFirst()) : m_PageList.PageBack(1);
  StockEntry31 stock{};
  if (!moved || !m_PageList.GetCurrent(stock)) return;
  // Not an analysis kind: the next stock opens in the analysis shown now,
  // where this view's own kind would switch to the other one.
  int kind = -1, sub = -1;
  if (!GetFrame().ChooseAnalysisView(kind, sub, stock)) return;
  ViewRequest request;
  request.kind = kind;
  request.sub = sub;
  request.stocks.SetStocks({stock});
  request.pages = m_PageList;
  // When the frame answers with this same view, the view has to load the new stock itself;
  // otherwise the view returned has the request.
  if (GetFrame().OpenView(request) == this) ShowStock(&stock);
}

void CRealAnaView::SetBoardOnly(bool on) {
  QWidget* top = window();
  if (on == boardOnly_) return;
  // Set before the window check, so a view that is its own top window still enters the mode, and
  // ShowPricePanel is blocked, without any resizing.
  boardOnly_ = on;
  if (!top || top == this) return;
  if (on) {
    savedFrame_ = top->geometry();
    RECT pane{};
    splitter_.GetPaneRect(1, &pane);
    // Only the width changes, to that of the panel's pane. The chart's pane takes whatever the
    // panel leaves, so little or nothing remains for it.
    top->setGeometry(savedFrame_.left(), savedFrame_.top(), pane.right - pane.left, savedFrame_.height());
  } else if (!savedFrame_.isEmpty()) {
    top->setGeometry(savedFrame_);
  }
}

void CRealAnaView::HandleKeyDown(unsigned key, unsigned flags) {
  const bool ctrl = (flags & kKeyControl) != 0;
  const bool index = IsIndexView();
  // Page keys end here even when a held key moves nothing, so they don't reach the base class;
  // with Ctrl they do.
  if ((key == VK_PRIOR || key == VK_NEXT) && !ctrl) {
    // The stock view moves once per key press, the index view on every repeat.
    if (index || ConsumeKeyUp()) PageStock(key == VK_NEXT);
    return;
  }
  if (key == VK_RETURN || key == VK_F5) {
    // An open value box is sent Escape through the base class before the view is left.
    if (GetChart().GetValueBox()->IsVisible()) CIntradayView::HandleKeyDown(VK_ESCAPE, 0);
    const int kind = index ? kTechAnaViewIndex : m_nListType == kFuturesKind ? kTechAnaViewFutures : kTechAnaViewStock;
    if (m_Stocks.GetCount() > 0) OpenKind(kind, -1, true);
    return;
  }
  if (key == VK_F1) return OpenKind(index ? kIndexDetailView : kTDetailView, index ? 0 : -1, index);
  if (key == VK_F10) return OpenKind(kF10View, 1, false);
  if (key == VK_F2 && !index) return OpenKind(kPDetailView, -1, false);
  // The shortcuts from here on don't return, so the base class receives the key as well. In the
  // index view Ctrl+K skips SetBoardOnly and is left to the base class, which is the path
  // ID_TREND_LONG_SHORT takes.
  if (ctrl && key == 'J' && !index) ShowPricePanel(!panelShown_);
  if (ctrl && key == 'K' && !index) SetBoardOnly(!boardOnly_);
  if ((flags & kKeyAlt) && key == 'M') OnMultiStock();
  if (ctrl && (key == 'Z' || key == VK_F11)) GetFrame().ShowMiniWindow(m_PageList, GetChart().GetStock());
  CIntradayView::HandleKeyDown(key, flags);
  // O opens the overlay picker with or without Ctrl.
  if (key == 'O' && IsStockView()) AddOverlays();
}

void CRealAnaView::AddOverlays() {
  if (!IsStockView() || m_Stocks.GetCount() == 0) return;
  CDialogOverlap picker(GetFrame().GetDirectory(), GetFrame().GetProgramFolder(), this);
  picker.SetMainStock(m_Stocks.GetStocks().front());
  // The picker has already saved the list; Refresh brings the stored overlays into the chart and
  // the subscription.
  if (picker.exec() == QDialog::Accepted) Refresh();
}

void CRealAnaView::ClearOverlays(bool everyStock) {
  if (!IsStockView()) return;
  const char* question = everyStock ? "是否清除所有股票的叠加?" : "是否清除股票的叠加?";
  if (platform::MessageBox(question, "提示", platform::MB_OKCANCEL) != platform::IDOK) return;
  const OverlayFile file(GetFrame().GetProgramFolder());
  const bool cleared = everyStock ? file.RemoveAll() : file.Clear(GetChart().GetStock().key.code);
  if (!cleared) platform::MessageBox(kOverlaySaveFailedText, {}, platform::MB_ICONWARNING);
  // Runs after a failed save too, so the view is refreshed whatever the outcome.
  Refresh();
}

bool CRealAnaView::OnCommand(unsigned id) {
  const bool index = IsIndexView();
  // A row switched off for this view does not match, and its id goes on through the chain below to
  // the base class.
  for (const CommandKey& command : kCommandKeys)
    if (command.id == id && (index ? command.index : command.stock)) {
      HandleKeyDown(command.key, kKeyControl);
      return true;
    }
  CChartTrend& chart = GetChart();
  // In the day range the offset from the first id plus one is the day count: ID_TREND_DAYS_FIRST
  // gives 1 day, the id two above it 3. Overlay commands outside the stock view fall to the base
  // class, whose result is returned.
  if (id == ID_PROPERTIES) OnSettings();
  else if (id == ID_HISTORY) HandleKeyDown(VK_F5, 0);
  else if (id == ID_TREND_ADD_DAY) chart.AddDay();
  else if (id == ID_TREND_REMOVE_DAY) chart.RemoveDay();
  else if (id >= ID_TREND_DAYS_FIRST && id <= ID_TREND_DAYS_LAST)
    chart.SetDayCount(static_cast<int>(id - ID_TREND_DAYS_FIRST) + 1);
  else if (id == ID_OVERLAY_ADD && IsStockView()) AddOverlays();
  else if ((id == ID_OVERLAY_CLEAR || id == ID_OVERLAY_CLEAR_ALL) && IsStockView()) ClearOverlays(id == ID_OVERLAY_CLEAR_ALL);
  else return CIntradayView::OnCommand(id);
  return true;
}

platform::LRESULT CRealAnaView::WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_TAB_CHANGED) {
    panel_->SelectTab(static_cast<int>(wParam));
    return 0;
  }
  if (message == WM_OPTIONS_CHANGED) {
    sheet_ = nullptr;
    return 0;
  }
  if (message == kShowTrendDay) {
    ShowTrendDay(static_cast<std::int32_t>(wParam));
    return 0;
  }
  return CIntradayView::WindowProc(message, wParam, lParam);
}

void CRealAnaView::wheelEvent(QWheelEvent* event) {
  // A wheel step is a Page Down or Page Up press and release.
  HandleKeyDown(event->angleDelta().y() < 0 ? VK_NEXT : VK_PRIOR, 0);
  // Stands for the key's release. Without it ConsumeKeyUp would hold back the stock view's next
  // wheel step as a key still held down.
  m_bKeyReleased = 1;
  event->accept();
}
