// The main frame of the analysis program: the window that holds the views,
// owns the link to the quote sites (CQuoteLink) and the request path and
// reply dispatcher (CReplyDispatcher), drives the periodic jobs from its
// timers and serves the views (MainFrameServices). Exactly one exists; the
// application object creates it, shows it and starts its work.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/MessageWindow.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/quotes/QuickTradeHost.h"
#include "quillon/shell/DesktopHooks.h"
#include "quillon/shell/FixedFiles.h"
#include "quillon/shell/FrameAlarms.h"
#include "quillon/shell/FrameMenus.h"
#include "quillon/shell/DataDownload.h"
#include "quillon/shell/FrameCommands.h"
#include "quillon/shell/FrameParts.h"
#include "quillon/shell/FrameTray.h"
#include "quillon/shell/FrameViews.h"
#include "quillon/shell/KeyDlg.h"
#include "quillon/shell/ProgramVersion.h"
#include "quillon/shell/QmvUI.h"
#include "quillon/shell/QuoteLink.h"
#include "quillon/shell/ReplyDispatcher.h"
#include "quillon/shell/StatusBarEx.h"
#include "quillon/selection/SelectionTools.h"
#include "quillon/tradegw/JYLoginDriver.h"
#include "quillon/tradegw/TradeBridge.h"
#include "quillon/uikit/FullScreen.h"
#include "quillon/uikit/MineDlg.h"
#include "quillon/uikit/StyleDlg.h"

class CBlockPartOf;
class CFormuEngine;
class CQuotationView;
class QDialog;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSystemTrayIcon;

