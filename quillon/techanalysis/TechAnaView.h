// The K-line screen of the analysis program: one stock as bars of a chosen
// period with indicator panes (the technical panel) on the left and the
// price panel (quote board, tabbed pages, chip distribution) on the right. It routes the chart's commands to the
// panel, pages through the stock list, and carries the drawing tools:
// arming them from the tool commands, placing them with one press, drag
// and release, selecting, dragging and deleting them, and keeping them per
// stock in the stock's drawing file.
//
// The stock, index and futures forms differ only in their price panel and
// in the intraday view that Enter and F5 open.
#pragma once

#include "quillon/objects/BaseView.h"
#include "quillon/objects/Splitter.h"
#include "quillon/techanalysis/BasePaint.h"
#include "quillon/techanalysis/TechMenu.h"
#include "quillon/techanalysis/TechOptionOwner.h"
#include "quillon/techanalysis/TechPanelFamily.h"
#include "quillon/uikit/BaseUIOptDlg.h"
#include "quillon/uikit/EditEx.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CFormuEngine;
class CPricePanelTech;
class CTechPanel;

class CTechAnaView : public CBaseView, public CPaintHost, public EditExOwner, public CTechOptionOwner {
  Q_OBJECT

 public:
  // intradayKind: the view kind Enter and F5 open.
  CTechAnaView(MainFrameServices& frame, CFormuEngine& engine, std::shared_ptr<TechPanelFamily> family,
               int intradayKind, QWidget* parent = nullptr);
  ~CTechAnaView() override;

  void OnInitialUpdate(const StockTable* stocks, const StockList* pages) override;
  // Takes the drawing-tool bar off the screen when the view goes inactive
  // and brings it back with the view.
  void OnMdiActivate(bool active) override;
  void OnLayoutChanged() override;
  void PushStock() override;
  void GetCurStock(StockEntry31* out) override;
  void OnHotKey(const std::string& code) override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  void DrawObjects(QPainter& target, const QRect& clipBox) override;
  bool OnCommand(unsigned id) override;
  // Quick buy and sell go to the price panel's quote board.
  int OnQuickTrade(const std::string& code) override;
  // The price panel's tab changes, and the K-line's day, cursor and first
  // bar for the panel's minute chart and chip distribution.
  platform::LRESULT WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  // Whether a menu item of the screen shows its check mark; enabled state
  // of the parallel and delete tools.
  bool IsCommandChecked(unsigned id) const;
  bool IsCommandEnabled(unsigned id) const;

  // A key: the screen's own keys, then the base's. The commands that send
  // the view a key (F10资料, 返回) come this way too.
  void HandleKeyDown(unsigned key, unsigned flags) override;
  void KeyDown(unsigned key, unsigned flags);
  // The mouse handlers of the drawing tools, in client coordinates.
  void OnLButtonDown(unsigned flags, POINT point);
  void OnMouseMove(unsigned flags, POINT point);
  void OnLButtonUp(unsigned flags, POINT point);
  void OnLButtonDblClk(unsigned flags, POINT point);
  void OnRButtonDown(unsigned flags, POINT point);

  // EditExOwner: Enter and Escape in the text tool's edit.
  void OnPaintDone() override;
  void OnPaintCancel() override;
  void ResetCurrentTool();
  void ShowQuoteBoard(bool shown) override;
  void SetPageDownSeconds(int seconds) override;
  // Said when drawings cannot be written.
  static constexpr const char* kDrawingsUnsavedText = "画线保存失败!";
  // Writes the tools of the stock they were drawn for; with deleteWhenEmpty
  // a stock without valid tools loses its file. Drawings that cannot be
  // written stay in memory, are shown again when their stock comes back,
  // and are written again by every later save. False while any stock's
  // drawings are unwritten, and when a file to delete stays (its drawings
  // are then still stored and shown when their stock comes back).
  [[nodiscard]] bool SaveDrawings(bool deleteWhenEmpty);
  // SaveDrawings, telling the user when drawings stay unwritten.
  void SaveDrawingsOrTell();
  void LoadDrawings();
  void DeleteTools(bool all);
  // "删除所有画线" answered Yes: the tools of the shown period go; when
  // none is left and the stock's file cannot be deleted, the user is told
  // and the chart shows the drawings the file still holds.
  void DeleteShownPeriodTools();
  void DeleteCurrentTool();

  // CPaintHost.
  CPaintAxis* GetPaintAxis(uint16_t paneKind) override;
  int GetPaintPriceDecimals() override;
  CPaintTextEdit* GetPaintTextEdit() override;
  CFontColor& GetPaintScheme() override { return GetScheme(); }

