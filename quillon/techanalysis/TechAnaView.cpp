/*
 * Runs the K-line chart window: it lays the chart panel and the quote board side by side, turns
 * keys, mouse and commands into calls on them, and keeps the user's drawings for the stock shown.
 * A tool being drawn is owned by pending_ and moves into tools_ once finished; currentTool_ is a
 * plain pointer into either, so whatever frees a tool must clear it. Drawings are loaded when the
 * stock changes and saved before that, before the intraday view opens and at closing. Those that
 * cannot be written wait in unsaved_ under their path and are tried again at the next save. Tools
 * reach a pane's scale through GetPaintAxis.
 */
#include "quillon/techanalysis/TechAnaView.h"

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Trace.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/Gdi.h"
#include "quillon/formula/FormuSummary.h"
#include "quillon/formutools/FormuKMBSSelDlg.h"
#include "quillon/formutools/FormuUIOptDlg.h"
#include "quillon/intraday/ChartAxis.h"
#include "quillon/intraday/Cyq.h"
#include "quillon/intraday/PricePanelTech.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/selection/AreaStatDlg.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/quotes/DynamicTable.h"
#include "quillon/quotes/KLineDetailTable.h"
#include "quillon/quotes/KLinePriceDetailTable.h"
#include "quillon/quotes/QuickTradeHost.h"
#include "quillon/techanalysis/DetailSideView.h"
#include "quillon/techanalysis/DrawToolBar.h"
#include "quillon/techanalysis/PaintGeometry.h"
#include "quillon/techanalysis/PaintTools.h"
#include "quillon/techanalysis/TechLayoutOptDlg.h"
#include "quillon/techanalysis/TechObject.h"
#include "quillon/techanalysis/TechPanel.h"
#include "quillon/techanalysis/TechUIOptDlg.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QColorDialog>
#include <QDate>
#include <QDialog>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

constexpr char kCaption[] =
    "01历史成交明细; 02分价明细; 03上证指数; 04深证成指; Enter/05即时分析; 06/F6自选股; 08切换周期; "
    "10个股资料; 空格切换右下角小图; Ctrl + M信息地雷;Ctrl + J显示/隐藏报价显示牌; "
    "双击K线图打开相应历史日期的分时图; Ctrl + X画线工具";
constexpr int kQuoteBoardWidth = 220;
// The K-line pane's other bar-count message: wParam the bars before the
// screen, as WM_KLINE_FIRST_BAR.
constexpr std::uint32_t kKLineBarCountMessage = WM_USER + 112;

// The kind of intraday view decides the board: an index gets one without quick orders, futures
// their own, and other kinds the stock board. The cast yields null when the frame offers no quick
// trading, and that null is passed on.
std::unique_ptr<CPricePanelTech> MakePricePanel(CObjectHost* owner, MainFrameServices& frame, int intradayKind,
                                                StockEntry31 stock) {
  const int year = QDate::currentDate().year();
  // The main frame places the board's quick orders.
  auto* trade = dynamic_cast<CQuickTradeHost*>(&frame);
  if (intradayKind == kRealAnaViewIndex) return std::make_unique<CPricePanelTechIndex>(owner, &frame, stock, year);
  if (intradayKind == kRealAnaViewFutures)
    return std::make_unique<CPricePanelTechFutures>(owner, &frame, stock, trade, year);
  return std::make_unique<CPricePanelTechStock>(owner, &frame, stock, trade, year);
}

struct PeriodCommand {
  unsigned id;
  uint8_t period;
};
// The period numbers are also stored with the drawings and compared for equality in OfShownPeriod,
// so a changed number would part saved tools from their chart. The hot-key table below must use
// the same ones.
constexpr PeriodCommand kPeriodCommands[] = {
    {ID_PERIOD_DAY, 1},   {ID_PERIOD_WEEK, 2},   {ID_PERIOD_MONTH, 4},  {ID_PERIOD_MIN1, 7},    {ID_PERIOD_MIN5, 8},
    {ID_PERIOD_MIN15, 16}, {ID_PERIOD_MIN30, 32}, {ID_PERIOD_MIN60, 64}, {ID_PERIOD_MIN120, 128},
};

struct HotKeyPeriod {
  const char* code;
  uint8_t period;
};
constexpr HotKeyPeriod kHotKeyPeriods[] = {{"M1", 7},  {"M5", 8},  {"M15", 16},  {"M30", 32},   {"M60", 64},
                                           {"M120", 128}, {"DAY", 1}, {"WEEK", 2}, {"MONTH", 4}};

}  // namespace

// A pane's axis as the tools see it.
class CTechAnaView::Axis : public CPaintAxis {
 public:
  // Holds a plain pointer to the panel's axis and owns nothing, so an adapter must not be used
  // after its pane is gone. GetPaintAxis points it at the current axis on each request.
  explicit Axis(const CChartAxis* axis) : axis_(axis) {}
  void Reset(const CChartAxis* axis) { axis_ = axis; }
  RECT Plot() const override { return axis_->GetPlotRect(); }
  int32_t DateFromX(int x) const override { return axis_->GetDateFromX(x); }
  // Dates of zero or below stand for no bar and are turned away before the axis is asked.
  bool XFromDate(int32_t date, int& x) const override { return date > 0 && axis_->GetXFromDate(date, x) != 0; }
  int ValueToY(double value) const override { return axis_->ValueToY(value); }
  double YToValue(int y) const override { return axis_->YToValue(y); }
  // Taking the smaller count keeps an index below it within both: 30 dates on an axis of 100 bars
  // give 30.
  int ShownCount() const override { return std::min(axis_->GetDateCount(), axis_->GetBarCount()); }
  int32_t ShownDate(int i) const override { return axis_->GetBarDate(i); }
  int ShownX(int i) const override { return axis_->GetBarX(i); }

 private:
  const CChartAxis* axis_;
};

// The text tools' edit, in the scheme's tool font; texts cross it as ANSI.
class CTechAnaView::TextEdit : public CPaintTextEdit {
 public:
  explicit TextEdit(CTechAnaView& view) : view_(view) {}
  // Creates the edit at its first use, as a hidden child of the view, so charts without text tools
  // never make one. Hide, IsShown and Text look at the pointer themselves and do not cause it to
  // be made.
  CEditEx& Edit() {
    if (!view_.edit_) {
      view_.edit_ = new CEditEx(view_.GetScheme(), &view_, &view_);
      view_.edit_->setGeometry(0, 0, 50, 20);
      if (const LOGFONT* font = view_.GetScheme().GetFont(2)) view_.edit_->setFont(ToQFont(*font));
      view_.edit_->hide();
    }
    return *view_.edit_;
  }
  void ShowAt(const RECT& rect, const std::string& text) override {
    CEditEx& edit = Edit();
    edit.setText(QString::fromStdString(platform::AnsiToUtf8(text)));
    edit.setGeometry(platform::ToQRect(rect));
    edit.show();
    edit.setFocus();
  }
  void Hide() override {
    if (!view_.edit_) return;
    view_.edit_->hide();
    // Without this the keys would not come back to the chart after a text is finished.
    view_.setFocus();
  }
  bool IsShown() const override { return view_.edit_ && view_.edit_->IsShown(); }
  std::string Text() const override {
    return view_.edit_ ? platform::Utf8ToAnsi(view_.edit_->text().toStdString()) : std::string();
  }
  void SetText(const std::string& text) override {
    Edit().setText(QString::fromStdString(platform::AnsiToUtf8(text)));
  }
  void SelectAll() override { Edit().selectAll(); }
  PaintTextSize TextExtent(const std::string& text) const override {
    QFont font;
    // The measure uses the same scheme font as the edit, and the text is converted from ANSI first
    // so that a double-byte character is measured as one character. Qt's default font serves when
    // the scheme has none.
    if (const LOGFONT* scheme = view_.GetScheme().GetFont(2)) font = ToQFont(*scheme);
    const QFontMetrics metrics(font);
    const QString shown = QString::fromStdString(platform::AnsiToUtf8(text));
    return PaintTextSize{metrics.horizontalAdvance(shown), metrics.height()};
  }

