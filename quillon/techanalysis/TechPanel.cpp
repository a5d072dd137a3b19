/*
 * Runs one K-line panel: a column of chart panes with a date row, indicator tabs and a value box.
 * Replies go into the model, Recalculate has it work out the curves and the bar total, the
 * viewport picks the visible bars, and AssignSources hands curves and range to the panes before
 * they repaint. A new stock or period resets the viewport and leaves it without bars until data
 * arrives. Panels of one family share the adjust mode and are re-applied together when a formula
 * is edited. CreatePanes has to run before AttachToView.
 */
#include "quillon/techanalysis/TechPanel.h"

#include "platform/WholeFile.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/MessageWindow.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/formutools/FormuHelp.h"
#include "quillon/intraday/ChartAxis.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/records/InfoPackets.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/market/settings/UserStocks.h"
#include "quillon/market/settings/ui/CQDataDlg.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/objects/BaseView.h"
#include "quillon/objects/FrameInfoRequests.h"
#include "quillon/objects/ZBTab.h"
#include "quillon/techanalysis/CommonIndicators.h"
#include "quillon/techanalysis/TechAnalysisCurve.h"
#include "quillon/techanalysis/TechObject.h"
#include "quillon/techanalysis/ZBCommonUseOptDlg.h"
#include "quillon/uikit/MineDlg.h"

#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <cstdio>

namespace {

// The first four bytes of the stock's stored ex-rights file; 0 without one.
int32_t StoredExRightsStamp(const std::string& programFolder, const StockKey& stock) {
  std::vector<uint8_t> bytes;
  // A file too short to hold the stamp counts as no file.
  if (!platform::ReadWholeFile(CQExFilePath(programFolder, stock), bytes) || bytes.size() < 4) return 0;
  return ReadAt<int32_t>(bytes.data(), 0);
}

}  // namespace

// ---- construction ----------------------------------------------------------

CTechPanel::CTechPanel(CBaseView* owner, MainFrameServices& frame, CFormuEngine& engine,
                       std::shared_ptr<TechPanelFamily> family, StockEntry31 stock)
    : CBaseObject(owner, &stock),
      view_(owner),
      frame_(frame),
      engine_(engine),
      family_(std::move(family)),
      isConnected_([] { return true; }),
      model_(engine, stock),
      indicators_(model_, engine, frame.GetProgramFolder()),
      splitter_(owner),
      datePane_(std::make_unique<CTechObject>()) {
  ResetState();
  std::snprintf(m_szClassName, sizeof(m_szClassName), "CTechPanel");
  ReadLayoutOptions();
  // Joins last, once its own state is set, because other panels reach this one through the
  // family's list.
  family_->Join(this);
}

// Leaves the family first, so that a formula edited in another panel no longer reaches panes that
// are being freed. Deleting a null pointer does nothing, so a panel that never made the tooltip or
// the dialog needs no check.
CTechPanel::~CTechPanel() {
  family_->Leave(this);
  FreePanes();
  delete tipEdit_;
  delete mineDlg_;
}

CMineDlg* CTechPanel::GetMineDialog() const { return mineDlg_.data(); }

void CTechPanel::ResetState() {
  paneCount_ = 0;
  // A new set of panes starts without bars or cursor at the same width.
  const int width = viewport_.barWidth;
  viewport_ = CKLineViewport{};
  viewport_.barWidth = width;
  selectedPane_ = -1;
  indicators_.SelectCommon(0);
  cursorDate_ = -1;
}

// Turning the mode on creates the tooltip, the information dialog and the value box once; turning
// it off keeps them for the next time. Without a view only the flags change, since all three are
// built on the view or its host window.
void CTechPanel::SetFullMode(bool on) {
  model_.SetFullMode(on);
  markersOn_ = on;
  layout_.options.showYAxis = on ? 1 : 0;
  if (!on || view_ == nullptr) return;
  if (tipEdit_ == nullptr) {
    tipEdit_ = new QLineEdit(view_->GetHostWindow());
    tipEdit_->setReadOnly(true);
    tipEdit_->setGeometry(10, 10, 290, 10);
    tipEdit_->hide();
  }
  if (mineDlg_ == nullptr) {
    infoRequests_ = std::make_unique<CFrameInfoRequests>(frame_);
    mineDlg_ = new CMineDlg(*infoRequests_, view_->GetHostWindow());
  }
  if (!valueBox_) {
    valueBox_ = std::make_unique<CBoxTable>(view_, m_Stock, CBoxTable::kBar);
    valueBox_->SetStock(m_Stock);
    // Stays hidden until a click in a plot or a cursor key shows it.
    valueBox_->SetVisible(0);
    valueBox_->SetPeriod(GetPeriod());
  }
}

// Replaces the whole set of panes and returns 1. A count below 1, or the one already in place,
// returns 0 and changes nothing, whatever withDatePane says. The new panes are not added to the
// view here; AttachToView does that.
int CTechPanel::CreatePanes(int n, bool withDatePane) {
  if (n < 1 || n == paneCount_) return 0;
  FreePanes();
  // Set after FreePanes, which ends in ResetState and zeroes the count.
  paneCount_ = n;
  model_.CreateCurves(n, withDatePane);
  // Rows run from the top: the n panes, the date row if wanted, then the tab row. Three panes with
  // a date row make five rows, with dates in row 3 and tabs in row 4.
  const int rows = n + (withDatePane ? 2 : 1);
  splitter_.SetPanes(0, rows);
  splitter_.SetPaneInfo(0, CSplitter::kPaneRest, 0, 0);
  // The percentage shares one word with the flags. It is an integer division: with three panes,
  // panes 1 and 2 get 66 / 3 = 22 percent each, and pane 0 takes what is left.
  for (int i = 1; i < n; ++i)
    splitter_.SetPaneInfo(i, CSplitter::kPanePercent | CSplitter::kPaneDraggable | static_cast<uint32_t>(66 / n), 0, 0);
  if (withDatePane) splitter_.SetPaneInfo(n, 0, 16, 16);
  // The last row is kept for the tabs even with a single pane, where no tabs are made.
  splitter_.SetPaneInfo(rows - 1, CSplitter::kPaneNoLine, 20, 20);

  for (int i = 0; i < n; ++i) panes_.push_back(std::make_unique<CTechObject>());
  indicators_.LoadDrawOverlay();
  panes_[0]->drawOverlay = indicators_.GetDrawOverlay() ? 1 : 0;
  // The callback holds this. The pane belongs to the panel and is destroyed in FreePanes, so the
  // callback does not outlive it.
  panes_[0]->showInfoMarkers = [this] { return frame_.GetShowInfoTips(); };
  panes_[0]->Invalidate(true);
  if (n > 1) {
    tabs_ = std::make_unique<CZBTab>(view_, this);
    for (const std::string& name : indicators_.GetCommonNames()) tabs_->AddTab(name);
  }
  // Comes after the tabs are filled, because it selects one of them by name.
  InitIndicators();
  for (auto& pane : panes_) pane->SetPeriod(GetPeriod());
  return 1;
}

