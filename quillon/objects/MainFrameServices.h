// What a view asks of the main frame: the market directory and program
// folder it works on, the frame's view list and home view, the views it
// opens, the quote subscription, the information status bar, the keyboard
// wizard, full screen, and the few quote-list operations that the frame
// reaches through its home view. The main frame implements it and hands
// itself to every view it creates; it closes its views before it goes.
#pragma once

#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/StockList.h"
#include "quillon/market/model/StockTable.h"
#include "quillon/uikit/FontColor.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseView;
class CDrawToolBar;

// A view to open: its kind and sub-kind (-1 none), the stocks it shows and
// the list it pages through with its current stock.
struct ViewRequest {
  int kind = -1;
  int sub = -1;
  StockTable stocks;
  StockList pages;
};

class MainFrameServices {
 public:
  virtual ~MainFrameServices() = default;

  // The market directory the views read stocks and quotes from, and the
  // program folder whose config and user-list files they write.
  virtual const MarketDirectory& GetDirectory() = 0;
  virtual std::string GetProgramFolder() = 0;
  // Whether the quote session is connected now.
  virtual bool IsQuoteConnected() const = 0;
  // The program's font and colour scheme, which the frame is handed by the
  // application and hands on to its views.
  virtual CFontColor& GetScheme() = 0;
  // Size of the area that holds the views; a view takes it when created
  // and on activation.
  virtual void GetViewAreaSize(int& width, int& height) = 0;
  // The open views, the home view (the quote list) and the active view.
  virtual std::vector<CBaseView*> GetViews() = 0;
  virtual CBaseView* GetHomeView() = 0;
  virtual CBaseView* GetActiveView() = 0;
  virtual void RemoveView(CBaseView* view) = 0;

  // One realtime subscription for the stocks of all open views.
  virtual void SubscribeQuotes() = 0;
  // Sends a quote request body; the frame stamps its serial. With useCache
  // the local store answers first when it holds an answer, and the server
  // is still asked; without it the request goes to the server alone.
  // Replies reach the views through OnReply.
  virtual void SendRequest(std::vector<std::uint8_t>& body, bool useCache) = 0;
  // True while the frame replays a stored reply instead of a live one.
  virtual bool IsCachedReply() const = 0;
  // The text of the information status bar while a view is active.
  virtual void SetInfoCaption(const std::string& caption) = 0;
  // The frame's border and caption drawn again.
  virtual void RepaintFrame() = 0;
  // The status bars take the scheme's colours and fonts again.
  virtual void ReloadStatusBars() {}
  // The frame covers the screen without border, or goes back.
  virtual void ToggleFullScreen() = 0;
  // Keys a view did not handle, and typed characters (the keyboard wizard).
  virtual void OnViewKeyDown(unsigned key, unsigned flags) = 0;
  virtual void OnViewChar(const std::string& text) = 0;
  // The keyboard wizard's answer (kind, text), as if the wizard chose it.
  virtual void OnWizardResult(int kind, const std::string& text) = 0;

  // indexKind 3: the Shanghai index, 4: the Shenzhen index.
  virtual CBaseView* OpenIndexIntraday(int indexKind) = 0;
  virtual void ShowQuoteBoard(int show) = 0;
  // Starts the trading client.
  virtual void OnTrade() = 0;
  virtual void ShowBlockPartOf(const StockEntry31& stock) = 0;
  virtual void OpenHomePage() = 0;
  virtual void OpenRanking(int tab, int item) = 0;
  virtual void OpenRankingForKey(std::uint8_t market, std::uint8_t classCode) = 0;
  // The analysis a stock opens in from a view that is not an analysis:
  // 0 intraday, 1 technical.
  virtual void SetAnalysisMode(int) {}
  // The analysis view kind for the stock; 0 when none can be chosen.
  virtual int ChooseAnalysisView(int& kind, int& sub, const StockEntry31& stock) = 0;
  virtual CBaseView* OpenView(const ViewRequest& request) = 0;

  // The home quote list: select the stock in its table (false when it is
  // not there); reload and refresh its list when it shows the user stocks;
  // show a market or category tab (131: the user stocks).
  virtual bool SelectStockInHomeList(const StockEntry31& stock) = 0;
  virtual void ReloadHomeUserStocks() = 0;
  virtual void SelectHomeMarket(int key) = 0;
  // The modal editor of a user list (131: the user's own classes, 130: the
  // blocks); true when the user changed something.
  virtual bool EditUserStocks(int kind) = 0;
  // The program-wide switch of the K-line charts' information marks.
  virtual bool GetShowInfoTips() const = 0;
  virtual void SetShowInfoTips(bool shown) = 0;
  // The floating drawing-tool bar; null when the frame has none.
  virtual CDrawToolBar* GetDrawToolBar() { return nullptr; }
  // The frame hides to the tray and its mini window shows the stock,
  // paging through the list.
  virtual void ShowMiniWindow(const StockList& pages, const StockEntry31& stock) = 0;
};