 private:
  CTechAnaView& view_;
};

CTechAnaView::CTechAnaView(MainFrameServices& frame, CFormuEngine& engine, std::shared_ptr<TechPanelFamily> family,
                           int intradayKind, QWidget* parent)
    : CBaseView(frame, parent),
      engine_(engine),
      family_(std::move(family)),
      intradayKind_(intradayKind),
      splitter_(this),
      textEdit_(std::make_unique<TextEdit>(*this)) {
  pageDownSeconds_ = CConfigIni(frame.GetProgramFolder()).GetTechPageDownCount();
  // A cancelled dialog returns false and leaves the colour as it was. The picker is held as a
  // callable member, so another one can take the dialog's place.
  colourPicker_ = [this](COLORREF& colour) {
    const QColor chosen = QColorDialog::getColor(platform::ToQColor(colour), this);
    if (!chosen.isValid()) return false;
    colour = RGB(chosen.red(), chosen.green(), chosen.blue());
    return true;
  };
}

CTechAnaView::~CTechAnaView() {
  // The sheet's pages were given references to this view, so the sheet is told to forget its owner
  // and deleted while the view is still whole.
  if (optionSheet_) {
    optionSheet_->ForgetOwner();
    delete optionSheet_.data();
  }
  // A view destroyed without being closed keeps its drawings as well; no
  // box is shown from a destructor, and a close has told already.
  if (!SaveDrawings(true)) platform::Trace("drawings: %zu stocks not written", unsaved_.size());
  // SaveDrawings builds its entries from tools_, so the tools may go only after it. The objects
  // are taken off the view's list before the members that own them are destroyed.
  DeleteTools(true);
  RemoveAllObjects();
  delete edit_.data();
}

// ---- set-up and layout ---------------------------------------------------------

void CTechAnaView::OnInitialUpdate(const StockTable* stocks, const StockList* pages) {
  CBaseView::OnInitialUpdate(stocks, pages);
  StockEntry31 stock;
  // With an empty stock list the entry stays as constructed, and the panels are made from that.
  if (m_Stocks.GetCount() > 0) stock = m_Stocks.GetStocks().front();
  m_strCaption = kCaption;
  m_strTitle = "K线图";
  splitter_.SetPanes(1, 2);
  splitter_.SetPaneInfo(0, CSplitter::kPaneRest, 0, 0);
  splitter_.SetPaneInfo(1, CSplitter::kPaneDraggable, 200, 200);
  panel_ = std::make_unique<CTechPanel>(this, GetFrame(), engine_, family_, stock);
  panel_->SetVolumeMode(volumeMode_);
  // An area is selected only while no drawing is under way.
  panel_->SetAreaSelectionCheck(
      [this] { return !IsDrawToolBarVisible() && toolIndex_ == 0 && currentTool_ == nullptr; });
  panel_->SetMenuChecks([this](unsigned id) { return IsCommandChecked(id); });
  panel_->SetFullMode(true);
  panel_->CreatePanes(3, true);
  panel_->AttachToView();
  AddObject(panel_.get());
  splitter_.SetPaneObject(0, &panel_->GetSplitter());
  // Recorded now so that the first CheckPeriod does not take the starting period for a change.
  seenPeriod_ = panel_->GetPeriod();
  pricePanel_ = MakePricePanel(this, GetFrame(), intradayKind_, stock);
  for (CBaseObject* object : pricePanel_->GetObjects()) AddObject(object);
  pricePanel_->SetVisible(1);
  // The saved quote-board setting decides the right pane's width.
  const bool shown = CConfigIni(GetFrame().GetProgramFolder()).GetShowQuoteBoard() != 0;
  // ShowQuoteBoard returns at once when the state is unchanged, so the flag is first set to the
  // opposite to make it apply the width and visibility.
  quoteBoardShown_ = !shown;
  ShowQuoteBoard(shown);
  // The chips are spread over the daily bars the K-line pane shows.
  if (CChartAxis* axis = panel_->GetDayAxis()) pricePanel_->GetCyq()->Attach(axis, &panel_->GetSeries());
  // The root is set after both panes have their widths and objects. ShowQuoteBoard, called above,
  // sets it again only when there is one already.
  SetRootObject(&splitter_);
}

void CTechAnaView::OnLayoutChanged() {
  // A layout may be asked for before OnInitialUpdate has made the panel; there is nothing to place
  // then.
  if (!panel_) return;
  RECT pane{};
  splitter_.GetPaneRect(0, &pane);
  panel_->MoveTo(&pane);
  panel_->SetBoxRect(0, 0, 0, 0);
  panel_->LayoutPanes();
  // The adapters point at the panes' axes, so they are dropped after a layout and made again by
  // GetPaintAxis when next needed.
  axes_.clear();
  if (!pricePanel_) return;
  RECT right{};
  // When the splitter has no rectangle for the board, the board gets an empty one and does not
  // keep its former place.
  if (!splitter_.GetPaneRect(1, &right)) right = RECT{};
  pricePanel_->SetRect(&right);
}

void CTechAnaView::ShowQuoteBoard(bool shown) {
  if (shown == quoteBoardShown_) return;
  quoteBoardShown_ = shown;
  // A hidden board keeps its pane at width zero, so showing it again takes no more than setting
  // the width back.
  const int width = shown ? kQuoteBoardWidth : 0;
  splitter_.SetPaneInfo(1, CSplitter::kPaneDraggable, width, width);
  if (pricePanel_) pricePanel_->SetVisible(shown ? 1 : 0);
  if (GetRootObject()) SetRootObject(&splitter_);
  // The board shows as asked either way; only the next start's choice is lost.
  if (!CConfigIni(GetFrame().GetProgramFolder()).SetShowQuoteBoard(shown ? 1 : 0))
    platform::Trace("k-line: the quote board switch was not stored");
  update();
}

void CTechAnaView::RepaintForOptions(bool schemeChanged) {
  if (schemeChanged) {
    SetSchemeChanged(true, true);
    return;
  }
  update();
}

void CTechAnaView::SetPageDownSeconds(int seconds) {
  if (seconds == pageDownSeconds_) return;
  pageDownSeconds_ = seconds;
  if (!CConfigIni(GetFrame().GetProgramFolder()).SetTechPageDownCount(seconds))
    platform::Trace("k-line: the page-turn time was not stored");
}