// The panes go before the model's curves, because they were handed pointers to those curves.
void CTechPanel::FreePanes() {
  panes_.clear();
  model_.FreeCurves();
  tabs_.reset();
  ResetState();
}

// Passes plain pointers; the panel keeps ownership of the objects. The date pane is added only
// when the model has a date row.
void CTechPanel::AttachToView() {
  if (view_ == nullptr) return;
  if (model_.HasDateRow()) view_->AddObject(datePane_.get());
  for (auto& pane : panes_) view_->AddObject(pane.get());
  if (tabs_) view_->AddObject(tabs_.get());
  if (valueBox_) view_->AddObject(valueBox_.get());
}

void CTechPanel::InitIndicators() {
  if (paneCount_ < 1) return;
  indicators_.Init();
  for (int i = 0; i < paneCount_; ++i) {
    // Index 0 in the model belongs to the K-line itself, so the indicator of pane i is found at i
    // + 1. The same shift applies wherever a pane number is turned into a record or curve.
    panes_[i]->SetScaleValues(model_.GetRecord(i + 1));
    if (i >= CKLineIndicatorSet::kSwitchPane && tabs_) tabs_->SelectByName(indicators_.GetName(i));
  }
}

void CTechPanel::ReadLayoutOptions() {
  if (!IsFullMode()) return;
  layout_.options = ReadAxisOptions(CConfigIni(frame_.GetProgramFolder()));
}

// ---- indicators -------------------------------------------------------------

// Pane 0 draws its indicator over the K-line; any other pane draws its own.
void CTechPanel::ShowIndicator(int pane) {
  panes_[pane]->SetScaleValues(model_.GetRecord(pane + 1));
  CTechAnalysisCurve* curve = model_.GetCurve(pane + 1);
  if (pane == 0) {
    panes_[0]->SetOverlaySource(curve);
  } else {
    panes_[pane]->SetMainSource(curve, viewport_.firstBar, viewport_.endBar);
  }
}

// The indicator set chooses the pane. A negative answer means that none took the indicator, and
// the screen stays as it is.
int CTechPanel::SetIndicator(const std::string& name, bool toSwitchPane) {
  const int pane = indicators_.Show(name, toSwitchPane);
  if (pane < 0) return 0;
  ShowIndicators({pane}, name);
  return 1;
}

void CTechPanel::ShowIndicators(const std::vector<int>& panes, const std::string& name) {
  for (int pane : panes) {
    ShowIndicator(pane);
    UpdateRange(false);
    Repaint();
  }
  // With no pane changed the selected tab stays, so the tabs do not name an indicator that was not
  // put on screen.
  if (panes.empty() || !tabs_) return;
  tabs_->SelectByName(name);
  tabs_->Invalidate(true);
}

// The tab index doubles as the index into the common list, so tabs have to be added in the order
// of GetCommonNames, as CreatePanes and ReloadTabs do.
void CTechPanel::OnSelectTab(int index) {
  indicators_.SelectCommon(index);
  ShowIndicators(indicators_.ShowCurrentCommon(), indicators_.GetCurrentCommon());
}

void CTechPanel::StepCommonIndicator(int step) {
  // StepCommon is tested last because it moves the current choice; it must not run when there is
  // no second pane or no bar to show the result.
  if (paneCount_ <= 1 || viewport_.barTotal < 1 || !indicators_.StepCommon(step)) return;
  ShowIndicators(indicators_.ShowCurrentCommon(), indicators_.GetCurrentCommon());
}

// Reaches this panel too, since it joined the family when it was built.
void CTechPanel::ReapplyIndicatorEverywhere(const std::string& name) {
  for (CTechPanel* panel : family_->GetPanels()) panel->ReapplyIndicator(name);
}

void CTechPanel::ReapplyIndicator(const std::string& name) {
  // Holds only the panes that the indicator set reports for this name; a panel that gets an empty
  // list is not repainted.
  for (int pane : indicators_.Reapply(name)) {
    ShowIndicator(pane);
    panes_[pane]->MarkLayout();
    UpdateRange(false);
    panes_[pane]->Invalidate(true);
  }
}

void CTechPanel::ReloadTabs() {
  indicators_.LoadCommon();
  if (!tabs_) return;
  tabs_->RemoveAllTabs();
  for (const std::string& name : indicators_.GetCommonNames()) tabs_->AddTab(name);
  // Rebuilding loses the selection, so it is set again from the pane last picked by a right click
  // or a double click on a title.
  tabs_->SelectByName(GetSelectedIndicatorName());
  tabs_->Invalidate(true);
}

// The selected pane is -1 until a right click or a title double click picks one. The formula
// commands take an empty name to mean that nothing is selected.
std::string CTechPanel::GetSelectedIndicatorName() const {
  return indicators_.GetName(selectedPane_);
}

std::string CTechPanel::CommonToggleCaption() const {
  return indicators_.CommonToggleCaption(GetSelectedIndicatorName());
}

void CTechPanel::ToggleCommonIndicator() {
  switch (indicators_.ToggleCommon(GetSelectedIndicatorName())) {
    case CKLineIndicatorSet::ToggleResult::kNoName: return;
    case CKLineIndicatorSet::ToggleResult::kToggled: ReloadTabs(); return;
    case CKLineIndicatorSet::ToggleResult::kSaveFailed:
      platform::MessageBox(kCommonSaveFailedText, {}, platform::MB_ICONWARNING);
      return;
  }
}

void CTechPanel::ShowCommonIndicatorDialog() {
  CZBCommonUseOptDlg dialog(engine_, frame_.GetProgramFolder(), view_ ? view_->GetHostWindow() : nullptr);
  // The dialog works from the program folder, so the list is read again only after it was
  // accepted.
  if (dialog.exec() == QDialog::Accepted) ReloadTabs();
}