namespace shell {

class CDataDownDlg;
class CDialogPrompt;
class CIndexStatusBar;
class CInfoStatusBar;
class CInfomationDlg;
class CStatusBars;
class CWebTabs;

class CMainFrame : public QMainWindow,
                   public platform::MessageWindow,
                   public MainFrameServices,
                   public QuoteLinkOwner,
                   public ReplyDispatcherOwner,
                   public FixedFileActions,
                   public UpgradeOffer,
                   public StatusBarOwner,
                   public tradegw::CTradeBridgeOwner,
                   public CQuickTradeHost,
                   public CKeyDlgOwner,
                   public DataDownloadOwner,
                   public InfoRequestPath {
  Q_OBJECT

 public:
  static constexpr uint32_t kTimer1 = 1;
  static constexpr uint32_t kTradeKeepAliveTimer = 10011;
  static constexpr int kFixedFileTicks = 10;
  static constexpr int kFinanceDelayMs = 10000;
  // The fixed files timer 1 asks for, one each time its counter reaches 10.
  static constexpr const char* kTimedFiles[] = {"SPROFIT2.BIN", "NETMENU.INI", "HANGYE.INI", "BLOCKS.INI"};

  // `tradingClient` is the trading client's program, which the trade
  // command starts.
  CMainFrame(std::string programFolder, QuoteLinkSettings linkSettings, CFontColor& scheme,
             std::string tradingClient = {}, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Builds the window's parts and starts timers 1 and 10011; false when
  // the frame cannot be made.
  bool Create();
  // Local state first, then the automatic connection when the site list
  // asks for it, and the information server.
  void StartWork();
  // Opens the home view (the first view, kind 5).
  CQuotationView* OpenHomeView();
  // The formula engine the technical views run their indicators on (the
  // application's); without one those views do not open.
  void SetFormulaEngine(CFormuEngine* engine) {
    formulas_ = engine;
    views_->SetFormulaEngine(engine);
  }

  CQuoteLink& GetLink() { return *link_; }
  CReplyDispatcher& GetDispatcher() { return *dispatcher_; }
  MarketDirectory& GetMarketDirectory() { return directory_; }
  const std::string& GetConnectionText() const { return connectionText_; }
  CBlockPartOf* GetBlockPartOf() const;
  // The last row chosen in the block-part-of dialog: tab, item, sub-item.
  const std::vector<int>& GetLastBlockTarget() const { return lastBlockTarget_; }

  // MainFrameServices.
  const MarketDirectory& GetDirectory() override { return directory_; }
  CFontColor& GetScheme() override { return scheme_; }
  std::string GetProgramFolder() override { return programFolder_; }
  void GetViewAreaSize(int& width, int& height) override;
  std::vector<CBaseView*> GetViews() override { return views_->GetViews(); }
  CBaseView* GetHomeView() override;
  CBaseView* GetActiveView() override;
  void RemoveView(CBaseView* view) override;
  void SubscribeQuotes() override { dispatcher_->SubscribeQuotes(); }
  void SendRequest(std::vector<uint8_t>& body, bool useCache) override;
  bool IsCachedReply() const override;
  void SetInfoCaption(const std::string& caption) override;
  void RepaintFrame() override { chrome_.RepaintCaption(); }
  void ReloadStatusBars() override;
  void ToggleFullScreen() override;
  void OnViewKeyDown(unsigned, unsigned) override {}
  void OnViewChar(const std::string& text) override;
  // MainFrameServices and CKeyDlgOwner.
  void OnWizardResult(int kind, const std::string& text) override;
  CBaseView* OpenIndexIntraday(int indexKind) override;
  void ShowQuoteBoard(int show) override;
  // Starts the trading client through the bridge.
  void OnTrade() override;
  void ShowBlockPartOf(const StockEntry31& stock) override;
  void OpenHomePage() override;
  void OpenRanking(int tab, int item) override;
  void OpenRankingForKey(std::uint8_t market, std::uint8_t classCode) override;
  int ChooseAnalysisView(int& kind, int& sub, const StockEntry31& stock) override;
  CBaseView* OpenView(const ViewRequest& request) override;
  bool SelectStockInHomeList(const StockEntry31& stock) override;
  void ReloadHomeUserStocks() override;
  void SelectHomeMarket(int key) override;
  // The user-stock list dialog of the kind, run through the desktop hooks.
  bool EditUserStocks(int kind) override;
  // The frame goes to the tray: the mini window shows the stock topmost,
  // paging through the list, and asks for its quotes.
  void ShowMiniWindow(const StockList& pages, const StockEntry31& stock) override;
  // The information marks' switch, kept in config.ini when the frame closes.
  bool GetShowInfoTips() const override { return showInfoTips_; }
  void SetShowInfoTips(bool shown) override { showInfoTips_ = shown; }
  // The floating drawing-tool bar, hidden until 32877 shows it.
  CDrawToolBar* GetDrawToolBar() override { return drawBar_; }

  // CKeyDlgOwner.
  std::vector<std::string> GetWizardRankingRows() override;
  std::vector<std::string> GetWizardFormulaRows() override;
  CKeyDlg& GetKeyDlg() { return *keyDlg_; }

  // The tray icon and the mini window.
  void RestoreFromMini() { tray_->RestoreFromMini(); }
  CMiniWindow& GetMiniWindow() { return tray_->GetMiniWindow(); }
  QSystemTrayIcon* GetTrayIcon() const { return tray_->GetTrayIcon(); }

  // The trading client's bridge; the keyboard wizard's fast-trade codes.
  tradegw::CTradeBridge& GetTradeBridge() { return *tradeBridge_; }
  int StartFastTrade(const std::string& text) { return tradeBridge_->StartFastTrade(text); }
  // The analysis program's own trading login and the trade session it
  // leaves; the application fills in the sites, branches and messaging
  // server.
  tradegw::JYLoginContext& GetTradeLoginContext() { return tradeLogin_; }
  // The login dialog, run modally; the chrome's messaging tab opens it.
  void OpenTradeLogin();

  // CTradeBridgeOwner.
  void SetTradeStateText(const std::string& text) override;
  void ShowStock(int market, const std::string& code) override;
  void OnQuickTrade(const std::string& text) override;

  // CQuickTradeHost: the quote board's price cells.
  int GetTradeClientState() const override { return tradeBridge_->TradeState(); }
  void OpenQuickTrade(const QuickTradeOrder& order) override;

  // Views: the list the frame keeps, and the analysis type used last
  // (0 intraday, 1 technical).
  void AddView(CBaseView* view) { views_->AddView(view); }
  int GetAnalysisMode() const { return views_->GetAnalysisMode(); }
  void SetAnalysisMode(int mode) override { views_->SetAnalysisMode(mode); }
  void ShowUserBlock(int n);
  void OnWizardHotKey(const std::string& text);
  // The information browser on a notice category (id - 2323), and the web
  // link of a command (id - 2222).
  void OpenInfoCategory(unsigned id);
  void OpenWebLink(unsigned id);

  // Commands of the menu bar, the accelerators and the bars' menus; false
  // when neither the frame nor the active view has the command.
  bool OnCommand(unsigned id);
  // Whether a command of the frame can be chosen now.
  bool IsCommandEnabled(unsigned id) const { return commands_->IsEnabled(id); }
  // The commands the frame itself carries, in id order.
  std::vector<unsigned> GetFrameCommands() const { return commands_->GetIds(); }
  // Menus built from data; each needs the frame's menu bar.
  void BuildMarketMenu();
  void BuildNoticeMenu();
  QMenu* FindMenu(const std::string& title) const { return commands_->FindMenu(title); }
  const std::vector<std::string>& GetWebLinks() const { return commands_->GetWebLinks(); }
  int GetNetMenuCount() const { return commands_->GetNetMenuCount(); }
  bool IsFullScreen() const { return m_bFullScreen != 0; }
  bool IsRestoringDefaults() const { return restoringDefaults_; }

  // How menus, dialogs and pages reach the user; a test answers in place
  // of the user through it.
  DesktopHooks& GetDesktopHooksToSet() { return hooks_; }
  CFixedFiles& GetFixedFiles() { return *fixedFiles_; }
  CInfoStatusBar* GetInfoBar() const { return infoBar_; }
  CIndexStatusBar* GetIndexBar() const { return indexBar_; }
  CStatusBars& GetStatusBars() { return *statusBars_; }
  // The skinned chrome and the windows of its web tabs.
  UI::CQmvUI& GetChrome() { return chrome_; }
  CWebTabs* GetWebTabs() const { return webTabs_; }
  // The broadcast prompt, hidden until the server broadcasts.
  CDialogPrompt* GetPrompt() const { return prompt_; }
  // Command 32814: the communication options, modal; after OK the
  // reconnect timer follows the stored switches.
  void OnCommOptions();
  // Command 57664: the about box, modal.
  void OnAppAbout();
  CFrameAlarms& GetAlarms() { return *alarms_; }
  // The batch-download dialog of command 32913 while it is open.
  CDataDownDlg* GetDataDownDialog() const;
  // DataDownloadOwner.
  void SendDownloadPacket(std::vector<uint8_t>& packet) override;
  void SendDownloadRequest(std::vector<uint8_t>& packet) override { SendRequest(packet, true); }
  // DataDownloadOwner and MainFrameServices.
  bool IsQuoteConnected() const override { return link_->IsConnected(); }
  selection::CSelectionTools& GetSelectionTools() { return selectionTools_; }
  // The scheme chooser of command 32822 while its window is open.
  CStyleDlg* GetStyleDialog() const { return m_pStyleDlg.data(); }

  // InfoRequestPath: the information views' requests.
  bool IsInfoConnected() override { return link_->IsConnected(); }
  void SendInfoRequest(std::vector<uint8_t>& packet, uint16_t serial, bool useCache) override {
    dispatcher_->SendRequest(packet.data(), packet.size(), serial, useCache);
  }
  void SendInfoPacket(std::vector<uint8_t>& packet) override { dispatcher_->SendPacket(packet.data(), packet.size()); }

  // FixedFileActions.
  void BuildWebMenu() override;
  void LoadScrollNews() override;
  void BuildTabs() override { chrome_.BuildTabs(); }
  void ReloadProfitRecords() override;
  bool HasCurrentSession() const override { return link_->HasCurrentSession(); }
  void ShowNotices(const std::string& caption, int kind, const StockKey& key,
                   const std::vector<InfoIndexEntry>& entries) override;
  void ShowNoticeText(const uint8_t* reply, size_t length) override;
  // The pop-up of the tips of the day and urgent notices, null until one
  // arrived.
  CMineDlg* GetNoticeDialog() const { return noticeDlg_.data(); }

  // UpgradeOffer: the upgrade dialog (made once), and its next step after
  // each upgrade file.
  bool OfferUpgrade(const CInfomation&) override;
  void ContinueUpgrade() override;
  CInfomationDlg* GetUpgradeDialog() const { return upgradeDlg_; }

  // StatusBarOwner.
  void OnBarCommand(unsigned id) override { OnCommand(id); }
  void OnToggleConnect(bool connected) override;
  void OnBarOptionsSaved() override;
  const DesktopHooks& GetDesktopHooks() const override { return hooks_; }

  // QuoteLinkOwner.
  void OnLinkBody(const uint8_t* body, size_t length) override;
  void OnLinkState(const std::string& text) override;
  void OnLinkOnline() override;
  void OnLinkLost() override;
  void OnViewTimers(uint32_t id) override;
  void OnLinkProgress(int32_t total, int32_t received) override;

  // ReplyDispatcherOwner.
  void DeliverToActiveView(const uint8_t* reply, size_t length) override;
  void CollectActiveViewStocks(StockTable& out) override;
  void RefreshViews() override;
  void OnNamesChanged() override;
  void OnBlocksChanged() override;
  void ReloadShownList(uint8_t market) override;
  void OnMarketsKnown() override;
  void StartFinanceTimer(int market) override;
  void OnLiveReply(const uint8_t* reply, size_t length, bool stored) override;

  void OnTimer(uint32_t id) override;
  // Keys typed in the frame's windows: Ctrl+Tab never switches the views.
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // The home view shows live prices.
  void QuotesShown();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Characters typed in the frame itself go to the keyboard wizard.
  void keyPressEvent(QKeyEvent* event) override;
  // On activation the subscription is sent again when its stocks changed.
  void changeEvent(QEvent* event) override;

 private:
  CQuotationView* Home() const { return views_->GetHomeView(); }
  void OnTimer1();
  void OnBlockTarget(int tab, int item, int subItem);
  void CreateBars();
  // The frame's own commands, one row each, and the ranges of the menus
  // built from data.
  std::vector<CommandRow> CommandTable();
  std::vector<CommandRange> CommandRanges();
  void OpenStockFromWizard(int kind);
  // A server shortcut of the wizard's: true when the text is one.
  bool OpenWizardShortcut(const std::string& text);
  void OpenStock(const StockEntry31& stock, int kind);
  // Command 32913: the batch download, made once and shown.
  void ShowDataDown();
  // A VIP customer whose VIP site list has no current site is asked to
  // choose one.
  void AskVipSite();
  // Command 32822: the scheme chooser over the quote list.
  void OnStyle();
  void RestoreDefaults();
  // The value the installation wrote under the program's key; empty when
  // there is none.
  std::string ConfiguredAddress(const char* key) const;
  // The web page of the value; nothing for what is no web address.
  void OpenConfiguredPage(const char* key);
  // The help file, or why it cannot be shown.
  void OpenHelp();
  // A mail to the feedback address, or why none can be written.
  void OpenFeedbackMail();

  std::string programFolder_;
  CFontColor& scheme_;  // the application's; it outlives the frame
  CFormuEngine* formulas_ = nullptr;  // not owned
  MarketDirectory directory_;
  // Parts of the frame, each fed by the dispatcher through its interface.
  std::unique_ptr<CFixedFiles> fixedFiles_;
  CInfomationDlg* upgradeDlg_ = nullptr;  // the frame's child, deleted before the parts it reads
  CKeyDlg* keyDlg_ = nullptr;  // the frame's child, deleted before the parts it reads
  std::unique_ptr<CStatusBars> statusBars_;
  std::unique_ptr<CFrameTray> tray_;
  std::unique_ptr<CFrameAlarms> alarms_;
  CDialogPrompt* prompt_ = nullptr;  // owned by the frame as its child
  CDrawToolBar* drawBar_ = nullptr;  // owned by the frame as its child
  std::unique_ptr<tradegw::CTradeBridge> tradeBridge_;
  tradegw::JYLoginContext tradeLogin_;
  UI::CQmvUI chrome_;
  std::unique_ptr<CQuoteLink> link_;
  std::unique_ptr<CReplyDispatcher> dispatcher_;
  std::unique_ptr<CFrameViews> views_;
  std::unique_ptr<CFrameCommands> commands_;
  CInfoStatusBar* infoBar_ = nullptr;  // owned by the window's centre
  CIndexStatusBar* indexBar_ = nullptr;  // owned by the window's centre
  CWebTabs* webTabs_ = nullptr;          // owned by the view area
  int m_bFullScreen = 0;
  CFullScreen fullScreen_;
  DesktopHooks hooks_;
  QPointer<CStyleDlg> m_pStyleDlg;
  QPointer<CDataDownDlg> m_pDataDownDlg;
  // Commands 32915-32917: the modeless selection tools.
  selection::CSelectionTools selectionTools_{*this, this, hooks_.runDialog};
  QPointer<CMineDlg> noticeDlg_;
  bool restoringDefaults_ = false;
  QPointer<CBlockPartOf> blockPartOf_;
  std::vector<int> lastBlockTarget_;
  std::string connectionText_;
  int timerTicks_ = 0;
  size_t timedFilesAsked_ = 0;
  bool closing_ = false;
  bool showInfoTips_ = true;
  // Files of an older layout that start-up could not delete: the data stamp
  // stays old so that the next start deletes them before anything reads
  // them as this build's.
  bool oldDataLeft_ = false;
};

}  // namespace shell