// The panel's stock goes before the list's first one. With neither, the output is left untouched,
// so callers pass a freshly constructed entry.
void CTechAnaView::GetCurStock(StockEntry31* out) {
  if (!out) return;
  if (panel_) {
    *out = panel_->GetStock();
  } else if (m_Stocks.GetCount() > 0) {
    *out = m_Stocks.GetStocks().front();
  }
}

void CTechAnaView::OnReply(const std::uint8_t* packet, std::size_t length) {
  CBaseView::OnReply(packet, length);
  axes_.clear();
}

// ---- the stock's drawings --------------------------------------------------------

void CTechAnaView::PushStock() {
  CBaseView::PushStock();
  StockEntry31 stock;
  GetCurStock(&stock);
  // The tools drawn for the stock shown stay as they are; another stock's
  // tools are written before the new stock's are read.
  if (drawingsLoaded_ && StockKey::IsEqual(stock.key, drawingStock_)) return;
  // GetCurStock already answers with the new stock here, but drawingStock_ still names the old
  // one. Saving goes by drawingStock_, so it must come before LoadDrawings changes it.
  if (drawingsLoaded_) SaveDrawingsOrTell();
  LoadDrawings();
}

void CTechAnaView::LoadDrawings() {
  // The old tools go without being saved; a caller that wants them kept has to save first.
  DeleteTools(true);
  StockEntry31 stock;
  GetCurStock(&stock);
  drawingStock_ = stock.key;
  drawingsLoaded_ = true;
  std::vector<PaintEntry> entries;
  const std::string path = PaintFilePath(GetFrame().GetProgramFolder(), stock.key);
  // Drawings not yet written are newer than the file.
  if (const auto kept = unsaved_.find(path); kept != unsaved_.end()) {
    // This happens after a failed write, when the file may still hold an older state. The entry
    // stays in unsaved_, so later saves try it again.
    entries = kept->second;
  } else {
    ReadPaintFile(path, entries);
  }
  const KLineBarSeries* series = panel_ ? &panel_->GetSeries() : nullptr;
  for (const PaintEntry& entry : entries) {
    const int type = MapStoredPaintType(entry.record.type);
    // The stored number is mapped first: stored 20 becomes 21, which names no tool, and the entry
    // is skipped.
    if (!IsPaintToolType(type)) continue;
    auto tool = CreateToolOfType(type, this, series, entry.record.paneKind, entry.record.period, toolColour_);
    tool->FromRecord(entry.record);
    tool->SetText(entry.text);
    tools_.push_back(std::move(tool));
  }
  textEdit_->Hide();
  // DeleteTools cleared the source above, so the parallel command would stay disabled without this
  // even when the file brought a line.
  PickParallelSource();
}

// Keeps the order of tools_, which matters on the chart too: later tools paint over earlier ones,
// while a click takes the first one hit.
std::vector<PaintEntry> CTechAnaView::Entries() const {
  std::vector<PaintEntry> entries;
  for (const auto& tool : tools_) entries.push_back(tool->ToEntry());
  return entries;
}

// Writes the loaded stock's tools and retries what is still waiting for other stocks. True means
// that nothing at all is left unwritten, so one stock's success can still return false because of
// another's failure. Without loaded drawings, or with a code that gives no path, only the retry is
// done. A tool still being drawn is dropped, not saved.
bool CTechAnaView::SaveDrawings(bool deleteWhenEmpty) {
  if (!drawingsLoaded_) return WriteUnsaved();
  const std::string path = PaintFilePath(GetFrame().GetProgramFolder(), drawingStock_);
  if (path.empty()) return WriteUnsaved();
  DropCurrent();
  // parallelSource_ points into tools_, so it is tested and cleared before the next line frees the
  // invalid tools.
  if (parallelSource_ && !parallelSource_->IsValid()) parallelSource_ = nullptr;
  std::erase_if(tools_, [](const std::unique_ptr<CBasePaint>& tool) { return !tool->IsValid(); });
  // An older waiting copy must go before the empty case below: WriteUnsaved would otherwise write
  // the deleted drawings back right after the file was removed.
  unsaved_.erase(path);
  if (tools_.empty() && deleteWhenEmpty) {
    // A file the folder keeps still holds the drawings: they come back
    // with their stock, and the caller says they were not deleted.
    const bool removed = platform::RemoveFile(path);
    // WriteUnsaved stands first so that the other stocks' drawings are tried even when the removal
    // failed.
    return WriteUnsaved() && removed;
  }
  unsaved_[path] = Entries();
  return WriteUnsaved();
}

// Goes through all waiting stocks and does not stop at a failure, so one path that cannot be
// written does not hold up the rest. Entries leave the map once written; the erase hands back the
// next position, and the loop moves on by itself otherwise.
bool CTechAnaView::WriteUnsaved() {
  for (auto kept = unsaved_.begin(); kept != unsaved_.end();) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(kept->first).parent_path(), error);
    if (!error && WritePaintFile(kept->first, kept->second)) {
      kept = unsaved_.erase(kept);
    } else {
      ++kept;
    }
  }
  return unsaved_.empty();
}

void CTechAnaView::SaveDrawingsOrTell() {
  if (!SaveDrawings(true)) platform::MessageBox(this, kDrawingsUnsavedText, {}, platform::MB_ICONWARNING);
}

// ---- tool list upkeep ------------------------------------------------------------

bool CTechAnaView::OfShownPeriod(const CBasePaint& tool) const {
  // tools_ holds the stock's drawings of all periods together, so what draws, hits or deletes on
  // the chart has to ask this first.
  return panel_ && tool.GetPeriod() == panel_->GetPeriod();
}

// Compares addresses without reading the tool. A false answer for a tool that is not null means it
// is the one in pending_, not yet finished.
bool CTechAnaView::InList(const CBasePaint* tool) const {
  return tool && std::any_of(tools_.begin(), tools_.end(), [tool](const auto& t) { return t.get() == tool; });
}

// Frees an unfinished tool and forgets the current one. Both go together because currentTool_ may
// point at the tool being freed; a tool already in tools_ stays there.
void CTechAnaView::DropCurrent() {
  pending_.reset();
  currentTool_ = nullptr;
}

// Moving the owner does not move the tool itself, so currentTool_ stays valid and from now on
// points into tools_. For a tool already listed this does nothing.
void CTechAnaView::AppendCurrent() {
  if (pending_ && currentTool_ == pending_.get()) tools_.push_back(std::move(pending_));
}

void CTechAnaView::DeleteTools(bool all) {
  // currentTool_ may point at one of the tools about to be erased, so it is cleared first.
  DropCurrent();
  std::erase_if(tools_, [&](const std::unique_ptr<CBasePaint>& tool) { return all || OfShownPeriod(*tool); });
  parallelSource_ = nullptr;
}

void CTechAnaView::DeleteShownPeriodTools() {
  DeleteTools(false);
  // With no tool left the stock's file goes at once, so that a folder that
  // keeps it is told while its drawings can still stay on the chart.
  if (!tools_.empty() || SaveDrawings(true)) return;
  platform::MessageBox(this, kDrawingsUnsavedText, {}, platform::MB_ICONWARNING);
  // SaveDrawings left no waiting copy for this stock, so the load reads the file that could not be
  // removed and puts the drawings back. When tools of other periods remain, none of this runs and
  // the change is written at the next save.
  LoadDrawings();
}