void CTechPanel::ShowExRightsDialog(uint32_t date) {
  int count = 0;
  const ExRightsRecord168* records = GetSeries().GetExRightsRecords(count);
  if (!records || count <= 0) return;
  CCQDataDlg dialog(records, count, m_Stock, view_ ? view_->GetHostWindow() : nullptr);
  dialog.SetSelectDate(static_cast<int32_t>(date));
  dialog.exec();
}

void CTechPanel::ShowFormulaHelp() {
  const std::string name = GetSelectedIndicatorName();
  const char* text = name.empty() ? nullptr : engine_.GetFormuHelpText(kFormuIndicator, name);
  if (text == nullptr || *text == '\0') return;
  CFormuHelp dialog(text, view_ ? view_->GetHostWindow() : nullptr);
  dialog.exec();
}

void CTechPanel::EditFormula() {
  const std::string name = GetSelectedIndicatorName();
  // A false return from the editor ends the command before any panel is touched.
  if (name.empty() || !engine_.EditFormu(kFormuIndicator, name)) return;
  ReapplyIndicatorEverywhere(name);
}

void CTechPanel::EditFormulaParams() {
  const std::string name = GetSelectedIndicatorName();
  if (name.empty() || !engine_.EditFormuParams(kFormuIndicator, name)) return;
  ReapplyIndicatorEverywhere(name);
}

bool CTechPanel::GetDrawOverlay() const { return paneCount_ > 0 && indicators_.GetDrawOverlay(); }

// The setting lives in two places: the indicator set, from which CreatePanes reads it for new
// panes, and the flag that pane 0 draws by. Both have to change together.
void CTechPanel::SetDrawOverlay(bool on) {
  if (paneCount_ < 1) return;
  indicators_.SetDrawOverlay(on);
  panes_[0]->drawOverlay = on ? 1 : 0;
  panes_[0]->Invalidate(true);
}

void CTechPanel::SetTradeSystemFormula(const std::string& name) {
  if (indicators_.SetTradeSystemFormula(name)) ShowKLine();
}

void CTechPanel::SetColorKLineFormula(const std::string& name) {
  if (indicators_.SetColorKLineFormula(name)) ShowKLine();
}

void CTechPanel::ClearExpertFormulas() {
  if (indicators_.ClearExpertFormulas()) ShowKLine();
}

// Hands the K-line curve to pane 0 again after a trade system or colour formula has changed. Needs
// at least one pane; without bars it only asks for a repaint.
void CTechPanel::ShowKLine() {
  if (viewport_.barTotal > 0) panes_[0]->SetMainSource(model_.GetCurve(0), viewport_.firstBar, viewport_.endBar);
  panes_[0]->Invalidate(true);
}

bool CTechPanel::OnCommand(unsigned id) {
  switch (id) {
    case ID_FORMULA_HELP:
      ShowFormulaHelp();
      return true;
    case ID_FORMULA_EDIT:
      EditFormula();
      return true;
    case ID_FORMULA_PARAMS:
      EditFormulaParams();
      return true;
    case ID_COMMON_INDICATORS:
      ShowCommonIndicatorDialog();
      return true;
    case ID_DRAW_OVERLAY:
      SetDrawOverlay(!GetDrawOverlay());
      return true;
    case ID_TOGGLE_COMMON:
    // Also accepts the id cut down to its low 16 bits.
    case ID_TOGGLE_COMMON & 0xFFFF:
      ToggleCommonIndicator();
      return true;
    default:
      // ShowContextMenu passes a command refused here on to the view.
      return false;
  }
}

// The mode is stored in the family, and Recalculate reads it back from there before the model
// works with it.
void CTechPanel::SetAdjustMode(int mode) {
  family_->SetAdjustMode(mode);
  Recalculate();
}

// ---- stock, period and requests ------------------------------------------------

void CTechPanel::SetStock(StockEntry31 stock) {
  if (valueBox_) {
    valueBox_->SetType(stock.key.market == 3 ? CBoxTable::kInterestBar : CBoxTable::kBar);
    valueBox_->SetStock(stock);
  }
  // Runs while the old stock is still in the model. Hiding the cursor reports a bar date to the
  // view, and until here the viewport still matches the series.
  HidePopups();
  CBaseObject::SetStock(stock);
  for (auto& pane : panes_) pane->SetStock(stock);
  datePane_->SetStock(stock);
  model_.SetStock(stock);
  Reset();
}

// The model has started over: no bars on the screen and the panes'
// indicators read again.
void CTechPanel::Reset() {
  viewport_.Reset();
  // The flags came from the series that has just started over, so pane 0 must let go of them until
  // new bars arrive.
  if (markersOn_ && paneCount_ > 0) panes_[0]->SetMarkerFlags(nullptr);
  InitIndicators();
}

void CTechPanel::SetPeriod(uint8_t code) {
  // When the model turns the code down, there is no reset and no request.
  if (!model_.SetPeriod(code)) return;
  Reset();
  if (valueBox_) valueBox_->SetPeriod(code);
  for (auto& pane : panes_) pane->SetPeriod(code);
  datePane_->SetPeriod(code);
  SendKLineRequest(true);
  if (IsFullMode()) SendExRightsRequest();
}

void CTechPanel::StepPeriod(uint8_t code) { SetPeriod(StepPeriodCode(GetPeriod(), code)); }

// The useCache choice covers the K-line request only; the ex-rights request allows the cache in
// either case.
void CTechPanel::RequestData(bool useCache) {
  SendKLineRequest(useCache);
  if (IsFullMode()) SendExRightsRequest();
}

void CTechPanel::SendKLineRequest(bool useCache) {
  std::vector<uint8_t> body = model_.BuildKLineRequest(viewport_.barsPerScreen);
  frame_.SendRequest(body, useCache);
}

void CTechPanel::SendExRightsRequest() {
  // The stamp of the stored file goes out with the request, or 0 when there is no such file.
  std::vector<uint8_t> body = model_.BuildExRightsRequest(StoredExRightsStamp(frame_.GetProgramFolder(), m_Stock.key));
  frame_.SendRequest(body, true);
}

void CTechPanel::RequestMoreBars() {
  std::vector<uint8_t> body = model_.BuildMoreBarsRequest(viewport_.barsPerScreen);
  // An empty body means that the model has no further bars to ask for.
  if (!body.empty()) frame_.SendRequest(body, true);
}

