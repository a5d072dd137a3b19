// The window that drawable objects draw in: the base of every quote and
// analysis view. It hosts its objects and one root splitter, paints them
// double-buffered, routes mouse input, keys, server replies and timer ticks
// to them, keeps the view's stocks and page list, and carries the commands
// every view offers. The main frame places each view in its window area and
// reaches it through the operations below; the view reaches the frame
// through the MainFrameServices the frame hands it, and its objects reach
// the view through CObjectHost.
#pragma once

#include "platform/GdiTypes.h"
#include "platform/qt/WindowMessages.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/model/StockList.h"
#include "quillon/market/model/StockTable.h"
#include "quillon/objects/FrameIds.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/objects/ObjectHost.h"
#include "quillon/uikit/OptionsWindow.h"

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBaseObject;
class CSplitter;
class CTabObjEx;
class QMenu;
namespace platform {
class MessageWindow;
}

// Messages a view handles besides input (and WM_TAB_CHANGED of its tabs).
constexpr std::uint32_t WM_OPEN_STOCK_TEXT = WM_USER + 3033;  // lParam: "code\tname" text

// The function key that a two-digit keyboard-wizard code stands for: "01"
// to "10" give F1 to F10, except "09", which gives F2. 0 for any other text.
unsigned HotKeyOfCode(const std::string& code);
// The file a picture is saved to: the chosen path, with ".bmp" appended
// when its file name has no extension.
std::string PicturePathOf(const std::string& chosen);
// The name the picture save offers: the stock's code, or for a view
// without a stock its title (the stem "图像" where the title cannot name a
// file), with ".bmp".
std::string DefaultPictureName(const StockEntry31& stock, const std::string& title);
// A stock was found or chosen: its market, class or first code byte is set.
bool IsStockSet(const StockEntry31* stock);

class CBaseView : public QWidget, public CObjectHost, public COptionsWindow {
  Q_OBJECT

 public:
  explicit CBaseView(MainFrameServices& frame, QWidget* parent = nullptr);
  ~CBaseView() override;

  virtual int GetListType() const { return m_nListType; }
  virtual void SetListType(int type) { m_nListType = type; }
  // "21" quick buy, "23" quick sell; analysis views pass it to the quote
  // board of their price panel.
  virtual int OnQuickTrade(const std::string& code);
  virtual int ReloadStocks();
  // Posts the function key of a keyboard-wizard code to the view itself.
  virtual void OnHotKey(const std::string& code);
  virtual void SetRootObject(CSplitter* root);
  // After the size or a splitter bar changed.
  void OnLayoutChanged() override {}
  virtual void OnReply(const std::uint8_t* packet, std::size_t length);
  virtual void OnAfterDraw() {}
  virtual int Refresh();
  virtual void RequestData(bool useCache);
  virtual void PushStock();
  // The quote list and the ranking view select a market tab and class.
  int SelectClass(int mainIndex, int classIndex) override;
  // A tick of the frame's one-second timer.
  virtual void OnTimer(unsigned id);
  virtual void GetCurStock(StockEntry31* out);
  // Paints every object into a bitmap of the clip box and copies that to
  // the target at once.
  virtual void DrawObjects(QPainter& target, const QRect& clipBox);
  // Detaches every object, sets the welcome caption and copies both lists.
  virtual void OnInitialUpdate(const StockTable* stocks, const StockList* pages);
  virtual void SetStocks(const StockTable* stocks, const StockList* pages);
  virtual void SetPageIndex(const int pageIndex[2]);

  // The view's handle: messages sent or posted to it reach WindowProc
  // (tab strips send WM_TAB_CHANGED).
  platform::HWND GetSafeHwnd() const override;
  platform::LRESULT WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  // Commands of menus and accelerators; false when the view has none of
  // that id.
  bool OnCommand(unsigned id) override;
  unsigned TrackPopupMenu(QMenu& menu, const QPoint& globalPos) override;
  void SetObjectTimer(unsigned id, int elapseMs, TimerProc proc) override;
  void KillObjectTimer(unsigned id) override;
  POINT GetCursorPos() const override;
  const MarketDirectory& GetDirectory() override { return frame_.GetDirectory(); }
  CFontColor& GetScheme() override { return frame_.GetScheme(); }
  QWidget* GetHostWindow() override { return this; }
  void InvalidateArea(const RECT& rect) override;
  void SetViewCursor(Qt::CursorShape shape) override;