void CTechAnaView::DeleteCurrentTool() {
  if (!InList(currentTool_)) return;
  CBasePaint* doomed = currentTool_;
  currentTool_ = nullptr;
  std::erase_if(tools_, [doomed](const auto& t) { return t.get() == doomed; });
  update();
  // The deleted tool may have been the source of parallel lines. Picking anew replaces the pointer
  // without reading the old one.
  PickParallelSource();
}

// Takes the first segment or trend line (types 3 and 4) of the shown period, or null when there is
// none. A line drawn later replaces it in OnLButtonUp, so the newest one is then copied.
void CTechAnaView::PickParallelSource() {
  parallelSource_ = nullptr;
  for (const auto& tool : tools_) {
    if (OfShownPeriod(*tool) && (tool->GetType() == 3 || tool->GetType() == 4)) {
      parallelSource_ = tool.get();
      return;
    }
  }
}

void CTechAnaView::ResetCurrentTool() {
  PickParallelSource();
  if (!InList(currentTool_)) pending_.reset();
  currentTool_ = nullptr;
}

// A period change made by the panel itself (its keys) forgets the tool in
// hand, as the period commands do.
void CTechAnaView::CheckPeriod() {
  // The view looks for a period change itself: after keys, before painting and at a left press. An
  // unchanged period returns at once, so repeated calls cost nothing and do not drop the tool in
  // hand.
  if (!panel_ || panel_->GetPeriod() == seenPeriod_) return;
  seenPeriod_ = panel_->GetPeriod();
  ResetCurrentTool();
}

// ---- painting ----------------------------------------------------------------------

CPaintAxis* CTechAnaView::GetPaintAxis(uint16_t paneKind) {
  if (!panel_) return nullptr;
  const CChartAxis* axis = panel_->GetAxisOfKind(paneKind);
  if (!axis) return nullptr;
  // One adapter is kept for each pane kind and aimed at the current axis again on every request.
  // The pointer returned belongs to axes_ and is valid until that is cleared, so callers should
  // not store it.
  auto& slot = axes_[paneKind];
  if (!slot) slot = std::make_unique<Axis>(axis);
  slot->Reset(axis);
  return slot.get();
}

int CTechAnaView::GetPaintPriceDecimals() {
  StockEntry31 stock;
  GetCurStock(&stock);
  return GetPriceDecimals(stock.flags);
}

CPaintTextEdit* CTechAnaView::GetPaintTextEdit() { return textEdit_.get(); }

void CTechAnaView::DrawObjects(QPainter& target, const QRect& clipBox) {
  CBaseView::DrawObjects(target, clipBox);
  if (!panel_ || clipBox.isEmpty()) return;
  CheckPeriod();
  auto draw = [&](CBasePaint& tool) {
    if (!OfShownPeriod(tool) || panel_->FindPaneByKind(tool.GetPaneKind()) < 0) return;
    const CPaintAxis* axis = GetPaintAxis(tool.GetPaneKind());
    if (!axis) return;
    target.save();
    // Anchors may lie outside the shown bars, so a line can run beyond its pane. Clipping to the
    // plot keeps it out of the neighbouring panes.
    target.setClipRect(platform::ToQRect(axis->Plot()).intersected(clipBox));
    tool.Draw(target, 0);
    target.restore();
  };
  for (const auto& tool : tools_) draw(*tool);
  // Drawn after the finished tools, so the one in hand lies on top.
  if (pending_) draw(*pending_);
  // The rubber band of an area selection: inverted, from the start the
  // top edge, the far side and the bottom edge.
  POINT start, end;
  if (!panel_->GetAreaBand(start, end)) return;
  target.save();
  target.setClipRect(clipBox);
  target.setCompositionMode(QPainter::RasterOp_NotDestination);
  const QPoint corners[] = {{start.x, start.y}, {end.x, start.y}, {end.x, end.y}, {start.x, end.y}};
  target.drawPolyline(corners, 4);
  target.restore();
}

// ---- commands ------------------------------------------------------------------------

void CTechAnaView::SetPeriod(uint8_t period) {
  if (!panel_) return;
  panel_->SetPeriod(period);
  // Goes through the same check as the panel's own keys, so choosing the period already shown
  // leaves the tool in hand alone.
  CheckPeriod();
  update();
}

void CTechAnaView::OnExRights(int mode) {
  if (pricePanel_) pricePanel_->ResetCyq();
  if (panel_) panel_->SetAdjustMode(mode);
  // The value stored is read back from the shared family, where the menu ticks also read it, so
  // the setting and the ticks agree.
  if (!CConfigIni(GetFrame().GetProgramFolder()).SetExRightsMode(family_->GetAdjustMode()))
    platform::Trace("k-line: the ex-rights mode was not stored");
  update();
}

int CTechAnaView::OnQuickTrade(const std::string& code) {
  CDynamicTable* board = pricePanel_ ? pricePanel_->GetBoard() : nullptr;
  return board ? board->OnQuickTrade(code) : 0;
}

platform::LRESULT CTechAnaView::WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  // Forgetting the sheet lets OnSettings open a new one; while the pointer is set it refuses. This
  // stands before the panel check so that it works without a board as well.
  if (message == WM_OPTIONS_CHANGED) {
    optionSheet_ = nullptr;
    return 0;
  }
  if (!pricePanel_) return CBaseView::WindowProc(message, wParam, lParam);
  CCyq& cyq = *pricePanel_->GetCyq();
  switch (message) {
    case WM_TAB_CHANGED:
      pricePanel_->SelectTab(static_cast<int>(wParam), panel_ ? panel_->GetFirstBar() : 0);
      return 0;
    case WM_SHOW_TREND_DAY:
      pricePanel_->ShowDayTrend(static_cast<std::int32_t>(wParam));
      return 0;
    case WM_KLINE_CURSOR_DATE:
      if (cyq.IsVisible()) cyq.SetCursor(static_cast<std::int32_t>(wParam), static_cast<int>(lParam));
      return 0;
    case kKLineBarCountMessage:
    case WM_KLINE_FIRST_BAR:
      // Bar messages are dropped while the chips are hidden. SelectTab is handed the panel's first
      // bar above, so a newly chosen tab does not depend on a message that was dropped.
      if (!cyq.IsVisible()) return 0;
      cyq.Accumulate(static_cast<int>(wParam));
      cyq.Refresh();
      return 0;
    default:
      return CBaseView::WindowProc(message, wParam, lParam);
  }
}