void CTechPanel::RequestInfoIndex(const KLineReplyTaken& reply) {
  const std::string folder = frame_.GetProgramFolder();
  if (LoadInfoVendorFile(folder).empty() || reply.count < 1) return;
  // Built before the purge, because the purge reads from this body which stored entries to drop.
  std::vector<uint8_t> body = model_.BuildInfoIndexRequest(GetDefaultInfoVendor(folder), reply);
  // Without a connection the stored index is kept. When there is one, the old entries go before
  // the request is sent.
  if (isConnected_()) PurgeInfoIndex(folder, body.data(), body.size());
  frame_.SendRequest(body, true);
}

// ---- replies ---------------------------------------------------------------------

const MarketTable* CTechPanel::GetMarket() const {
  return view_ == nullptr ? nullptr : view_->GetDirectory().GetMarket(m_Stock.key.market);
}

void CTechPanel::OnReply(const std::uint8_t* packet, std::size_t length) {
  // The packet must hold both bytes of the type word before it is read.
  if (packet == nullptr || length < kPacketTypeOffset + 2) return;
  switch (ReadAt<uint16_t>(packet, kPacketTypeOffset)) {
    case HQ_KLINE:
      OnKLineReply(packet, length);
      break;
    case HQ_REALTIME:
      OnRealtimeReply(packet, length);
      break;
    case HQ_EXRIGHTS_EX:
    case HQ_EXRIGHTS:
      if (model_.TakeExRightsReply(packet, length)) Recalculate();
      break;
    case HQ_INFO_INDEX:
      OnInfoIndexReply(packet, length);
      break;
    case HQ_INFO_TEXT:
      // The length test makes sure that the kind byte lies inside the packet before it is read.
      // Texts of another kind are ignored.
      if (mineDlg_ && length > kInfoPacketKind && packet[kInfoPacketKind] == CKLineModel::kInfoKind)
        mineDlg_->ShowInfoText(packet, length);
      break;
    default:
      break;
  }
}

void CTechPanel::OnKLineReply(const uint8_t* packet, size_t length) {
  const MarketTable* market = GetMarket();
  if (market == nullptr) return;
  const bool live = !frame_.IsCachedReply();
  const KLineReplyTaken taken = model_.TakeKLineReply(packet, length, market->GetHead().tradeDate, live);
  if (!taken.merged) return;
  // Handed over again after each merge, because the flags run alongside bars that have just
  // changed.
  if (markersOn_ && paneCount_ > 0) panes_[0]->SetMarkerFlags(GetSeries().GetBarFlags());
  // Information marks belong to the day period. While connected, only a live reply asks for them,
  // so a cached reply followed by a live one does not ask twice; without a connection the cached
  // reply has to do it.
  if (GetPeriod() == 1 && markersOn_ && (!isConnected_() || live)) RequestInfoIndex(taken);
  Recalculate();
  // Has to follow Recalculate, which sets the first visible bar. A cursor still at 0 moves onto
  // the screen; a hidden one, at -1, stays hidden.
  if (viewport_.cursor == 0) viewport_.cursor = viewport_.firstBar;
}

void CTechPanel::OnRealtimeReply(const uint8_t* packet, size_t length) {
  const MarketTable* market = GetMarket();
  if (market == nullptr) return;
  // The last argument is true only for a cached quote that arrives while connected.
  const QuoteTaken taken =
      model_.TakeRealtimeReply(packet, length, *market, frame_.IsCachedReply() && isConnected_());
  if (taken == QuoteTaken::kIgnored) return;
  // Only a quote folded into the bars calls for a new calculation. Another accepted quote just
  // refreshes the value box.
  if (taken == QuoteTaken::kFolded) {
    if (markersOn_ && paneCount_ > 0) panes_[0]->SetMarkerFlags(GetSeries().GetBarFlags());
    Recalculate();
  }
  if (valueBox_ && valueBox_->IsVisible()) UpdateValueBox(viewport_.cursor);
}

void CTechPanel::OnInfoIndexReply(const uint8_t* packet, size_t length) {
  if (!markersOn_ || !model_.TakeInfoIndexReply(packet, length)) return;
  if (paneCount_ > 0) {
    panes_[0]->SetMarkerFlags(GetSeries().GetBarFlags());
    panes_[0]->Invalidate(true);
  }
  int count = 0;
  const InfoIndexEntry* held = GetSeries().GetInfoEntries(count);
  if (count > 0 && mineDlg_) {
    mineDlg_->SetStockAndKind(CKLineModel::kInfoKind, m_Stock.key);
    // The dialog gets all the entries that the series now holds, not just those of this reply, and
    // learns the stock first.
    mineDlg_->SetIndexEntries(held, count);
  }
}

// ---- calculation and the visible range -----------------------------------------

void CTechPanel::Recalculate() {
  model_.SetAdjustMode(family_->GetAdjustMode());
  viewport_.barTotal = model_.Recalculate();
  if (viewport_.barTotal == 0 || paneCount_ < 1) return;
  for (auto& pane : panes_) pane->SetBarCount(viewport_.barTotal);
  if (model_.HasDateRow()) datePane_->SetBarCount(viewport_.barTotal);
  UpdateRange(false);
  Repaint();
}

// The order is fixed: AssignSources hands out the first and end bar that CalcVisibleRange has just
// worked out.
void CTechPanel::UpdateRange(bool keepCursor) {
  CalcVisibleRange(keepCursor);
  AssignSources();
  MarkPanesDirty();
}

void CTechPanel::CalcVisibleRange(bool keepCursor) {
  LayoutPanes();
  // A plot too small for bar positions shows no bars.
  const int perScreen = paneCount_ > 0 && panes_[0]->Axis().UpdateLayout() ? panes_[0]->Axis().GetBarCount() : 0;
  if (viewport_.CalcRange(perScreen, keepCursor)) MarkPanesDirty();
}

// With three panes, curves 0 and 1 share pane 0 as K-line and overlay, curve 2 goes to pane 1 and
// curve 3 to pane 2. They all get the same bar range, which keeps the columns lined up.
void CTechPanel::AssignSources() {
  if (viewport_.barTotal < 1 || paneCount_ < 1) return;
  panes_[0]->SetMainSource(model_.GetCurve(0), viewport_.firstBar, viewport_.endBar);
  if (model_.HasDateRow()) datePane_->SetMainSource(model_.GetDateCurve(), viewport_.firstBar, viewport_.endBar);
  panes_[0]->SetOverlaySource(model_.GetCurve(1));
  for (int i = 1; i < paneCount_; ++i)
    panes_[i]->SetMainSource(model_.GetCurve(i + 1), viewport_.firstBar, viewport_.endBar);
}