  // The input handlers, in client coordinates; flags are MK_ flags.
  void HandleLButtonDown(unsigned flags, int x, int y) override;
  virtual void HandleKeyDown(unsigned key, unsigned flags);
  int OnOpenStockText(const std::string& text);

  void AddObject(CBaseObject* object);
  void RemoveAllObjects();
  CBaseObject* ObjectFromPoint(POINT point) const;
  const std::string& GetTitle() const { return m_strTitle; }
  void SetTitle(const std::string& title) { m_strTitle = title; }
  void Activate();
  // Called by the frame when the view becomes (or stops being) active.
  virtual void OnMdiActivate(bool active);
  bool ConsumeKeyUp();
  void SetSchemeChanged(bool allViews, bool redraw);
  // COptionsWindow: every view reloads its colours, this one repaints and
  // the frame's status bars reload theirs.
  void OnSchemeChanged() override;
  void ShowStock(const StockEntry31* stock);
  void SetPreviousView(CBaseView* view) { m_pPrevView = view; }

  void OnRanking();
  void OnMultiStock();
  void OnAddToUserStocks(int n);
  void OnAddToUserBlock(int n);
  void OnUserStockSettings();
  void OnSaveImage();
  // Stores this page and its stock as the home page in config.ini; false,
  // after telling the user, when the file cannot be written.
  bool SaveHomePage();

  const std::vector<CBaseObject*>& GetObjects() const { return m_Objects; }
  CSplitter* GetRootObject() const { return m_pRootObject; }
  const std::string& GetCaption() const { return m_strCaption; }
  const StockTable& GetStockTable() const { return m_Stocks; }
  const StockList& GetPageList() const { return m_PageList; }
  int GetPageMain() const { return m_nPageIndex[0]; }
  int GetPageSub() const { return m_nPageIndex[1]; }
  bool IsSchemeChanged() const { return m_bSchemeChanged != 0; }
  int GetKeyTicks() const { return m_nKeyTicks; }
  int GetTicksAtLastKey() const { return m_nTicksAtLastKey; }

 protected:
  // The MK_ flags of a mouse event: its buttons held and Shift and Ctrl.
  static unsigned MouseFlags(const QMouseEvent* event);
  MainFrameServices& GetFrame() const { return frame_; }
  // The market tab strip of a quote list view, null in other views.
  virtual CTabObjEx* GetMarketTabs() { return nullptr; }
  // A quote list view gives the stock-table index each row shows, in row
  // order, and its first shown and selected rows; other views false.
  virtual bool GetQuoteRows(std::vector<int>& stockIndexes, int& firstRow, int& selectedRow);
  // Asks for the picture file; false when the user cancels.
  virtual bool AskPicturePath(const std::string& defaultName, std::string& chosen);
  bool AskSaveFileName(const std::string& defaultName, const std::string& filter, std::string& chosen) override;
  void OpenDocument(const std::string& path) override;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Hands the character a key press types to the frame's keyboard wizard.
  void ForwardTypedChar(const QKeyEvent* event);
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  std::string m_strTitle;
  int m_nListType = -1;
  int m_nReserved = 0;
  QPointer<CBaseView> m_pPrevView;
  std::vector<CBaseObject*> m_Objects;  // not owned: the view's subclass holds them
  CSplitter* m_pRootObject = nullptr;   // not owned, as the objects
  std::string m_strCaption;
  StockTable m_Stocks;
  StockList m_PageList;
  int m_nPageIndex[2] = {-1, -1};
  int m_bSchemeChanged = 1;
  int m_nKeyTicks = 0;
  int m_nTicksAtLastKey = 0;
  int m_bKeyReleased = 1;
  std::string m_strPicturePath;
  int m_bSavePicture = 0;

 private:
  void PlaceRoot();
  // Adds the current stock to the n-th block of a user list; true when it
  // was added. A list that cannot be written is told.
  bool AddCurrentStockTo(std::uint8_t kind, int n, bool sort);
  void Destroyed();

  class Window;
  std::unique_ptr<Window> m_pWindow;
  MainFrameServices& frame_;  // not owned: the frame outlives its views
  std::map<unsigned, TimerProc> m_TimerProcs;
  bool m_bDestroyed = false;
};