bool CTechAnaView::OnCommand(unsigned id) {
  for (const PeriodCommand& command : kPeriodCommands) {
    if (command.id != id) continue;
    SetPeriod(command.period);
    return true;
  }
  // The tool ids must be consecutive and in the order of the tool types: the distance from
  // ID_TOOL_FIRST is the index, so ID_TOOL_FIRST + 4 arms type 4, a trend line.
  if (id >= ID_TOOL_FIRST && id <= ID_TOOL_DELETE) {
    OnToolCommand(id);
    return true;
  }
  switch (id) {
    case ID_TREND_OR_KLINE:
      // Posted rather than called, so the intraday view opens from the event loop after this
      // command has returned. The key arrives in HandleKey like a typed F5.
      QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier));
      return true;
    case ID_EXRIGHTS_FORWARD: OnExRights(1); return true;
    case ID_EXRIGHTS_BACKWARD: OnExRights(2); return true;
    case ID_EXRIGHTS_NONE: OnExRights(0); return true;
    case ID_DRAW_TOOLBAR: OnDrawToolBar(); return true;
    case ID_VOLUME_BY_SHARES:
    case ID_VOLUME_BY_AMOUNT:
      volumeMode_ = id == ID_VOLUME_BY_SHARES ? 1 : 2;
      if (panel_) panel_->SetVolumeMode(volumeMode_);
      Refresh();
      return true;
    case ID_INFO_MINE_SHOW:
    case ID_INFO_MINE_HIDE:
      // The switch is the program's: every K-line chart draws by it.
      GetFrame().SetShowInfoTips(id == ID_INFO_MINE_SHOW);
      update();
      return true;
    case ID_PROPERTIES: OnSettings(); return true;
    case ID_AREA_STATISTICS: OnAreaStat(); return true;
    case ID_COLOR_KLINE_FORMULA:
    case ID_TRADE_SYSTEM_FORMULA:
      ChooseExpertFormula(id == ID_COLOR_KLINE_FORMULA ? 0 : 1);
      return true;
    case ID_CLEAR_EXPERT_FORMULAS:
      if (panel_) panel_->ClearExpertFormulas();
      return true;
    default: break;
  }
  // The panel is asked after the view's own commands, and the base class gets what neither has
  // taken.
  if (panel_ && panel_->OnCommand(id)) return true;
  return CBaseView::OnCommand(id);
}

bool CTechAnaView::IsCommandChecked(unsigned id) const {
  switch (id) {
    case ID_EXRIGHTS_FORWARD: return family_->GetAdjustMode() == 1;
    case ID_EXRIGHTS_BACKWARD: return family_->GetAdjustMode() == 2;
    case ID_EXRIGHTS_NONE: return family_->GetAdjustMode() == 0;
    case ID_DRAW_TOOLBAR: return IsDrawToolBarVisible();
    case ID_VOLUME_BY_SHARES: return volumeMode_ == 1;
    case ID_VOLUME_BY_AMOUNT: return volumeMode_ == 2;
    case ID_INFO_MINE_SHOW: return GetFrame().GetShowInfoTips();
    case ID_INFO_MINE_HIDE: return !GetFrame().GetShowInfoTips();
    case ID_DRAW_OVERLAY: return panel_ && panel_->GetDrawOverlay();
    // The tool command whose index is armed is ticked. Index 0 means no armed tool, so
    // ID_TOOL_FIRST itself is ticked then.
    default: return id >= ID_TOOL_FIRST && id <= ID_TOOL_DELETE && id - ID_TOOL_FIRST == unsigned(toolIndex_);
  }
}

bool CTechAnaView::IsCommandEnabled(unsigned id) const {
  if (id == ID_TOOL_PARALLEL) return parallelSource_ != nullptr;
  if (id == ID_TOOL_DELETE)
    return std::any_of(tools_.begin(), tools_.end(), [this](const auto& t) { return OfShownPeriod(*t); });
  return true;
}