void CTechPanel::MarkPanesDirty() {
  for (auto& pane : panes_) pane->MarkLayout();
  datePane_->MarkLayout();
}

void CTechPanel::Repaint() {
  for (auto& pane : panes_) pane->Invalidate(true);
  if (model_.HasDateRow()) datePane_->Invalidate(true);
}

// ---- layout ------------------------------------------------------------------

RECT CTechPanel::BaseRect() const {
  RECT row;
  return layout_.BaseRect(splitter_.GetPaneRect(0, &row) ? row : RECT{});
}

void CTechPanel::LayoutPane(int i, const RECT& outer) {
  layout_.LayoutPane(panes_[i]->Axis(), i, outer, GetPriceDecimals(m_Stock.flags), viewport_.barWidth,
                     viewport_.BarGap());
  panes_[i]->SetRect(&outer);
}

void CTechPanel::LayoutPanes() {
  if (paneCount_ < 1) return;
  LayoutPane(0, BaseRect());
  // With a fixed box only pane 0 is placed, and the steps below, the value box included, are
  // skipped.
  if (layout_.HasBox()) return;
  RECT row;
  for (int i = 1; i < paneCount_; ++i) LayoutPane(i, splitter_.GetPaneRect(i, &row) ? row : RECT{});
  // The tab row comes after the date row when there is one, matching the row order of CreatePanes:
  // row 4 for three panes with dates, row 3 without.
  if (tabs_ && splitter_.GetPaneRect(paneCount_ + (model_.HasDateRow() ? 1 : 0), &row)) {
    const RECT inner{row.left + 1, row.top + 1, row.right - 1, row.bottom - 1};
    tabs_->SetRect(&inner);
  }
  if (model_.HasDateRow()) {
    const RECT outer = splitter_.GetPaneRect(paneCount_, &row) ? row : RECT{};
    layout_.LayoutDateRow(datePane_->Axis(), outer, viewport_.barWidth, viewport_.BarGap());
    datePane_->SetRect(&outer);
  }
  PlaceValueBox();
  MarkPanesDirty();
}

void CTechPanel::SetBoxRect(int left, int top, int right, int bottom) {
  layout_.box = RECT{left, top, right, bottom};
  UpdateRange(false);
  // LayoutPanes returns before this step when a box is set, so the value box is placed here.
  PlaceValueBox();
}

void CTechPanel::PlaceValueBox() {
  if (!valueBox_ || paneCount_ < 1) return;
  const RECT box = layout_.ValueBoxRect(panes_[0]->Axis().GetPlotRect(), BaseRect());
  valueBox_->SetRect(&box);
}

// The pointer leads into pane 0 and is good only until the panes are replaced. It is null in other
// periods and without panes.
CChartAxis* CTechPanel::GetDayAxis() { return GetPeriod() == 1 && paneCount_ > 0 ? &panes_[0]->Axis() : nullptr; }

// Looks only at the kind of each record's first line and returns the first pane that matches, or
// -1.
int CTechPanel::FindPaneByKind(uint16_t kind) const {
  for (int i = 0; i < paneCount_; ++i) {
    IndicatorRecord234 record;
    if (panes_[i]->GetMainRecord(record) && record.lineKinds[0] == kind) return i;
  }
  return -1;
}

CChartAxis* CTechPanel::GetAxisOfKind(uint16_t kind) {
  const int pane = FindPaneByKind(kind);
  return pane < 0 ? nullptr : &panes_[pane]->Axis();
}

int CTechPanel::PaneFromPlotPoint(int x, int y) const { return CKLinePaneLayout::PaneAt(PaneAxes(), x, y); }

// 0xFFFF stands for a point outside the plots, and 0 for a pane that has no main record.
int CTechPanel::GetKindAtPoint(int x, int y) const {
  const int pane = PaneFromPlotPoint(x, y);
  if (pane < 0) return 0xFFFF;
  IndicatorRecord234 record;
  return panes_[pane]->GetMainRecord(record) ? record.lineKinds[0] : 0;
}

// Not a plain read: SetCursorFromX also moves the cursor of pane 0's layer. GetAreaEndBar does the
// same.
int CTechPanel::GetAreaStartBar() {
  if (paneCount_ < 1) return -1;
  return panes_[0]->Layer().SetCursorFromX(area_.GetStart().x);
}

int CTechPanel::GetAreaEndBar() {
  if (paneCount_ < 1) return -1;
  return panes_[0]->Layer().SetCursorFromX(area_.GetEnd().x);
}

// ---- scrolling and zoom ----------------------------------------------------------

void CTechPanel::Apply(const ViewportMove& move) {
  if (move.moreBars) RequestMoreBars();
  if (move.rangeMoved) {
    // The new range has to be in the panes before the cursor is shown, because ShowCursorAt asks
    // pane 0 for the x of the bar.
    AssignSources();
    MarkPanesDirty();
  }
  if (move.showCursor) ShowCursorAt(viewport_.cursor);
  if (move.repaint) Repaint();
}

// The viewport works out these moves and updates its own state; Apply carries the result to the
// panes.
void CTechPanel::ScrollLeftOneBar() { Apply(viewport_.ScrollLeftOneBar()); }
void CTechPanel::ScrollRightOneBar() { Apply(viewport_.ScrollRightOneBar()); }
void CTechPanel::PageLeft() { Apply(viewport_.PageLeft()); }
void CTechPanel::PageRight() { Apply(viewport_.PageRight()); }
void CTechPanel::CursorLeft() { Apply(viewport_.CursorLeft()); }
void CTechPanel::CursorRight() { Apply(viewport_.CursorRight()); }

void CTechPanel::ZoomIn() {
  if (!viewport_.ZoomIn()) return;
  // Keeps the cursor, unlike ZoomOut, so that the chosen bar stays in view as fewer bars fit.
  UpdateRange(true);
  Repaint();
}

void CTechPanel::ZoomOut() {
  if (!viewport_.ZoomOut()) return;
  UpdateRange(false);
  // Compared after UpdateRange, when the new width has been taken into account. With 150 bars
  // loaded and room for 200, older bars are requested.
  if (viewport_.barTotal < viewport_.barsPerScreen) RequestMoreBars();
  Repaint();
}