  // CTechOptionOwner.
  CTechPanel* GetPanel() const override { return panel_.get(); }
  CPricePanelTech* GetPricePanel() const { return pricePanel_.get(); }
  std::string GetFrameFolder() const override { return GetFrame().GetProgramFolder(); }
  void RepaintForOptions(bool schemeChanged) override;
  CSplitter& GetSplitter() { return splitter_; }
  int GetToolIndex() const { return toolIndex_; }
  CBasePaint* GetCurrentTool() const { return currentTool_; }
  CBasePaint* GetParallelSource() const { return parallelSource_; }
  const std::vector<std::unique_ptr<CBasePaint>>& GetTools() const { return tools_; }
  bool IsQuoteBoardShown() const { return quoteBoardShown_; }
  int GetPageDownSeconds() const { return pageDownSeconds_; }
  int GetVolumeMode() const { return volumeMode_; }
  // The frame's drawing-tool bar is shown (without one, the view keeps the
  // state itself).
  bool IsDrawToolBarVisible() const;
  int GetInfoMineFlag() const { return GetFrame().GetShowInfoTips() ? 1 : 0; }
  COLORREF GetToolColour() const { return toolColour_; }
  CEditEx* GetTextEdit() const { return edit_; }
  // The colour dialog of the colour tool; true with a colour chosen.
  void SetColourPicker(std::function<bool(COLORREF&)> picker) { colourPicker_ = std::move(picker); }
  // Runs the modal interval statistics; a test answers through it.
  void SetAreaStatRunner(std::function<int(QDialog&)> run) { areaStatRunner_ = std::move(run); }
  // The open option sheet, null when none.
  COptPropSheet* GetOptionSheet() const { return optionSheet_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // The pointer left for a menu or another window: the cross-hair goes.
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class TextEdit;
  class Axis;

  bool HandleKey(unsigned key, unsigned flags);
  // The 29-byte request of the bars the chart shows, for the bar detail
  // tables; empty without a panel.
  std::vector<uint8_t> ShownBarsRequest() const;
  void PageStock(bool forward);
  void OpenIntraday();
  void SetPeriod(uint8_t period);
  void OnExRights(int mode);
  void OnToolCommand(unsigned id);
  // 32877: the frame's drawing-tool bar shown when hidden, hidden when shown.
  void OnDrawToolBar();
  // The K-line pane's plot in screen coordinates, where the drawing-tool
  // bar opens; empty before the panes are laid out.
  QRect ChartOnScreen() const;
  void SetToolIndex(int index);
  void OnSettings();
  // The interval statistics of the bars selected in the chart, modal.
  void OnAreaStat();
  // The colour K-line (mode 0) or trading-system formula the chart marks,
  // chosen in the formula choice dialog.
  void ChooseExpertFormula(int mode);
  bool OfShownPeriod(const CBasePaint& tool) const;
  bool InList(const CBasePaint* tool) const;
  void SelectToolAt(POINT point);
  CBasePaint* CreateTool(POINT point);
  void AppendCurrent();
  void DropCurrent();
  void PickParallelSource();
  void CheckPeriod();
  void UpdateToolCursor(POINT point);
  uint16_t KindAt(POINT point) const;
  // The point as the tool being placed or dragged takes it: a point the
  // mouse reached outside the plot the press was in is taken on the plot's
  // edge, as the pointer itself cannot be held inside the plot on every
  // window system.
  POINT HeldPoint(POINT point) const;
  // The object a double or right click at the point goes to.
  CBaseObject* ClickTarget(POINT point) const;
  std::vector<PaintEntry> Entries() const;
  // Writes every stock's drawings kept unwritten; true when none is left.
  [[nodiscard]] bool WriteUnsaved();

  CFormuEngine& engine_;
  std::shared_ptr<TechPanelFamily> family_;
  int intradayKind_;
  CSplitter splitter_;
  std::unique_ptr<CTechPanel> panel_;
  std::unique_ptr<CPricePanelTech> pricePanel_;
  std::map<uint16_t, std::unique_ptr<Axis>> axes_;
  bool quoteBoardShown_ = false;
  int volumeMode_ = 1;
  bool toolBarVisible_ = false;  // without the frame's bar
  COLORREF toolColour_ = 0x0000FFFF;
  int toolIndex_ = 0;
  std::vector<std::unique_ptr<CBasePaint>> tools_;
  std::unique_ptr<CBasePaint> pending_;  // the current tool before it joins the list
  CBasePaint* currentTool_ = nullptr;
  CBasePaint* parallelSource_ = nullptr;
  POINT lastPoint_{0, 0};
  int heldPane_ = -1;  // the pane a tool is placed or dragged in; -1 when none
  int dragHit_ = 0;
  PaintAnchor dragStart_;
  int pageDownSeconds_ = 0;
  uint8_t seenPeriod_ = 0;
  bool drawingsLoaded_ = false;
  StockKey drawingStock_{};  // the stock the tools belong to
  // Drawings whose file could not be written, by that file's path.
  std::map<std::string, std::vector<PaintEntry>> unsaved_;
  QPointer<CEditEx> edit_;
  std::unique_ptr<TextEdit> textEdit_;
  QPointer<COptPropSheet> optionSheet_;
  std::function<bool(COLORREF&)> colourPicker_;
  std::function<int(QDialog&)> areaStatRunner_ = [](QDialog& dialog) { return dialog.exec(); };
};

class CTechAnaViewStock : public CTechAnaView {
 public:
  CTechAnaViewStock(MainFrameServices& frame, CFormuEngine& engine, std::shared_ptr<TechPanelFamily> family)
      : CTechAnaView(frame, engine, std::move(family), 6) {}
};
class CTechAnaViewIndex : public CTechAnaView {
 public:
  CTechAnaViewIndex(MainFrameServices& frame, CFormuEngine& engine, std::shared_ptr<TechPanelFamily> family)
      : CTechAnaView(frame, engine, std::move(family), 14) {}
};
class CTechAnaViewFutures : public CTechAnaView {
 public:
  CTechAnaViewFutures(MainFrameServices& frame, CFormuEngine& engine, std::shared_ptr<TechPanelFamily> family)
      : CTechAnaView(frame, engine, std::move(family), 15) {}
};