void CTechAnaView::OnToolCommand(unsigned id) {
  // Arms the tool at once. For the delete and colour commands this lasts until they set the index
  // back to 0.
  SetToolIndex(static_cast<int>(id - ID_TOOL_FIRST));
  if (id == ID_TOOL_DELETE) {
    // A selected tool is deleted alone and without a question. With none selected the question
    // covers the tools of the shown period, and those of other periods stay.
    if (currentTool_ && OfShownPeriod(*currentTool_)) {
      DeleteCurrentTool();
    } else {
      ResetCurrentTool();
      if (platform::MessageBox("是否删除所有画线?", {}, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
          platform::IDYES)
        DeleteShownPeriodTools();
    }
    SetToolIndex(0);
    update();
    return;
  }
  if (currentTool_ && textEdit_->IsShown()) {
    // A new command ends an open text edit. An empty edit removes its tool, also from tools_ when
    // an older text was being changed; otherwise the text is kept through OnPaintDone. That call
    // disarms the tool, which is why the index is set again afterwards.
    if (textEdit_->Text().empty()) {
      if (InList(currentTool_)) std::erase_if(tools_, [this](const auto& t) { return t.get() == currentTool_; });
      pending_.reset();
      textEdit_->Hide();
      currentTool_ = nullptr;
    } else {
      OnPaintDone();
      SetToolIndex(static_cast<int>(id - ID_TOOL_FIRST));
    }
  }
  if (id == ID_TOOL_COLOUR) {
    COLORREF colour = toolColour_;
    // The colour is used for tools made from now on; those already drawn are not touched.
    if (colourPicker_ && colourPicker_(colour)) toolColour_ = colour;
    SetToolIndex(0);
  }
}

// The frame's bar tells whether it is shown. Without a bar the view's own flag stands in, so the
// command can still be switched and ticked.
bool CTechAnaView::IsDrawToolBarVisible() const {
  const CDrawToolBar* bar = GetFrame().GetDrawToolBar();
  return bar ? bar->IsShown() : toolBarVisible_;
}

void CTechAnaView::OnDrawToolBar() {
  const bool show = !IsDrawToolBarVisible();
  toolBarVisible_ = show;
  if (CDrawToolBar* bar = GetFrame().GetDrawToolBar()) bar->ShowBar(show, ChartOnScreen());
  // Hiding the bar disarms the tool.
  SetToolIndex(show ? toolIndex_ : 0);
}

QRect CTechAnaView::ChartOnScreen() const {
  if (!panel_ || panel_->GetPaneCount() < 1) return QRect();
  const QRect plot = platform::ToQRect(panel_->GetPane(0)->Axis().GetPlotRect());
  return plot.isEmpty() ? QRect() : plot.translated(mapToGlobal(QPoint(0, 0)));
}

void CTechAnaView::SetToolIndex(int index) {
  toolIndex_ = index;
  // The bar's pressed button follows the armed tool.
  if (CDrawToolBar* bar = GetFrame().GetDrawToolBar()) bar->SetPressed(index);
}

void CTechAnaView::OnAreaStat() {
  if (!panel_) return;
  const int last = panel_->GetAreaEndBar();
  const int first = panel_->GetAreaStartBar();
  selection::CAreaStatDlg dialog(first, last, panel_->GetStock(), panel_->GetSeries(), panel_->GetPeriod(),
                                 GetFrame().GetDirectory(), this);
  // The dialog lives on the stack, so the runner has to be finished with it when it returns.
  areaStatRunner_(dialog);
  update();
}

void CTechAnaView::ChooseExpertFormula(int mode) {
  CFormuKMBSSelDlg dialog(engine_, mode, this);
  if (dialog.exec() != QDialog::Accepted || !panel_) return;
  const FormuSummary* chosen = dialog.GetSelectedName();
  if (!chosen) return;
  // Copied into a string of its own, so the name handed to the panel does not hang on the dialog's
  // entry.
  const std::string name = chosen->name;
  if (mode == 0) {
    panel_->SetColorKLineFormula(name);
  } else {
    panel_->SetTradeSystemFormula(name);
  }
}

void CTechAnaView::OnSettings() {
  // One sheet at a time. It is shown without blocking, so the chart stays usable and the command
  // can come again while the sheet is open.
  if (optionSheet_) return;
  optionSheet_ = new COptPropSheet("历史分析画面设置", this);
  optionSheet_->AddPage(new CTechUIOptDlg(GetScheme(), *this, this), "画面设置");
  optionSheet_->AddPage(new CFormuUIOptDlg(GetScheme(), this), "指标画线设置");
  optionSheet_->AddPage(new CTechLayoutOptDlg(*this), "布局设置");
  optionSheet_->show();
}

// ---- keys ------------------------------------------------------------------------------

void CTechAnaView::OnHotKey(const std::string& code) {
  if (panel_) {
    for (const HotKeyPeriod& entry : kHotKeyPeriods) {
      if (code != entry.code) continue;
      SetPeriod(entry.period);
      break;
    }
    // Runs for period codes as well, since the break above leaves only the loop: M5 switches the
    // period and is then also offered here and to the base class.
    panel_->SetIndicator(code, false);
  }
  CBaseView::OnHotKey(code);
}

void CTechAnaView::PageStock(bool forward) {
  if (panel_) panel_->HidePopups();
  bool moved = forward ? m_PageList.PageForward(1) : m_PageList.PageBack(1);
  // The list wraps forwards only.
  if (!moved && forward) moved = m_PageList.ResetToFirst();
  if (!moved) return;
  StockEntry31 stock;
  if (!m_PageList.GetCurrent(stock)) return;
  ViewRequest request;
  // The next stock may need another kind of view, such as an index after a share, so the frame
  // chooses it from the stock.
  if (!GetFrame().ChooseAnalysisView(request.kind, request.sub, stock)) return;
  request.stocks.SetStocks({stock});
  request.pages = m_PageList;
  // Getting this view back means the frame kept it for the request, and it then has to change the
  // stock itself. With another view returned nothing is left to do here.
  if (GetFrame().OpenView(request) == this) ShowStock(&stock);
}

void CTechAnaView::OpenIntraday() {
  // Saved before the other view opens, so the file is up to date by then. This happens even when
  // the list is empty and no view follows.
  SaveDrawingsOrTell();
  if (panel_) panel_->HidePopups();
  if (m_Stocks.GetCount() == 0) return;
  ViewRequest request;
  request.kind = intradayKind_;
  request.sub = -1;
  request.stocks = m_Stocks;
  request.pages = m_PageList;
  GetFrame().OpenView(request);
}

std::vector<uint8_t> CTechAnaView::ShownBarsRequest() const {
  // An empty result means there is no panel; the detail views' tables are not given a request
  // then.
  return panel_ ? RequestBytes(panel_->GetShownBarsRequest()) : std::vector<uint8_t>{};
}

// True means the key is taken, even when it did nothing; false passes it to the base class. The
// keys are Windows codes, which keyPressEvent translates from Qt's.
bool CTechAnaView::HandleKey(unsigned key, unsigned flags) {
  const bool ctrl = (flags & kKeyControl) != 0;
  auto open = [this](int kind, int sub, bool withPages) {
    if (panel_) panel_->HidePopups();
    ViewRequest request;
    request.kind = kind;
    request.sub = sub;
    request.stocks = m_Stocks;
    if (withPages) request.pages = m_PageList;
    return GetFrame().OpenView(request);
  };
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
      // ConsumeKeyUp has to agree before a page is turned. With Ctrl no page is turned, yet the
      // key still counts as taken.
      if (!ctrl && ConsumeKeyUp()) PageStock(key == VK_NEXT);
      return true;
    case VK_DELETE: DeleteCurrentTool(); return true;
    // Without Ctrl, J and Z do nothing here but are reported as taken; keyPressEvent still
    // forwards the letter.
    case 'J':
      if (ctrl) ShowQuoteBoard(!quoteBoardShown_);
      return true;
    case 'Z':
    case VK_F11:
      if (ctrl) {
        StockEntry31 stock;
        GetCurStock(&stock);
        GetFrame().ShowMiniWindow(m_PageList, stock);
      }
      return true;
    case VK_F1: {
      // The bar-trade view takes the request of the bars the chart shows,
      // up to the newest (not what the chart last asked while zooming or
      // scrolling), read before the new view takes the chart's place.
      const std::vector<uint8_t> shown = ShownBarsRequest();
      // Both casts fail quietly on null or on another type, so the request is handed over only
      // when the expected view and table were opened.
      if (auto* detail = dynamic_cast<CKLineTDetailView*>(open(kKLineTDetailView, -1, false)))
        if (auto* table = dynamic_cast<CKLineDetailTable*>(detail->GetTable()); table && !shown.empty())
          table->SetBar(shown.data(), shown.size());
      return true;
    }
    case VK_F2: {
      // The price distribution counts the same bars.
      const std::vector<uint8_t> shown = ShownBarsRequest();
      if (auto* detail = dynamic_cast<CDetailSideView*>(open(kKLinePDetailView, -1, false)))
        if (auto* table = dynamic_cast<CKLinePriceDetailTable*>(detail->GetTable()); table && !shown.empty())
          table->SetBar(shown.data(), shown.size());
      return true;
    }
    case VK_F10: open(kF10View, 1, false); return true;
    case VK_RETURN:
    case VK_F5: OpenIntraday(); return true;
    default: return false;
  }
}

void CTechAnaView::HandleKeyDown(unsigned key, unsigned flags) {
  if (!HandleKey(key, flags)) CBaseView::HandleKeyDown(key, flags);
}

void CTechAnaView::KeyDown(unsigned key, unsigned flags) {
  HandleKeyDown(key, flags);
  CheckPeriod();
}

void CTechAnaView::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  unsigned key = 0;
  switch (event->key()) {
    case Qt::Key_PageUp: key = VK_PRIOR; break;
    case Qt::Key_PageDown: key = VK_NEXT; break;
    case Qt::Key_Delete: key = VK_DELETE; break;
    case Qt::Key_J: key = 'J'; break;
    case Qt::Key_Z: key = 'Z'; break;
    case Qt::Key_F11: key = VK_F11; break;
    case Qt::Key_F1: key = VK_F1; break;
    case Qt::Key_F2: key = VK_F2; break;
    case Qt::Key_F10: key = VK_F10; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = VK_RETURN; break;
    case Qt::Key_F5: key = VK_F5; break;
    default: break;
  }
  // Key 0 stands for a key not in the table above and goes to the base class. The period is
  // checked on both ways out, because either may have changed it.
  if (key != 0 && HandleKey(key, ctrl ? unsigned{kKeyControl} : 0u)) {
    // The key-down stays here; the letter it types still goes to the
    // keyboard wizard, as every other one does.
    ForwardTypedChar(event);
    CheckPeriod();
    return;
  }
  CBaseView::keyPressEvent(event);
  CheckPeriod();
}