// The keyboard cursor at the bar's close in the K-line pane, with the value
// box showing the bar.
void CTechPanel::ShowCursorAt(int index) {
  const KLineBar* bar = GetSeries().GetBar(index);
  if (bar == nullptr || paneCount_ < 1) return;
  CTechObject& pane = *panes_[0];
  // Read before the cursor moves, so that the old column can be repainted as well and its line
  // disappears.
  const int oldX = pane.Layer().GetCursorX();
  ShowKeyboardCursor(true, pane.Layer().GetBarXAt(index), pane.Axis().ValueToY(bar->close));
  for (int x : {oldX, pane.Layer().GetCursorX()}) {
    if (x < 0) continue;
    // The right edge is exclusive: x = 100 gives 99 to 102, which covers three pixel columns. A
    // negative x means there was no cursor to erase.
    const RECT column{x - 1, GetRect().top, x + 2, GetRect().bottom};
    InvalidateArea(&column, false);
  }
  InvalidateTitles();
  if (valueBox_) {
    valueBox_->SetVisible(1);
    UpdateValueBox(index);
  }
}

// Each pane's title writes its lines' values at the cursor bar: a cursor
// that moves rewrites the strips over the plots.
void CTechPanel::InvalidateTitles() {
  for (int i = 0; i < paneCount_; ++i) {
    const RECT strip = CKLinePaneLayout::TitleStrip(panes_[i]->Axis());
    InvalidateArea(&strip, false);
  }
}

// The x argument is unused; the column comes from viewport_.cursor, which must be set before the
// call. Switching off sets that cursor to -1, so code that still needs the position has to run
// first.
void CTechPanel::ShowKeyboardCursor(bool on, int, int y) {
  for (auto& pane : panes_) {
    pane->keyCursor = on ? 1 : 0;
    if (on) pane->Layer().SetCursor(viewport_.cursor, y);
  }
  if (!on) viewport_.cursor = -1;
  if (GetPeriod() != 1 || !IsFullMode() || paneCount_ < 1 || panes_[0]->NeedsLayout() || viewport_.barTotal < 1) return;
  // Reports the date of the cursor bar, or of the newest bar when the cursor is hidden or out of
  // range. With 120 bars and a cursor of -1 that is bar 119.
  const KLineBar* bar = GetSeries().GetBar(viewport_.cursor >= 0 && viewport_.cursor < viewport_.barTotal ? viewport_.cursor : viewport_.barTotal - 1);
  if (bar) SendToView(WM_KLINE_CURSOR_DATE, static_cast<std::intptr_t>(bar->time), 0);
}

void CTechPanel::UpdateValueBox(int index) {
  // A hidden cursor, -1, leaves the box as it is.
  if (index < 0 || !valueBox_) return;
  const KLineBarValues values = ComputeBarValues(GetSeries().GetBars(), viewport_.barTotal, index);
  boxValues_.time = values.time;
  // The array in boxValues_ must be at least as long as the computed one.
  std::copy(values.value.begin(), values.value.end(), boxValues_.value);
  valueBox_->ShowValues(boxValues_, 2);
  valueBox_->Invalidate(true);
}

void CTechPanel::HideValueBoxAndCursor() {
  if (valueBox_ && valueBox_->IsVisible()) {
    valueBox_->SetVisible(0);
    if (paneCount_ > 0) panes_[0]->InvalidateCursorRows();
  }
  ShowKeyboardCursor(false, -1, -1);
  // Gives the cursor back to the mouse in every pane.
  for (auto& pane : panes_) pane->cursorFollowsMouse = 1;
}

void CTechPanel::HidePopups() {
  // Goes through the Escape key so that the remembered day is cleared and the panes repaint too.
  if (valueBox_ && valueBox_->IsVisible()) OnKeyDown(VK_ESCAPE, 0);
  if (tipEdit_) tipEdit_->hide();
}

void CTechPanel::SendToView(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
  if (view_ == nullptr) return;
  platform::SendMessage(view_->GetSafeHwnd(), message, static_cast<platform::WPARAM>(wParam), lParam);
}

// ---- keys --------------------------------------------------------------------

int CTechPanel::OnKeyDown(unsigned key, unsigned flags) {
  const bool control = (flags & kKeyControl) != 0;
  switch (key) {
    case VK_ESCAPE:
      // Without a visible value box there is nothing to close, and the key counts as unused.
      if (!valueBox_ || !valueBox_->IsVisible()) return 0;
      HideValueBoxAndCursor();
      cursorDate_ = -1;
      Repaint();
      return 1;
    case VK_END:
      StepCommonIndicator(1);
      return 1;
    case VK_HOME:
      StepCommonIndicator(-1);
      return 1;
    case VK_LEFT:
      if (control) {
        PageLeft();
      } else {
        CursorLeft();
      }
      return 1;
    case VK_RIGHT:
      if (control) {
        PageRight();
      } else {
        CursorRight();
      }
      return 1;
    case VK_UP: {
      // The day of the last click is looked up again by its time, because its index changes when
      // older bars are added in front.
      const int found = cursorDate_ >= 0 ? GetSeries().FindBarByTime(static_cast<uint32_t>(cursorDate_)) : -1;
      if (found >= 0) viewport_.cursor = found;
      ZoomIn();
      // Comes after ZoomIn, which needs the cursor that this call clears.
      ShowKeyboardCursor(false, -1, -1);
      return 1;
    }
    case VK_DOWN:
      ZoomOut();
      ShowKeyboardCursor(false, -1, -1);
      return 1;
    case 'M':
    case 109:
      // Ctrl+M: the information marks of the stock.
      if (!control || !IsFullMode() || !mineDlg_) return 0;
      mineDlg_->show();
      mineDlg_->raise();
      return 1;
    case VK_F8:
    case VK_F9:
      // Hidden first, while the cursor still refers to the bars of the old period.
      if (valueBox_ && valueBox_->IsVisible()) HideValueBoxAndCursor();
      StepPeriod(key == VK_F8 ? kStepNextPeriod : kStepPreviousPeriod);
      return 1;
    default:
      return 0;
  }
}

// ---- mouse -------------------------------------------------------------------

