// The main frame of the analysis program: the window that holds the views,
// owns the link to the quote sites (CQuoteLink) and the request path and
// reply dispatcher (CReplyDispatcher), drives the periodic jobs from its
// timers and serves the views (MainFrameServices). Exactly one exists; the
// application object creates it, shows it and starts its work.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/MessageWindow.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/shell/FrameParts.h"
#include "quillon/shell/QuoteLink.h"
#include "quillon/shell/ReplyDispatcher.h"

class CBlockPartOf;
class CQuotationView;
class QMdiArea;
class QMdiSubWindow;
class QLabel;

namespace shell {

inline constexpr char kProductTitle[] = "岚曜行情";

class CMainFrame : public QMainWindow,
                   public platform::MessageWindow,
                   public MainFrameServices,
                   public QuoteLinkOwner,
                   public ReplyDispatcherOwner {
  Q_OBJECT

 public:
  static constexpr uint32_t kTimer1 = 1;
  static constexpr uint32_t kTradeKeepAliveTimer = 10011;
  static constexpr uint32_t kBridgeHeartbeatTimer = 20001;
  static constexpr uint32_t kBridgeAnswerTimer = 20002;
  static constexpr int kFixedFileTicks = 10;
  static constexpr int kFinanceDelayMs = 10000;
  // The fixed files timer 1 asks for, one each time its counter reaches 10.
  static constexpr const char* kTimedFiles[] = {"SPROFIT2.BIN", "NETMENU.INI", "HANGYE.INI", "BLOCKS.INI"};

  CMainFrame(std::string programFolder, QuoteLinkSettings linkSettings, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Builds the window's parts and starts timers 1 and 10011; false when
  // the frame cannot be made.
  bool Create();
  // Local state first, then the automatic connection when the site list
  // asks for it, and the information server.
  void StartWork();
  // Opens the home view (the first view, kind 5).
  CQuotationView* OpenHomeView();

  CQuoteLink& GetLink() { return *link_; }
  CReplyDispatcher& GetDispatcher() { return *dispatcher_; }
  MarketDirectory& GetMarketDirectory() { return directory_; }
  const std::string& GetConnectionText() const { return connectionText_; }
  // The program-wide switch of the information tips, kept in config.ini.
  bool GetShowInfoTips() const { return showInfoTips_; }
  CBlockPartOf* GetBlockPartOf() const;
  // The last row chosen in the block-part-of dialog: tab, item, sub-item.
  const std::vector<int>& GetLastBlockTarget() const { return lastBlockTarget_; }

  // MainFrameServices.
  const MarketDirectory& GetDirectory() override { return directory_; }
  std::string GetProgramFolder() override { return programFolder_; }
  void GetViewAreaSize(int& width, int& height) override;
  std::vector<CBaseView*> GetViews() override { return views_; }
  CBaseView* GetHomeView() override;
  CBaseView* GetActiveView() override;
  void RemoveView(CBaseView* view) override;
  void SubscribeQuotes() override { dispatcher_->SubscribeQuotes(); }
  void SendRequest(std::vector<uint8_t>& body) override;
  bool IsCachedReply() const override;
  void SetInfoCaption(const std::string& caption) override;
  void RepaintFrame() override { chrome_.RepaintCaption(); }
  void ToggleFullScreen() override {}
  void OnViewKeyDown(unsigned, unsigned) override {}
  void OnViewChar(const std::string&) override {}
  void OnWizardResult(int, const std::string&) override {}
  CBaseView* OpenIndexIntraday(int) override { return nullptr; }
  void ShowQuoteBoard(int) override {}
  void OnTrade() override {}
  void ShowBlockPartOf(const StockEntry31& stock) override;
  void OpenHomePage() override;
  void OpenRanking(int, int) override {}
  void OpenRankingForKey(std::uint8_t, std::uint8_t) override {}
  int ChooseAnalysisView(int&, int&, const StockEntry31&) override { return 0; }
  CBaseView* OpenView(const ViewRequest& request) override;
  bool SelectStockInHomeList(const StockEntry31& stock) override;
  void ReloadHomeUserStocks() override;
  void SelectHomeMarket(int key) override;
  bool EditUserStocks() override { return false; }

  // QuoteLinkOwner.
  void OnLinkBody(const uint8_t* body, size_t length) override;
  void OnLinkState(const std::string& text) override;
  void OnLinkOnline() override;
  void OnLinkLost() override;
  void OnViewTimers(uint32_t id) override;

  // ReplyDispatcherOwner.
  void DeliverToActiveView(const uint8_t* reply, size_t length) override;
  void CollectActiveViewStocks(StockTable& out) override;
  void RefreshViews() override;
  void OnNamesChanged() override;
  void OnBlocksChanged() override;
  void StartFinanceTimer(int market) override;

  void OnTimer(uint32_t id) override;

 signals:
  // The home view shows live prices.
  void QuotesShown();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // On activation the subscription is sent again when its stocks changed.
  void changeEvent(QEvent* event) override;

 private:
  void OnTimer1();
  void OnBlockTarget(int tab, int item, int subItem);
  void CloseViews();

  std::string programFolder_;
  MarketDirectory directory_;
  // Stand-ins of the frame's parts built elsewhere.
  FixedFiles fixedFiles_;
  InProgramUpgrade upgrade_;
  KeyboardWizard wizard_;
  StatusBars statusBars_;
  MiniWindow miniWindow_;
  AlarmWatch alarms_;
  BroadcastPrompt prompt_;
  TradingClientBridge bridge_;
  SkinnedChrome chrome_;
  std::unique_ptr<CQuoteLink> link_;
  std::unique_ptr<CReplyDispatcher> dispatcher_;
  QMdiArea* mdiArea_ = nullptr;        // owned by the window as its centre
  QLabel* connectionPane_ = nullptr;   // owned by the status bar
  QLabel* captionPane_ = nullptr;      // owned by the status bar
  std::vector<CBaseView*> views_;      // owned by their sub-windows
  CQuotationView* homeView_ = nullptr;      // one of views_
  QPointer<CBlockPartOf> blockPartOf_;
  std::vector<int> lastBlockTarget_;
  std::string connectionText_;
  int timerTicks_ = 0;
  size_t timedFilesAsked_ = 0;
  bool closing_ = false;
  bool showInfoTips_ = true;
};

}  // namespace shell