void CTechAnaView::wheelEvent(QWheelEvent* event) {
  // Towards the user pages down, away pages up.
  const Qt::Key key = event->angleDelta().y() < 0 ? Qt::Key_PageDown : Qt::Key_PageUp;
  // The wheel becomes a key press and a release, so it pages through the same checks as the
  // keyboard. Qt takes ownership of posted events, so they are made with new and not deleted here.
  QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
  event->accept();
}

void CTechAnaView::OnMdiActivate(bool active) {
  CBaseView::OnMdiActivate(active);
  // The drawing-tool bar goes with the technical view that is active.
  CDrawToolBar* bar = GetFrame().GetDrawToolBar();
  if (!bar) return;
  if (active) {
    bar->Unpark();
  } else {
    bar->Park();
  }
}

void CTechAnaView::closeEvent(QCloseEvent* event) {
  // Closed while active, the view takes the bar off the screen with it.
  if (CDrawToolBar* bar = GetFrame().GetDrawToolBar(); bar && GetFrame().GetActiveView() == this) bar->Park();
  // The user is told of a failed write here, while the window still exists. The destructor saves
  // once more but only leaves a trace.
  SaveDrawingsOrTell();
  CBaseView::closeEvent(event);
}

// ---- the mouse and the drawing tools ------------------------------------------------------

uint16_t CTechAnaView::KindAt(POINT point) const {
  return panel_ ? static_cast<uint16_t>(panel_->GetKindAtPoint(point.x, point.y)) : 0;
}

void CTechAnaView::SelectToolAt(POINT point) {
  if (currentTool_) currentTool_->SetSelected(false);
  // An unfinished tool is owned by pending_ alone, so it is freed here, before the pointer that
  // identifies it is cleared.
  if (!InList(currentTool_)) pending_.reset();
  currentTool_ = nullptr;
  for (const auto& tool : tools_) {
    // The first hit in list order wins, so of two overlapping tools the older one is selected.
    if (!OfShownPeriod(*tool) || tool->HitTest(point) == kHitNone) continue;
    currentTool_ = tool.get();
    currentTool_->SetSelected(true);
    return;
  }
}

CBasePaint* CTechAnaView::CreateTool(POINT point) {
  // The index doubles as the tool type; 5 is the exception, a parallel copy that takes its type
  // from the source line.
  if (toolIndex_ < 1 || toolIndex_ > 19 || !panel_) return nullptr;
  const uint16_t kind = KindAt(point);
  const KLineBarSeries* series = &panel_->GetSeries();
  if (toolIndex_ != 5) {
    // Made without points: the caller sets currentTool_ and gives the first one. In the parallel
    // case below the points are already set on return.
    pending_ = CreateToolOfType(toolIndex_, this, series, kind, panel_->GetPeriod(), toolColour_);
    return pending_.get();
  }
  POINT p1, p2;
  // Without a source, or when the source has no place on screen, no tool is made.
  if (!parallelSource_ || !parallelSource_->GetScreenPoints(p1, p2)) return nullptr;
  pending_ = CreateToolOfType(parallelSource_->GetType(), this, series, kind, panel_->GetPeriod(), toolColour_);
  currentTool_ = pending_.get();
  dragHit_ = kHitBody;
  currentTool_->SetPoint1(p1);
  currentTool_->SetPoint2(p2);
  // The copy is held by its middle: for a source from (10, 400) to (110, 400) the grip is (60,
  // 400), and the first drag step brings it under the pointer. Later moves go on as a body drag
  // from the same start.
  currentTool_->ScreenToAnchor(POINT{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2}, dragStart_);
  currentTool_->OnDragStep(0, point, kHitBody, dragStart_);
  return currentTool_;
}

// A press outside the plots goes to the usual handling. Inside one, it selects and grabs a tool
// when none is armed, serves an open text edit, or starts a new tool of the armed type.
void CTechAnaView::OnLButtonDown(unsigned flags, POINT point) {
  CheckPeriod();
  heldPane_ = -1;
  const int pane = panel_ ? panel_->PaneFromPlotPoint(point.x, point.y) : -1;
  if (pane == -1) {
    HandleLButtonDown(flags, point.x, point.y);
    return;
  }
  // Regression lines, bands and channels are fitted to the bars' prices, so they can start in the
  // K-line pane alone. Elsewhere the press just selects, and the tool stays armed.
  if (toolIndex_ >= 9 && toolIndex_ <= 11 && KindAt(point) != kKLinePaneKind) {
    SelectToolAt(point);
    update();
    return;
  }
  // Until the button is released the tool is placed or dragged within the
  // pane it started in.
  heldPane_ = pane;
  if (toolIndex_ == 0) {
    // A press beside an open edit finishes the text: SetPoint2 takes it over and closes the edit.
    // This comes before the selection, which changes currentTool_.
    if (textEdit_->IsShown() && currentTool_) currentTool_->SetPoint2(point);
    SelectToolAt(point);
    if (currentTool_) {
      // Remembers whether an end or the body was grabbed and where, so the following moves know
      // what to drag and from which place.
      dragHit_ = currentTool_->HitTest(point);
      currentTool_->ScreenToAnchor(point, dragStart_);
    }
    // A press on no tool goes to the panel: the cursor, the value box and
    // the area selection, which keeps its own band inside the plot.
    if (!currentTool_ || dragHit_ == kHitNone) {
      heldPane_ = -1;
      if (CBaseObject* object = ClickTarget(point)) object->OnLButtonDown(flags, point.x, point.y);
    }
  } else if (toolIndex_ == 14 && currentTool_ && textEdit_->IsShown()) {
    if (textEdit_->Text().empty()) {
      // With nothing typed yet, a second press moves the text to the new spot; with text present,
      // it finishes the tool.
      currentTool_->SetPoint1(point);
    } else {
      OnPaintDone();
    }
  } else {
    if (currentTool_) currentTool_->SetSelected(false);
    if (!InList(currentTool_)) pending_.reset();
    currentTool_ = nullptr;
    currentTool_ = CreateTool(point);
    if (currentTool_ && toolIndex_ != 5) {
      if ((flags & MK_CONTROL) && currentTool_->GetPaneKind() == kKLinePaneKind) currentTool_->SnapToBar(point);
      // A refused first point, for instance beside the bars, drops the new tool and disarms, so
      // the moves that follow have nothing to draw.
      if (!currentTool_->SetPoint1(point)) {
        pending_.reset();
        currentTool_ = nullptr;
        SetToolIndex(0);
      }
    }
  }
  // The next move uses this as its previous point, after any snapping to a bar.
  lastPoint_ = point;
  update();
}