std::vector<const CChartAxis*> CTechPanel::PaneAxes() const {
  std::vector<const CChartAxis*> axes;
  for (int i = 0; i < paneCount_; ++i) axes.push_back(&panes_[i]->Axis());
  return axes;
}

// Offers the click in a fixed order: title strips, value box, tabs, a marker under the mouse, then
// the plot. The first four take it and return 1; a click in the plot moves the cursor but still
// returns 0.
int CTechPanel::OnLButtonDown(unsigned flags, int x, int y) {
  const int titled = CKLinePaneLayout::TitleAt(PaneAxes(), x, y, 0);
  if (titled >= 0) {
    TitleState& title = panes_[titled]->Title();
    if (title.overflow && title.leftArrowBox.Contains(x, y)) {
      // The first item shown stays between 0 and itemCount - 1: with six items the right arrow
      // stops at 5.
      title.firstItem = std::max(0, title.firstItem - 1);
    } else if (title.overflow && title.rightArrowBox.Contains(x, y)) {
      title.firstItem = std::min(title.itemCount - 1, title.firstItem + 1);
    }
    panes_[titled]->Invalidate(true);
    return 1;
  }
  if (valueBox_ && valueBox_->IsVisible() && valueBox_->OnLButtonDown(flags, x, y)) return 1;
  if (tabs_ && tabs_->OnLButtonDown(flags, x, y)) return 1;
  if (!IsFullMode()) return 0;
  if (hoverDate_ != 0) {
    // Marker clicks: an ex-rights marker opens the stock's ex-rights list
    // at its day, an information marker the texts of that day. The click
    // is taken.
    if (tipEdit_) tipEdit_->hide();
    // Copied and cleared before a dialog opens, because a modal dialog runs its own event loop, in
    // which mouse moves can change the hover state.
    const uint32_t date = hoverDate_;
    hoverDate_ = 0;
    if (hoverKind_ == kMarkerExRights) ShowExRightsDialog(date);
    if (hoverKind_ == kMarkerInfo && mineDlg_) {
      mineDlg_->SelectByDate(static_cast<int32_t>(date));
      mineDlg_->show();
      mineDlg_->raise();
    }
    return 1;
  }
  const int pane = PaneFromPlotPoint(x, y);
  if (pane < 0) return 0;
  if (valueBox_ && viewport_.barTotal > 0) {
    const int oldX = panes_[0]->Layer().GetCursorX();
    viewport_.cursor = panes_[0]->Layer().SetCursorFromX(x);
    ShowKeyboardCursor(true, x, y);
    const KLineBar* bar = GetSeries().GetBar(viewport_.cursor);
    // Kept so that the Up key can zoom in on this day later.
    cursorDate_ = bar ? static_cast<int>(bar->time) : -1;
    for (int column : {oldX, panes_[0]->Layer().GetCursorX()}) {
      const RECT strip{column - 1, GetRect().top, column + 2, GetRect().bottom};
      if (column >= 0) InvalidateArea(&strip, false);
    }
    valueBox_->SetVisible(1);
    UpdateValueBox(viewport_.cursor);
  }
  // The selection starts only if the callback is set and allows it. BarXUnder supplies the x of
  // the bar under the mouse.
  if (canSelectArea_ && canSelectArea_()) area_.Begin(pane, POINT{x, y}, BarXUnder(x));
  for (auto& p : panes_) {
    p->cursorFollowsMouse = 1;
    p->crossX = x;
    p->Layer().SetCursorFromX(x);
    p->Invalidate(true);
  }
  return 0;
}

int CTechPanel::OnLButtonUp(unsigned, int x, int y) {
  if (!canSelectArea_ || !canSelectArea_() || area_.GetPane() < 0) return 0;
  if (!area_.Finish(PaneFromPlotPoint(x, y), POINT{x, y}, BarXUnder(x))) return 0;
  const CChartAxis& axis = panes_[0]->Axis();
  const int first = axis.GetBarIndexFromX(area_.GetStart().x);
  const int last = axis.GetBarIndexFromX(area_.GetEnd().x);
  // The two ends must be more than one bar apart: bars 10 and 11 open no menu, bars 10 and 12 do.
  if (last - first <= 1 || view_ == nullptr) return 0;
  QMenu menu;
  menu.addAction(QString::fromUtf8("区域统计\t(&A)"))->setData(ID_AREA_STATISTICS);
  const unsigned chosen = TrackStockMenu(*view_, menu, view_->GetHostWindow()->mapToGlobal(QPoint(x, y)));
  if (chosen != 0) view_->OnCommand(chosen);
  return 0;
}

int CTechPanel::OnLButtonDblClk(unsigned, int x, int y) {
  const std::vector<const CChartAxis*> axes = PaneAxes();
  // Two quick clicks on a scroll arrow arrive as a double click and must not open the formula
  // editor.
  if (CKLinePaneLayout::OnTitleArrow(axes, x, y)) return 1;
  selectedPane_ = CKLinePaneLayout::TitleAt(axes, x, y, 16);
  if (selectedPane_ < 0) {
    if (GetPeriod() != 1 || paneCount_ < 1) return 0;
    // The axis counts from the first visible bar: with 70 as first bar, axis index 10 is bar 80. A
    // cursor that is already set takes priority over the mouse position.
    const int bar = viewport_.cursor >= 0 ? viewport_.cursor : panes_[0]->GetFirstBar() + panes_[0]->Axis().GetBarIndexFromX(x);
    const KLineBar* found = GetSeries().GetBar(bar);
    if (found) SendToView(WM_SHOW_TREND_DAY, static_cast<std::intptr_t>(found->time), std::max(0, GetSeries().IndexFromEnd(bar)));
    return 1;
  }
  // A pane whose record has no lines has no formula to edit.
  if (GetRecord(selectedPane_ + 1).lineCount > 0) EditFormula();
  return 1;
}

// The pane is chosen before the menu opens, because the menu's captions and commands work on the
// selected pane. The outer rectangle is tested, so a click beside the plot counts as well.
int CTechPanel::OnRButtonDown(unsigned, int x, int y) {
  selectedPane_ = -1;
  for (int i = 0; i < paneCount_; ++i)
    if (panes_[i]->Axis().outer.Contains(x, y)) selectedPane_ = i;
  ShowContextMenu(x, y);
  return 1;
}

void CTechPanel::ShowContextMenu(int x, int y) {
  if (view_ == nullptr) return;
  CUserStocks stocks(frame_.GetProgramFolder(), view_->GetDirectory());
  std::vector<std::string> blocks;
  // If the blocks cannot be read, the menu still opens, with none listed.
  if (!stocks.Open(131) || !stocks.GetBlockNames(blocks)) blocks.clear();
  std::vector<MenuItem> items{UserStockPopup(blocks)};
  if (menuChecks_) {
    std::vector<MenuItem> popup = BuildTechMenu(CommonToggleCaption(), menuChecks_);
    items.insert(items.end(), std::make_move_iterator(popup.begin()), std::make_move_iterator(popup.end()));
  } else {
    items.push_back(IndicatorPopup(CommonToggleCaption(), [this](unsigned id) {
      return id == ID_DRAW_OVERLAY && GetDrawOverlay();
    }));
  }
  QMenu menu;
  FillMenu(menu, items);
  const unsigned chosen = TrackStockMenu(*view_, menu, view_->GetHostWindow()->mapToGlobal(QPoint(x, y)));
  // 0 means that the menu was closed without a choice. The panel tries the command first, and the
  // view gets what it refuses.
  if (chosen != 0 && !OnCommand(chosen)) view_->OnCommand(chosen);
}

bool CTechPanel::GetAreaBand(POINT& start, POINT& end) const { return area_.GetBand(start, end); }

int CTechPanel::BarXUnder(int x) {
  const CChartAxis& axis = panes_[0]->Axis();
  const int bar = panes_[0]->GetFirstBar() + axis.GetBarIndexFromX(x);
  // Snaps to the bar's own x, but not to the left of the plot. Needs at least one pane.
  return std::max(panes_[0]->Layer().GetBarXAt(bar), axis.GetPlotRect().left);
}

void CTechPanel::DragArea(int x, int y) {
  const int pane = area_.GetPane();
  // A pane of -1 means that no selection was begun; the upper bound covers a set of panes that
  // shrank since then.
  if (pane < 0 || pane >= paneCount_ || !canSelectArea_ || !canSelectArea_()) return;
  const RECT& plot = panes_[pane]->Axis().GetPlotRect();
  area_.Drag(POINT{x, y}, plot);
  InvalidateArea(&plot, false);
}

int CTechPanel::OnMouseMove(unsigned flags, int x, int y) {
  // With a button held down the move only drags the selection, and the crosshair stays where it
  // was.
  if (flags & (MK_LBUTTON | MK_MBUTTON)) {
    DragArea(x, y);
    return 0;
  }
  // Repeated messages for the same point are dropped, so they cause no repaint.
  if (x == lastMouseX_ && y == lastMouseY_) return 0;
  lastMouseX_ = x;
  lastMouseY_ = y;
  if (!IsFullMode() || paneCount_ < 1 || viewport_.barTotal < 1) return 0;
  const CChartAxis& first = panes_[0]->Axis();
  const CChartAxis& last = panes_[paneCount_ - 1]->Axis();
  const bool inside = CKLinePaneLayout::PlotArea(first, last).Contains(x, y);
  const bool wasOn = panes_[0]->crossOn != 0;
  // The first move out of the plots still passes, to switch the crosshair off; further moves
  // outside stop here.
  if (!inside && !wasOn) return 0;
  for (auto& pane : panes_) {
    pane->crossOn = inside ? 1 : 0;
    pane->crossX = x;
    pane->crossY = y;
  }
  datePane_->crossOn = inside ? 1 : 0;
  datePane_->crossX = x;
  datePane_->crossY = y;
  if (inside) {
    UpdateHover(x, y);
    if (GetPeriod() == 1) {
      const auto date = static_cast<uint32_t>(panes_[0]->Axis().GetDateFromX(x));
      const KLineBar* newest = GetSeries().GetBar(viewport_.barTotal - 1);
      // Where the axis has no date under the mouse, the newest bar's date is sent instead.
      SendToView(WM_KLINE_CURSOR_DATE, date ? date : (newest ? newest->time : 0), y);
    }
  } else {
    hoverDate_ = 0;
    hoverKind_ = 0;
  }
  const RECT column = layout_.ScaleColumn(first, last);
  InvalidateArea(&column, false);
  for (auto& pane : panes_) pane->Invalidate(false);
  datePane_->Invalidate(false);
  return 0;
}

void CTechPanel::UpdateHover(int x, int y) {
  int kind = 0;
  hoverDate_ = panes_[0]->HitTestMarker(x, y, kind);
  hoverKind_ = kind;
  // Only hides an outdated tooltip. Showing the new one is left to OnTimer, so that it does not
  // flicker up during each move over a marker.
  if (hoverDate_ != shownHoverDate_ && tipEdit_) tipEdit_->hide();
}

void CTechPanel::OnTimer(unsigned id) {
  if (hoverDate_ != 0 && hoverDate_ != shownHoverDate_ && tipEdit_) ShowTooltip();
  CBaseObject::OnTimer(id);
}

// Needs tipEdit_, which OnTimer checks. Storing the shown date at the end keeps later timer ticks
// from showing the same tooltip again.
void CTechPanel::ShowTooltip() {
  const std::string text = hoverKind_ == kMarkerInfo       ? model_.InfoTooltip(hoverDate_)
                           : hoverKind_ == kMarkerExRights ? model_.ExRightsTooltip(hoverDate_)
                                                           : std::string();
  tipEdit_->setText(QString::fromStdString(text));
  tipEdit_->setGeometry(lastMouseX_ + 10, lastMouseY_, 300, 20);
  tipEdit_->show();
  shownHoverDate_ = hoverDate_;
}

void CTechPanel::SetVisible(int visible) {
  CBaseObject::SetVisible(visible);
  datePane_->SetVisible(visible);
  for (auto& pane : panes_) pane->SetVisible(visible);
  // Hiding the panel hides the box. Showing the panel again does not bring it back, because the
  // box by then reports itself hidden.
  if (valueBox_) valueBox_->SetVisible(visible && valueBox_->IsVisible());
}

void CTechPanel::OnDrag(int x, int y) {
  // A visible value box takes the whole drag, wherever it happens.
  if (valueBox_ && valueBox_->IsVisible()) {
    valueBox_->OnDrag(x, y);
    return;
  }
  CBaseObject::OnDrag(x, y);
}

bool CTechPanel::OnSetCursor(int x, int y) {
  return valueBox_ && valueBox_->IsVisible() ? valueBox_->OnSetCursor(x, y) : false;
}