void CTechAnaView::OnMouseMove(unsigned flags, POINT point) {
  if (flags & MK_LBUTTON) point = HeldPoint(point);
  const bool inPlot = panel_ && panel_->PaneFromPlotPoint(point.x, point.y) != -1;
  if (inPlot && (flags & MK_LBUTTON) && currentTool_) {
    // With index 0 or 5 a whole tool is dragged from dragStart_. With other indexes the second
    // point of a new tool follows the pointer, passing the previous and the new place.
    if (toolIndex_ == 0 || toolIndex_ == 5) {
      if (!(point == lastPoint_)) currentTool_->OnDragStep(flags, point, dragHit_, dragStart_);
    } else {
      if ((flags & MK_CONTROL) && currentTool_->GetPaneKind() == kKLinePaneKind) currentTool_->SnapToBar(point);
      currentTool_->XorMove(lastPoint_, point);
    }
    update();
  }
  if (inPlot) lastPoint_ = point;
  bool panelReached = false;
  for (CBaseObject* object : m_Objects) {
    panelReached = panelReached || object == panel_.get();
    // The first object that takes the move ends the walk, so objects after it do not hear of it.
    if (object->IsVisible() && object->OnMouseMove(flags, point.x, point.y)) break;
  }
  // The panel's tab row lies in front of the panel and keeps the moves over
  // its tabs; the cross-hair must still learn that the pointer left the
  // panes, or its lines and labels would stay where the pointer was.
  if (panel_ && !panelReached && !(flags & (MK_LBUTTON | MK_MBUTTON))) panel_->OnMouseMove(flags, point.x, point.y);
  UpdateToolCursor(point);
}

void CTechAnaView::OnLButtonUp(unsigned flags, POINT point) {
  // HeldPoint reads heldPane_, so the point is held before the pane is released in the next line.
  point = HeldPoint(point);
  heldPane_ = -1;
  // The text tool outlives the release: its edit stays open until a press, a command or a cancel
  // ends it.
  if (toolIndex_ == 14) return;
  if (currentTool_) {
    // A moved tool or a parallel copy has both its points already; other tools get the second one
    // here. If it is refused, the unfinished tool is dropped.
    if (toolIndex_ != 0 && toolIndex_ != 5 && !currentTool_->SetPoint2(point)) {
      pending_.reset();
      currentTool_ = nullptr;
    }
  }
  if (currentTool_ && !InList(currentTool_)) {
    // A finished tool joins the list here, and a new segment or trend line becomes the source for
    // parallels. The tool is then disarmed, so one arming draws one tool.
    AppendCurrent();
    if (currentTool_->GetType() == 3 || currentTool_->GetType() == 4) parallelSource_ = currentTool_;
  }
  SetToolIndex(0);
  if (CBaseObject* object = ClickTarget(point)) object->OnLButtonUp(flags, point.x, point.y);
  update();
}

void CTechAnaView::OnLButtonDblClk(unsigned flags, POINT point) {
  for (const auto& tool : tools_) {
    if (!OfShownPeriod(*tool) || !tool->BeginEdit(flags, point)) continue;
    currentTool_ = tool.get();
    return;
  }
  if (CBaseObject* object = ClickTarget(point)) object->OnLButtonDblClk(flags, point.x, point.y);
}

void CTechAnaView::OnRButtonDown(unsigned flags, POINT point) {
  if (textEdit_->IsShown()) OnPaintCancel();
  if (CBaseObject* object = ClickTarget(point)) object->OnRButtonDown(flags, point.x, point.y);
}

POINT CTechAnaView::HeldPoint(POINT point) const {
  if (!panel_ || heldPane_ < 0 || heldPane_ >= panel_->GetPaneCount()) return point;
  const Axis axis(&panel_->GetPane(heldPane_)->Axis());
  RECT edge = axis.Plot();
  // A point inside the plot is returned unchanged, even to the right of the newest bar; the
  // narrower edge applies to points from outside.
  if (edge.IsEmpty() || edge.Contains(point.x, point.y)) return point;
  // Right of the newest bar shown the plot holds no bar to anchor to: from
  // outside, that bar's column is the plot's right edge.
  if (const int n = axis.ShownCount(); n > 0)
    edge.right = std::clamp(axis.ShownX(n - 1) + 1, edge.left + 1, edge.right);
  // With the newest bar at x 300 in a plot 400 wide the right edge becomes 301, so a drag far to
  // the right ends at that bar. The edge is kept at least one pixel wide.
  return paint::ClampToRect(point, edge);
}

CBaseObject* CTechAnaView::ClickTarget(POINT point) const {
  CBaseObject* object = ObjectFromPoint(point);
  // The panes only draw: their panel answers for them (a day bar, a pane
  // title, the context menu).
  if (panel_ && dynamic_cast<CTechObject*>(object)) return panel_.get();
  return object;
}

void CTechAnaView::OnPaintDone() {
  if (!currentTool_) return;
  // The point is a filler: for a text tool SetPoint2 takes over the edited text and closes the
  // edit without looking at it.
  currentTool_->SetPoint2(POINT{0, 0});
  AppendCurrent();
  SetToolIndex(0);
  update();
}

void CTechAnaView::OnPaintCancel() {
  if (!currentTool_) return;
  // The tool's old text goes back into the edit first, because SetPoint2 below takes whatever the
  // edit holds. A listed text so keeps its former words, and an unfinished one is freed with
  // pending_.
  if (auto* text = dynamic_cast<CPaintText*>(currentTool_)) text->SyncEditText(false);
  currentTool_->SetPoint2(POINT{0, 0});
  pending_.reset();
  currentTool_ = nullptr;
  SetToolIndex(0);
  update();
}

void CTechAnaView::UpdateToolCursor(POINT point) {
  if (!panel_ || panel_->PaneFromPlotPoint(point.x, point.y) == -1) return;
  if (IsDrawToolBarVisible() && toolIndex_ != 0) {
    // These tools cannot start outside the K-line pane, so the cursor does not offer them there.
    if (toolIndex_ >= 9 && toolIndex_ <= 11 && KindAt(point) != kKLinePaneKind) return;
    setCursor(toolIndex_ == 14 ? Qt::IBeamCursor : Qt::CrossCursor);
    return;
  }
  const uint16_t kind = KindAt(point);
  for (const auto& tool : tools_) {
    // HitTest is asked only for tools of the pane under the pointer, so a tool of another pane
    // cannot change the cursor here.
    if (!OfShownPeriod(*tool) || tool->GetPaneKind() != kind) continue;
    const int hit = tool->HitTest(point);
    if (hit == kHitNone) continue;
    // The move cursor marks the body, which drags the whole tool, and the cross marks an end that
    // can be pulled.
    setCursor(hit == kHitBody ? Qt::SizeAllCursor : Qt::CrossCursor);
    return;
  }
}

void CTechAnaView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    OnLButtonDown(MouseFlags(event), POINT{p.x(), p.y()});
  } else if (event->button() == Qt::RightButton) {
    OnRButtonDown(MouseFlags(event), POINT{p.x(), p.y()});
  }
}

void CTechAnaView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) OnLButtonUp(MouseFlags(event), POINT{p.x(), p.y()});
}

void CTechAnaView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) OnLButtonDblClk(MouseFlags(event), POINT{p.x(), p.y()});
}

void CTechAnaView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  OnMouseMove(MouseFlags(event), POINT{p.x(), p.y()});
}

void CTechAnaView::leaveEvent(QEvent* event) {
  // A move to a point outside every plot takes the cross-hair and its
  // labels away, as they would stay where the pointer left otherwise.
  if (panel_) panel_->OnMouseMove(0, -1, -1);
  CBaseView::leaveEvent(event);
}
