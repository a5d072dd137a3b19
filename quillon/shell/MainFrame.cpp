/*
 * Builds the main window and connects its parts: the server link, the reply dispatcher, the views,
 * the bars, the tray, the alarms, the keyboard wizard and the dialogs. Many methods only pass a
 * call to the part that does the work; the others decide which part that is, or what happens when
 * a view or dialog is absent. Bytes from the link go to the dispatcher, requests leave through it,
 * and menu commands run through tables of ids and handlers. The constructor, Create and StartWork
 * build on each other in that order. Once closing_ is set, timer ticks and window activation no
 * longer start work.
 */
#include "quillon/shell/MainFrame.h"

#include "platform/Trace.h"
#include "platform/FileRewrite.h"

#include <QCloseEvent>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QUrl>
#include <QShortcut>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/CodePage.h"
#include "platform/FolderNames.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/RegistryKeys.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/formutools/FormuLDlg.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/HqSrvRegKey.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/market/settings/ui/BlockPartOf.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/monitor/StockListDlg.h"
#include "quillon/monitor/InfoBrowseView.h"
#include "quillon/quotes/QuotationView.h"
#include "quillon/shell/CommOptionDlg.h"
#include "quillon/shell/DataDownDlg.h"
#include "quillon/shell/DataStamp.h"
#include "quillon/shell/DialogPrompt.h"
#include "quillon/shell/IndexStatusBar.h"
#include "quillon/shell/InfoStatusBar.h"
#include "quillon/shell/InfomationDlg.h"
#include "quillon/shell/StatusBars.h"
#include "quillon/shell/StoreProgress.h"
#include "quillon/shell/ProgramVersion.h"
#include "quillon/shell/ViewKinds.h"
#include "quillon/shell/WebTabs.h"
#include "quillon/techanalysis/DrawToolBar.h"
#include "quillon/tradegw/FastOrderDialog.h"
#include "quillon/tradegw/JYLogin.h"
#include "quillon/uikit/AboutDlg.h"

namespace shell {

namespace {

// Create reads this switch, taking a missing entry as on, and closeEvent writes it back as "1" or
// "0".
constexpr char kTipsSection[] = "INFOTIPS";
constexpr char kTipsKey[] = "SHOWINFOTIPS";

std::string ConfigIniPath(const std::string& programFolder) {
  return programFolder + "/" + platform::kConfigFolderName + "/config.ini";
}

// A server shortcut to a page opens the notice category of its number:
// "74" to "77" are categories 3 to 6.
constexpr int kWizardPageBase = 2252;
// OpenHomePage counts a board as configured only when both Type and Block in this section have a
// value.
constexpr char kBoardSection[] = "BoardSet";
constexpr char kRestoreQuestion[] = "确定要将系统恢复到默认的设置吗?\r\n这个操作只保留自选股,所有其他设置均会丢失!";
// The tips and urgent-notice pop-up.
// The help file in the program folder.
constexpr char kHelpFile[] = "Quillhelp.chm";
// RestoreDefaults deletes these from the config folder. A name added here costs the user whatever
// settings that file holds.
constexpr const char* kDefaultedFiles[] = {"config.ini", "tech.ini", "Table.ini", "alarm.ini"};

// The frame's title: the product, and for VIP customers the name their
// site list gives (VIPNAME).
QString FrameTitle(bool vip) {
  std::string title = kProductTitle;
  platform::RegKey key;
  // The registry is opened only for VIP customers; if the key cannot be opened, the title is just
  // the product's.
  if (vip && key.Open(platform::RegRoot::CurrentUser, kVipSvrKeyPath) == platform::kRegSuccess) {
    title += RegKeyGetString(key, "VIPNAME");
  }
  return QString::fromStdString(title);
}

}  // namespace

// The parts are made in the order of their needs. The dispatcher comes late because it is handed
// the fixed files, the wizard, the status bars, the mini window, the alarms and the prompt, which
// must all exist by then.
CMainFrame::CMainFrame(std::string programFolder, QuoteLinkSettings linkSettings, CFontColor& scheme,
                       std::string tradingClient, QWidget* parent)
    : QMainWindow(parent),
      programFolder_(std::move(programFolder)),
      scheme_(scheme),
      tradeBridge_(std::make_unique<tradegw::CTradeBridge>(*this, std::move(tradingClient))) {
  setWindowTitle(FrameTitle(linkSettings.vip));
  chrome_.Attach(*this, programFolder_, linkSettings.vip);
  connect(&chrome_, &UI::CQmvUI::QuotesTabClicked, this, &CMainFrame::OpenHomePage);
  // No messaging client object exists here, so the messaging tab always
  // asks for the login.
  connect(&chrome_, &UI::CQmvUI::MessagingTabClicked, this, &CMainFrame::OpenTradeLogin);
  tradeLogin_.programFolder = programFolder_;
  tradeLogin_.frameWindow = GetHandle();
  // The settings are moved away here, so anything that needs linkSettings, such as its vip flag,
  // has to be read above this line.
  link_ = std::make_unique<CQuoteLink>(*this, std::move(linkSettings));
  fixedFiles_ = std::make_unique<CFixedFiles>(programFolder_, *this, *this);
  CreateBars();
  // The callback looks up dispatcher_ when it is called, not now. The dispatcher is made further
  // down, so the views must not ask for the block reply during construction.
  views_ = std::make_unique<CFrameViews>(
      *this, directory_, programFolder_,
      [this]() -> const std::vector<uint8_t>& { return dispatcher_->GetBlockReply(); });
  connect(views_.get(), &CFrameViews::QuotesShown, this, &CMainFrame::QuotesShown);
  tray_ = std::make_unique<CFrameTray>(*this, scheme_, directory_, programFolder_,
                                       [this](std::vector<uint8_t>& packet) { SendRequest(packet, true); });
  keyDlg_ = new CKeyDlg(*this, directory_, programFolder_, this);
  prompt_ = new CDialogPrompt(*this, [this](const std::string& address) { return hooks_.openDocument(address); });
  alarms_ = std::make_unique<CFrameAlarms>(*this, scheme_, programFolder_, directory_, [this] { SubscribeQuotes(); });
  dispatcher_ = std::make_unique<CReplyDispatcher>(programFolder_, directory_, *link_, *this,
                                                   DispatcherParts{fixedFiles_.get(), keyDlg_, statusBars_.get(),
                                                                   &tray_->GetMiniWindow(), alarms_.get(), prompt_});
  dispatcher_->SetProgressFactory(MakeStoreProgress);
  commands_ = std::make_unique<CFrameCommands>(
      *this,
      [this](unsigned id) {
        // Without an active view the command counts as not handled.
        CBaseView* view = GetActiveView();
        return view && view->OnCommand(id);
      },
      [this] {
        chrome_.BuildMenuBar();
        menuBar()->update();
      },
      [this] { return chrome_.IsMenuOpen(); });
  connect(&chrome_, &UI::CQmvUI::MenuClosed, commands_.get(), &CFrameCommands::OnMenuClosed);
  commands_->AddRows(CommandTable());
  commands_->AddRanges(CommandRanges());
}

// Called from the constructor because the dispatcher needs statusBars_. The two bars get their
// place in the window only later, in Create.
void CMainFrame::CreateBars() {
  infoBar_ = new CInfoStatusBar(*this, programFolder_, this);
  indexBar_ = new CIndexStatusBar(*this, programFolder_, directory_, this);
  statusBars_ = std::make_unique<CStatusBars>(programFolder_, *indexBar_);
}

// Parts go before the things they refer to: the upgrade dialog before the dispatcher and the link
// it was given, and the dispatcher before the wizard, the link and the tray. closing_ is set first
// so that events arriving meanwhile do not reach parts already gone.
CMainFrame::~CMainFrame() {
  closing_ = true;
  link_->SetClosing();
  views_->CloseViews();
  tradeBridge_.reset();
  if (blockPartOf_) delete blockPartOf_.data();
  delete upgradeDlg_;
  upgradeDlg_ = nullptr;
  dispatcher_.reset();
  delete keyDlg_;
  keyDlg_ = nullptr;
  link_.reset();
  tray_.reset();
  // The child windows go after this body, in the widget's own destructor:
  // none of their last signals may reach the frame's handlers by then.
  for (QObject* child : children()) QObject::disconnect(child, nullptr, this, nullptr);
}

bool CMainFrame::Create() {
  // Data files laid out by an older build go before anything reads them.
  if (const int stamp = ReadDataStamp(programFolder_, kDataBuild)) {
    // A failed wipe is remembered for the whole run. OnLinkOnline then does not write the new
    // stamp, which would mark the old files as current.
    oldDataLeft_ = !WipeOldData(programFolder_, stamp);
    if (oldDataLeft_) platform::Trace("data files of build %d stay; the data stamp is kept until they go", stamp);
  }
  // Temporary files of replacements that a kill cut short.
  for (const char* folder : {platform::kDataFolderName, platform::kConfigFolderName})
    platform::RemoveAbandonedTemporaries(programFolder_ + "/" + folder);
  // The views above the monitor bar, the information bar at the foot.
  auto* centre = new QWidget(this);
  auto* column = new QVBoxLayout(centre);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* area = new QMdiArea(centre);
  area->setViewMode(QMdiArea::SubWindowView);
  views_->SetArea(area);
  // The stretch of 1 gives spare height to the views; the two bars below are added without any.
  column->addWidget(area, 1);
  webTabs_ = new CWebTabs(*area, chrome_, [this](const std::string& address) { return hooks_.openDocument(address); });
  connect(&chrome_, &UI::CQmvUI::WebTabClicked, webTabs_, &CWebTabs::OnWebTab);
  // This signal is already connected to OpenHomePage in the constructor. Qt calls slots in the
  // order they were connected, so the home page is handled before the web tabs react.
  connect(&chrome_, &UI::CQmvUI::QuotesTabClicked, webTabs_, &CWebTabs::OnQuotesTab);
  column->addWidget(indexBar_);
  column->addWidget(infoBar_);
  setCentralWidget(centre);
  // On failure the menus, the event filter and the timers are not set up, and the caller learns of
  // it from the false result.
  if (!infoBar_->Create()) return false;
  infoBar_->InitPanes();
  commands_->CreateMenus();
  BuildWebMenu();
  // A filter on the application sees the key presses of all its widgets before they do;
  // eventFilter limits itself to those in this window.
  qApp->installEventFilter(this);
  connect(area, &QMdiArea::subWindowActivated, views_.get(), &CFrameViews::OnSubWindowActivated);
  // The drawing-tool bar floats over the frame; its buttons go to the
  // active view.
  drawBar_ = new CDrawToolBar(this);
  connect(drawBar_, &CDrawToolBar::Command, this, [this](unsigned id) { OnCommand(id); });
  setMinimumSize(900, 400);
  tray_->GetMiniWindow().Create();
  alarms_->Create();
  showInfoTips_ = platform::GetPrivateProfileInt(kTipsSection, kTipsKey, 1, ConfigIniPath(programFolder_)) != 0;
  // This may put a message and a dialog in front of the user, so it waits until the bars and menus
  // are there and comes before the two timers below start.
  AskVipSite();
  // The first timer ticks every second for OnTimer1 and the link, the second every 30 seconds for
  // the trade session. If the first cannot be set, the second is not tried.
  return SetTimer(kTimer1, 1000) && SetTimer(kTradeKeepAliveTimer, 30000);
}

// The link starts last, so its replies meet local state and a watch list that are already loaded.
void CMainFrame::StartWork() {
  dispatcher_->LoadLocalState();
  alarms_->LoadAlarmList();
  link_->ConnectAtStart();
}

CBaseView* CMainFrame::OpenView(const ViewRequest& request) { return views_->OpenView(request); }

// Only the kind is chosen here; the second argument is ignored and keeps the caller's value.
int CMainFrame::ChooseAnalysisView(int& kind, int&, const StockEntry31& stock) {
  return views_->ChooseAnalysisView(kind, stock);
}

CBaseView* CMainFrame::OpenIndexIntraday(int indexKind) { return views_->OpenIndexIntraday(indexKind); }

void CMainFrame::OpenRanking(int tab, int item) { views_->OpenRanking(tab, item); }

void CMainFrame::OpenRankingForKey(std::uint8_t market, std::uint8_t classCode) {
  views_->OpenRankingForKey(market, classCode);
}

void CMainFrame::ShowQuoteBoard(int show) { views_->ShowQuoteBoard(show); }


void CMainFrame::ShowUserBlock(int n) { views_->ShowUserBlock(n); }

void CMainFrame::SelectHomeMarket(int key) {
  views_->SelectHomeMarket(key);
  // The category's classes are items of the market menu and the wizard.
  BuildMarketMenu();
  keyDlg_->FillRows(directory_);
}

// The cast is unchecked and relies on OpenView giving a view of the requested kind; a null result
// stays null.
CQuotationView* CMainFrame::OpenHomeView() {
  ViewRequest request;
  request.kind = CQuotationView::kKind;
  return static_cast<CQuotationView*>(OpenView(request));
}

// Expects a command id, not a category. The wizard's "74" arrives as 2252 + 74 = 2326, and
// NoticeCategory makes the category of it.
void CMainFrame::OpenInfoCategory(unsigned id) {
  ViewRequest request;
  request.kind = kInfoBrowseView;
  request.sub = NoticeCategory(id);
  // An open browser is reused: it turns to the chosen category.
  if (auto* browser = qobject_cast<CInfoBrowseView*>(OpenView(request))) browser->OpenCategory(request.sub);
}

void CMainFrame::OpenWebLink(unsigned id) {
  const std::vector<std::string>& links = commands_->GetWebLinks();
  const size_t n = id - kWebLinkFirst;
  // An id below the range would wrap round in the subtraction, so id itself is tested too. The
  // menu may hold fewer links than the range has ids, and an entry that is not a web address opens
  // nothing.
  if (id < kWebLinkFirst || n >= links.size() || !IsWebAddress(links[n])) return;
  hooks_.openDocument(links[n]);
}

// Stocks, rankings and quick trades have branches of their own; one-key, hot-key and letter-key
// results all end in OnWizardHotKey. Without an active view the result is dropped, even for a
// stock.
void CMainFrame::OnWizardResult(int kind, const std::string& text) {
  CBaseView* active = GetActiveView();
  if (!active) return;
  switch (kind) {
    case 0:
    case 5: OpenStockFromWizard(kind); return;
    case 4:
      // The message carries a bare pointer into text, so a receiver that needs the characters
      // after the call must copy them.
      platform::SendMessage(active->GetSafeHwnd(), WM_OPEN_STOCK_TEXT, 0, reinterpret_cast<platform::LPARAM>(text.c_str()));
      return;
    case 6: StartFastTrade(text); return;
    default: OnWizardHotKey(text); return;
  }
}

// The result message has no room for the stock, so it is fetched from the dialog, which holds the
// last choice.
void CMainFrame::OpenStockFromWizard(int kind) {
  StockEntry31 stock;
  if (keyDlg_->GetChosenStock(stock)) OpenStock(stock, kind);
}

void CMainFrame::OpenStock(const StockEntry31& stock, int kind) {
  // In the home view a stock that is in the shown list is only selected there. If it is not
  // listed, the code goes on and opens a view.
  if (kind == 0 && GetActiveView() == Home() && SelectStockInHomeList(stock)) return;
  ViewRequest request;
  // pages receives the stock's whole class in table order, with the stock as the current one,
  // while stocks holds just the chosen one. If the class has no table, nothing is added to pages.
  if (const StockTable* table = directory_.GetStockTable(stock.key.market, stock.key.classCode))
    for (const StockEntry31& entry : table->GetStocks()) request.pages.AddStock(entry);
  request.pages.SetCurrentStock(stock.key);
  request.stocks.SetStocks({stock});
  // Kind 5 always asks for the stock's intraday view; otherwise the views decide, and may refuse.
  if (kind == 5) {
    request.kind = kRealAnaViewStock;
  } else if (!ChooseAnalysisView(request.kind, request.sub, stock)) {
    return;
  }
  OpenView(request);
}

// The order sets the priority: "0" goes to the home view, then a shortcut record of the key, then
// a user block, and what remains goes to the active view. A server shortcut with the key "51"
// therefore hides the first user block.
void CMainFrame::OnWizardHotKey(const std::string& text) {
  CBaseView* active = GetActiveView();
  if (!active) return;
  if (text == "0") {
    if (Home()) Home()->Activate();
    return;
  }
  if (OpenWizardShortcut(text)) return;
  if (text.size() > 1 && text[0] == '5') {
    // Keys count blocks from 1 and ShowUserBlock from 0: "51" gives 1 - 1 = 0 and "512" gives 11.
    ShowUserBlock(std::atoi(text.c_str() + 1) - 1);
    return;
  }
  active->OnHotKey(text);
}

// True means that a record exists, not that something opened. If the home view lacks the class or
// the kind has no case, the key is still used up and is not tried as a block or a view's hot key.
bool CMainFrame::OpenWizardShortcut(const std::string& text) {
  const ShortcutEntry* record = keyDlg_->GetRows().FindShortcut(text);
  if (!record) return false;
  const uint8_t market = record->market;
  const uint8_t classCode = record->classCode;
  int tab = -1, item = -1;
  // Without a home view tabs stays null and found is false, which also keeps kinds 3 and 4 from
  // using Home().
  CTabObjEx* tabs = Home() ? Home()->GetTable().GetTabs() : nullptr;
  const bool found = tabs && tabs->FindMarketClass(market, classCode, tab, item);
  switch (record->kind) {
    case 2: OpenInfoCategory(static_cast<unsigned>(std::atoi(text.c_str()) + kWizardPageBase)); break;
    case 3:
      if (found) Home()->ShowClassRow(-1, tab, item, -1);
      break;
    case 4:
      if (found) Home()->ShowClassRow(1, tab, item, -1);
      break;
    case 5: OpenRankingForKey(market, classCode); break;
    default: break;
  }
  return true;
}

void CMainFrame::OnViewChar(const std::string& text) {
  // Control characters (Backspace, Tab, Enter, Esc), space and the
  // brackets keep their own meaning and never reach the wizard.
  if (text.empty()) return;
  const auto first = static_cast<unsigned char>(text.front());
  if (first <= ' ' || first == 0x7f || first == '[' || first == ']') return;
  keyDlg_->TypeText(QString::fromStdString(text));
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
  // Combinations with Ctrl or Alt are left out. Arrow and function keys have no text, and
  // OnViewChar ignores an empty one. The base class still gets the event in every case.
  if (!(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) OnViewChar(event->text().toStdString());
  QMainWindow::keyPressEvent(event);
}

std::vector<std::string> CMainFrame::GetWizardRankingRows() {
  std::vector<std::string> rows;
  if (Home())
    Home()->GetTable().AddRankingKeys(
        [&rows](const std::string& code, const std::string& text) { rows.push_back(code + "\t" + text); });
  return rows;
}

std::vector<std::string> CMainFrame::GetWizardFormulaRows() {
  std::vector<std::string> rows;
  if (!formulas_) return rows;
  // GetNextFormu moves the position on, so the loop has no step of its own; it ends at a zero
  // position or a null summary.
  for (FormuPosition at = formulas_->GetHeadPosition(1); at;) {
    const FormuSummary* summary = formulas_->GetNextFormu(at);
    if (!summary) break;
    rows.push_back(std::string(summary->name ? summary->name : "") + "\t" +
                   (summary->description ? summary->description : ""));
  }
  return rows;
}

void CMainFrame::GetViewAreaSize(int& width, int& height) { views_->GetAreaSize(width, height); }

CBaseView* CMainFrame::GetHomeView() { return views_->GetHomeView(); }

// Requests sent here bear the frame's own serial, which lets their replies be told from those a
// view asked for.
void CMainFrame::SendRequest(std::vector<uint8_t>& body, bool useCache) {
  dispatcher_->SendRequest(body.data(), body.size(), CReplyDispatcher::kFrameSerial, useCache);
}

bool CMainFrame::IsCachedReply() const { return dispatcher_->IsCachedReply(); }

CBaseView* CMainFrame::GetActiveView() { return views_->GetActiveView(); }

void CMainFrame::RemoveView(CBaseView* view) { views_->RemoveView(view); }

void CMainFrame::SetInfoCaption(const std::string& caption) { infoBar_->SetTitleText(caption); }

// With neither a board nor a home page configured, the quotation view comes to the front with
// board 0. A configured home page of another kind is opened with its stock, and the stock's whole
// class as pages.
void CMainFrame::OpenHomePage() {
  const CIniFile config(ConfigIniPath(programFolder_));
  const bool board = !config.ReadString("Type", kBoardSection, "").empty() &&
                     !config.ReadString("Block", kBoardSection, "").empty();
  int main = -1, sub = -1;
  StockEntry31 stock;
  const bool home = CConfigIni(programFolder_).GetHomePage(directory_, main, sub, stock);
  if (!board && !home) {
    if (Home()) Home()->Activate();
    ShowQuoteBoard(0);
    return;
  }
  // Ends here when only a board is configured, or when the home page is the quotation view itself.
  if (!home || main == kQuotationView) return;
  ViewRequest request;
  request.kind = main;
  request.sub = sub;
  request.stocks.SetStocks({stock});
  if (const StockTable* table = directory_.GetStockTable(stock.key.market, stock.key.classCode))
    for (const StockEntry31& entry : table->GetStocks()) request.pages.AddStock(entry);
  request.pages.SetCurrentStock(stock.key);
  if (CBaseView* view = OpenView(request)) view->ShowStock(&stock);
}

// False also when there is no home view, so OpenStock then goes on to open one for the stock.
bool CMainFrame::SelectStockInHomeList(const StockEntry31& stock) {
  return Home() && Home()->GetTable().SelectStock(stock.key);
}

void CMainFrame::ReloadHomeUserStocks() {
  if (Home()) Home()->GetTable().SelectMarket(kUserBlockKey);
}

bool CMainFrame::EditUserStocks(int kind) {
  monitor::CStockListDlg dialog(kind, directory_, programFolder_, this);
  hooks_.runDialog(dialog);
  // The answer comes from the dialog's own change mark and not from how it was closed, so changes
  // are reported even after a cancel.
  return dialog.m_changed != 0;
}

void CMainFrame::OnMarketsKnown() {
  BuildMarketMenu();
  BuildNoticeMenu();
  // A market built anew may hold a watched stock, or place it in another
  // class, than the market the watch list was read against.
  if (alarms_->LoadAlarmList()) SubscribeQuotes();
}

void CMainFrame::OnBlocksChanged() {
  if (Home()) Home()->GetTable().OnMarketInit();
}

void CMainFrame::ReloadShownList(uint8_t market) {
  if (Home()) Home()->GetTable().ReloadIfShown(market);
}

// One window serves all stocks while it is open. Its Closed signal clears the pointer, and the
// next call makes a new one.
void CMainFrame::ShowBlockPartOf(const StockEntry31& stock) {
  if (!blockPartOf_) {
    blockPartOf_ = new CBlockPartOf(programFolder_, directory_, this);
    connect(blockPartOf_, &CBlockPartOf::SelectTarget, this, &CMainFrame::OnBlockTarget);
    connect(blockPartOf_, &CBlockPartOf::Closed, this, [this] { blockPartOf_ = nullptr; });
  }
  blockPartOf_->ListBlocksOf(stock);
  blockPartOf_->show();
}

CBlockPartOf* CMainFrame::GetBlockPartOf() const { return blockPartOf_.data(); }

void CMainFrame::OnBlockTarget(int tab, int item, int subItem) {
  // The target is recorded even when no home view can show it. The sub-item is kept only here; the
  // selection uses the tab and the item.
  lastBlockTarget_ = {tab, item, subItem};
  if (!Home()) return;
  Home()->Activate();
  Home()->SelectClass(tab, item);
}

void CMainFrame::OnLinkBody(const uint8_t* body, size_t length) { dispatcher_->OnResponse(body, length, 0); }

void CMainFrame::OnLinkState(const std::string& text) {
  connectionText_ = text;
  // The progress pane carries the connection's state.
  infoBar_->SetProgressText(text);
  // The state is asked of the link itself, since the text is only for display.
  infoBar_->SetConnected(link_->IsConnected());
}

void CMainFrame::OnLinkOnline() {
  infoBar_->SetProgressRange(0, 100);
  infoBar_->SetProgressPos(0);
  // The stamp is written again at every connection, unless old files stay.
  if (!oldDataLeft_ && !WriteDataStamp(programFolder_, kDataBuild)) platform::Trace("the data stamp was not written");
}

void CMainFrame::OnLinkProgress(int32_t total, int32_t received) {
  infoBar_->SetProgressRange(0, total);
  infoBar_->SetProgressPos(received);
  // The upgrade dialog follows the progress only while the upgrade information is downloading;
  // other traffic moves just the status bar.
  if (upgradeDlg_ && fixedFiles_->GetInfomation().IsDownloading()) upgradeDlg_->ShowReceiveProgress(total, received);
}

// The argument is not used: the dialog refers to the object in fixedFiles_, which outlives the
// call. The dialog is made at the first offer and shown again at later ones.
bool CMainFrame::OfferUpgrade(const CInfomation&) {
  if (!upgradeDlg_) upgradeDlg_ = new CInfomationDlg(fixedFiles_->GetInfomation(), *dispatcher_, *link_, *this);
  // Centre minus half the dialog's size: for a 1000 by 600 frame at (100, 100) and a 400 by 200
  // dialog this is (599, 399) - (199, 99) = (400, 300).
  upgradeDlg_->move(geometry().center() - upgradeDlg_->rect().center());
  upgradeDlg_->show();
  return true;
}

void CMainFrame::ContinueUpgrade() {
  if (upgradeDlg_) upgradeDlg_->OnStartUpgrade();
}

void CMainFrame::OnLinkLost() {
  dispatcher_->OnLinkLost();
  if (m_pDataDownDlg) m_pDataDownDlg->OnDisconnected();
}

void CMainFrame::OnLiveReply(const uint8_t* reply, size_t length, bool stored) {
  if (m_pDataDownDlg) m_pDataDownDlg->OnReply(reply, length, stored);
}

void CMainFrame::SendDownloadPacket(std::vector<uint8_t>& packet) {
  dispatcher_->SendPacket(packet.data(), packet.size());
}

CDataDownDlg* CMainFrame::GetDataDownDialog() const { return m_pDataDownDlg.data(); }

void CMainFrame::ShowDataDown() {
  if (!m_pDataDownDlg) m_pDataDownDlg = new CDataDownDlg(dispatcher_->GetStoreContext(), *this, this);
  m_pDataDownDlg->show();
  // Raising brings a window that was already open, perhaps behind others, to the front when the
  // command is given again.
  m_pDataDownDlg->raise();
}

void CMainFrame::OnViewTimers(uint32_t id) { views_->OnViewTimers(id); }

void CMainFrame::DeliverToActiveView(const uint8_t* reply, size_t length) {
  if (CBaseView* view = GetActiveView()) view->OnReply(reply, length);
}

void CMainFrame::CollectActiveViewStocks(StockTable& out) { views_->CollectActiveViewStocks(out); }

void CMainFrame::RefreshViews() {
  if (link_->IsConnected()) views_->RefreshViews();
}

void CMainFrame::OnNamesChanged() { views_->OnNamesChanged(); }

void CMainFrame::StartFinanceTimer(int market) {
  // The market travels in the timer id, as the base plus its number. OnTimer accepts ten such ids,
  // so the market must lie between 0 and 9.
  SetTimer(static_cast<uint32_t>(CReplyDispatcher::kFinanceTimerBase + market), kFinanceDelayMs);
}

// The link runs timers on this window too, so ids not claimed here are passed to it, and the
// one-second tick reaches it after OnTimer1.
void CMainFrame::OnTimer(uint32_t id) {
  if (closing_) return;
  if (id == kTimer1) {
    OnTimer1();
    link_->OnTimerTail(id);
    return;
  }
  if (id >= CReplyDispatcher::kFinanceTimerBase && id < CReplyDispatcher::kFinanceTimerBase + 10) {
    // The finance timer fires once: it is stopped before the request, and the market is the id
    // less the base.
    KillTimer(id);
    dispatcher_->AskFinance(static_cast<int>(id) - CReplyDispatcher::kFinanceTimerBase);
    return;
  }
  if (id == kTradeKeepAliveTimer) {
    // The timer runs from the start, so most of its ticks may come before any trade login, when
    // there is no session to keep alive.
    if (tradeLogin_.currentSession) tradeLogin_.currentSession->SendKeepAlive();
    return;
  }
  link_->OnTimerTail(id);
}

// Asks for the files of kTimedFiles one at a time, with a pause of kFixedFileTicks ticks between
// them, and stops after the last. Ticks without a connection do not count.
void CMainFrame::OnTimer1() {
  if (!link_->IsConnected()) return;
  // The counter is compared with "at least": a tick that passed 10 while
  // an upgrade was downloading still asks the next file later.
  if (++timerTicks_ < kFixedFileTicks || timedFilesAsked_ >= std::size(kTimedFiles) ||
      fixedFiles_->GetInfomation().IsDownloading()) {
    return;
  }
  // The index advances when the file is asked for, not when it arrives, so a lost reply does not
  // hold up the files after it.
  dispatcher_->AskFixedFile(kTimedFiles[timedFilesAsked_++]);
  timerTicks_ = 0;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Key presses in other windows, such as dialogs, fail the window test and pass through
  // untouched.
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != this) {
    return QMainWindow::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
  // Returning true swallows the key, so Ctrl+Tab does not reach the widget; other keys go on as
  // usual. Backtab is tested as well because Qt reports Shift+Tab under that name.
  return tab && (key->modifiers() & Qt::ControlModifier);
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || closing_) return;
  StockTable stocks;
  dispatcher_->CollectSubscriptionStocks(stocks);
  // Coming back to the window asks the server again only if the stocks needed now differ from
  // those subscribed. The closing_ test above also keeps this from running once the destructor has
  // released the dispatcher.
  if (!stocks.HasSameStocks(dispatcher_->GetSubscribedStocks())) dispatcher_->SubscribeQuotes();
  update();
}

// The flags are set and the reconnect timer is stopped before the session is closed, so that the
// frame's own disconnect is not answered by a new connection. The base class gets the event last.
void CMainFrame::closeEvent(QCloseEvent* event) {
  closing_ = true;
  link_->SetClosing();
  KillTimer(kTimer1);
  link_->KillTimer(CQuoteLink::kReconnectTimer);
  // Restored defaults leave config.ini deleted for the next start. A switch
  // the disk does not take is lost with the program: the user is told.
  if (!restoringDefaults_ && !platform::WritePrivateProfileString(kTipsSection, kTipsKey, showInfoTips_ ? "1" : "0",
                                                                  ConfigIniPath(programFolder_))) {
    platform::MessageBox("信息地雷显示设置无法保存到config.ini。", "提示");
  }
  if (link_->IsConnected()) link_->CloseSession();
  tray_->HideIcon();
  QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Menus and commands

void CMainFrame::BuildMarketMenu() { commands_->BuildMarketMenu(directory_); }

void CMainFrame::BuildNoticeMenu() { commands_->BuildNoticeMenu(directory_, LoadInfoCategoryFile(programFolder_)); }

void CMainFrame::BuildWebMenu() { commands_->BuildWebMenu(ServerFilePath(programFolder_, "NETMENU.INI")); }

// Each row gives an id, its action and, where needed, a test that says whether the command is
// offered. The actions capture the frame and look up its parts when they run, so the table can be
// built before Create has made the menus.
std::vector<CommandRow> CMainFrame::CommandTable() {
  return {
      // Connecting and disconnecting are offered only when they apply.
      {ID_CONNECT, [this] { link_->OnConnect(); },
       [this] { return !link_->HasCurrentSession() || !link_->IsConnected(); }},
      {ID_DISCONNECT, [this] { link_->CloseSession(); }, [this] { return link_->IsConnected(); }},
      {ID_STATUS_BAR_OPTIONS, [this] { infoBar_->OnStatusBarOptions(); }},
      {ID_MONITOR_BAR_OPTIONS,
       [this] {
         if (!indexBar_->OnMonitorBarOptions()) return;
         // The new lists are loaded before subscribing, so the request can cover stocks the user
         // has just added. If the options dialog reports false, both are left alone.
         statusBars_->LoadBarLists(directory_);
         SubscribeQuotes();
       }},
      {ID_COMM_OPTIONS, [this] { OnCommOptions(); }},
      {ID_FULL_SCREEN, [this] { ToggleFullScreen(); }},
      {ID_ESCAPE_VIEW,
       [this] {
         // Queued, so the view handles Esc only after this command has returned; it may close
         // itself then. Qt drops the call if the view is deleted first.
         if (CBaseView* view = GetActiveView())
           QMetaObject::invokeMethod(view, [view] { view->HandleKeyDown(VK_ESCAPE, 0); }, Qt::QueuedConnection);
       }},
      {ID_TRADE, [this] { OnTrade(); }},
      {ID_STYLE, [this] { OnStyle(); }},
      {ID_URGENT_NOTICE, [this] { OpenInfoCategory(ID_URGENT_NOTICE); }},
      {ID_HELP, [this] { OpenHelp(); }},
      {ID_FEEDBACK, [this] { OpenFeedbackMail(); }},
      {ID_INTRODUCTION,
       [this] {
         const std::string path = platform::ResolvePath(programFolder_ + "/Tollbrook.TXT");
         // Opened only to learn whether the file exists and can be read; if not, the command does
         // nothing.
         if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
           std::fclose(file);
           hooks_.openDocument(path);
         }
       }},
      {ID_DATA_DOWNLOAD, [this] { ShowDataDown(); }},
      {ID_FORMULA_MANAGER,
       [this] {
         if (!formulas_) return;
         Formuate::CFormuLDlg dialog(*formulas_, this);
         hooks_.runDialog(dialog);
         // Formulas added, renamed or deleted there are rows of the wizard.
         keyDlg_->FillRows(directory_);
       }},
      {ID_CONDITION_SELECT, [this] { selectionTools_.ShowConditionSelection(formulas_); }},
      {ID_BASIC_SELECT, [this] { selectionTools_.ShowFinanceSelection(); }},
      {ID_TRADE_SYSTEM_OPTIMIZE, [this] { selectionTools_.ShowParamOptimize(formulas_); }},
      {ID_FORUM, [this] { OpenConfiguredPage("ForumPage"); }},
      {ID_HOME_PAGE, [this] { OpenHomePage(); }},
      {ID_ALARM_SETTINGS, [this] { alarms_->OpenSettings(hooks_); }},
      {ID_DOWNLOAD_SETUP,
       [this] {
         if (platform::MessageBox("是否关闭行情软件，并下载最新版本？", "提示", platform::MB_OKCANCEL) != platform::IDOK) return;
         OpenConfiguredPage("SetupAddress");
         // The close is queued so that the command handler returns before the window starts to
         // shut down.
         QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
       }},
      {ID_MINI_SHOW_CODE, [this] { tray_->ToggleSetting("SHOWCODE"); }},
      {ID_MINI_SHOW_SH_INDEX, [this] { tray_->ToggleSetting("SHOWSHINDEX"); }},
      {ID_MINI_SHOW_SZ_INDEX, [this] { tray_->ToggleSetting("SHOWSZINDEX"); }},
      {ID_MINI_AUTO_HIDE, [this] { tray_->ToggleSetting("AUTOHIDE"); }},
      {ID_RESTORE_DEFAULTS, [this] { RestoreDefaults(); }},
      {ID_APP_ABOUT, [this] { OnAppAbout(); }},
      {ID_APP_EXIT, [this] { QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection); }},
  };
}

// The handlers differ in what they expect: links and notices take the whole id and convert it
// themselves, while market classes and quote sites get the offset from the first id, counted from
// 0.
std::vector<CommandRange> CMainFrame::CommandRanges() {
  return {
      {kWebLinkFirst, kWebLinkLast, [this](unsigned id) { OpenWebLink(id); }},
      {kNoticeFirst, kNoticeLast, [this](unsigned id) { OpenInfoCategory(id); }},
      {kMarketClassFirst, kMarketClassLast,
       [this](unsigned id) { views_->SelectMarketClass(static_cast<int>(id - kMarketClassFirst)); }},
      {kQuoteSiteFirst, kQuoteSiteLast,
       [this](unsigned id) { link_->OnSelectSite(static_cast<int>(id - kQuoteSiteFirst)); }},
  };
}

bool CMainFrame::OnCommand(unsigned id) { return commands_->OnCommand(id); }

void CMainFrame::OnCommOptions() {
  CCommOptionDlg dialog(link_->IsVip(), hooks_.runDialog, [this](int site) { link_->AddSiteSession(site); }, this);
  // A site picked inside the dialog is added through the callback at once, whereas the reconnect
  // options take effect only when the dialog is accepted.
  if (hooks_.runDialog(dialog) == QDialog::Accepted) link_->ApplyReconnectOptions();
}

void CMainFrame::AskVipSite() {
  CHqSrvRegKey sites;
  // The question is for VIP users whose site list can be opened and has nothing selected, which is
  // stored as -1.
  if (!link_->IsVip() || sites.Open(true) != platform::kRegSuccess || sites.GetCurrentSel() != -1) return;
  platform::MessageBox("您已经升级为VIP用户，请在VIP站点列表中选择一个站点", "提示");
  OnCommOptions();
}

void CMainFrame::OnAppAbout() {
  platform::RegKey settings;
  std::string feedback;
  if (settings.Open(platform::RegRoot::CurrentUser, platform::kHollisKey) == platform::kRegSuccess)
    settings.QueryStringValue("FeedbackMail", feedback);
  CAboutDlg dialog(kProgramVersion, programFolder_ + "/" + platform::kUpdateListFileName, feedback, this);
  hooks_.runDialog(dialog);
}

std::string CMainFrame::ConfiguredAddress(const char* key) const {
  // The feedback mail, the forum page and the setup download are values
  // the installation writes under the program's registry key.
  platform::RegKey settings;
  std::string address;
  if (settings.Open(platform::RegRoot::CurrentUser, platform::kHollisKey) == platform::kRegSuccess)
    settings.QueryStringValue(key, address);
  return address;
}

void CMainFrame::OpenConfiguredPage(const char* key) {
  const std::string address = ConfiguredAddress(key);
  // The value comes from the registry, so it is checked before it is opened; a missing one is an
  // empty string and opens nothing.
  if (IsWebAddress(address)) hooks_.openDocument(address);
}

void CMainFrame::OpenHelp() {
  const std::string path = platform::ResolvePath(programFolder_ + "/" + kHelpFile);
  // Tested before opening, so that a missing file and a missing help viewer give the user
  // different messages.
  if (!std::filesystem::is_regular_file(path)) {
    platform::MessageBox(std::string("找不到帮助文件") + kHelpFile + "，请重新安装软件。", "系统帮助");
    return;
  }
  if (!hooks_.openDocument(path)) platform::MessageBox("没有可以打开帮助文件的程序。", "系统帮助");
}

void CMainFrame::OpenFeedbackMail() {
  const std::string address = ConfiguredAddress("FeedbackMail");
  // A mail address: nothing but the address itself, then the subject.
  if (address.empty() || address.find_first_of("?&/:\\ ") != std::string::npos) {
    platform::MessageBox("没有设置反馈邮件地址，请与证券公司联系。", "建议反馈");
    return;
  }
  // The Chinese subject has to be plain ASCII in a mail link: each UTF-8 byte becomes a percent
  // sign and two digits, so 意 turns into %E6%84%8F.
  const std::string mail =
      kMailScheme + address + "?subject=" + QUrl::toPercentEncoding("意见反馈及错误报告").toStdString();
  if (!hooks_.openDocument(mail))
    platform::MessageBox("没有找到邮件程序，请将建议和错误报告发送到:\n" + address, "建议反馈");
}

void CMainFrame::ToggleFullScreen() {
  fullScreen_.Toggle(*this);
  // Read back from fullScreen_ instead of being flipped here, so the two cannot drift apart.
  m_bFullScreen = fullScreen_.IsActive() ? 1 : 0;
}

void CMainFrame::ShowMiniWindow(const StockList& pages, const StockEntry31& stock) {
  tray_->ShowMiniWindow(pages, stock);
}

void CMainFrame::OnTrade() { tradeBridge_->OnTrade(); }

void CMainFrame::OpenTradeLogin() {
  // The dialog works on the same record whose currentSession the keep-alive timer reads.
  tradegw::CJYLogin dialog(tradeLogin_, this);
  hooks_.runDialog(dialog);
}

void CMainFrame::SetTradeStateText(const std::string& text) { infoBar_->SetTradeState(text); }

void CMainFrame::ShowStock(int market, const std::string& code) {
  StockEntry31 stock;
  // An unknown code is ignored. What goes to the wizard is the code and name of the entry found,
  // with the name in UTF-8 as the wizard's captions are.
  if (!directory_.FindStockByCode(stock, code, market)) return;
  // As if the stock had been typed into the keyboard wizard.
  keyDlg_->SelectTypedEntry(std::string(FixedFieldText(stock.key.code, sizeof stock.key.code)),
                            platform::AnsiToUtf8(FixedFieldText(stock.name, sizeof stock.name)), market, -1);
}

void CMainFrame::OnQuickTrade(const std::string& text) {
  if (CBaseView* active = GetActiveView()) active->OnQuickTrade(text);
}

void CMainFrame::OpenQuickTrade(const QuickTradeOrder& order) {
  std::unique_ptr<tradegw::CFastOrderDialog> dialog;
  if (order.buy) {
    dialog = std::make_unique<tradegw::CFastBuyDialog>(*tradeBridge_, this);
  } else {
    dialog = std::make_unique<tradegw::CFastSellDialog>(*tradeBridge_, this);
  }
  // The form is filled before exec, so the dialog opens with the order's values in place. exec
  // returns when the dialog closes, and the dialog is then destroyed with its pointer.
  tradegw::CFastOrderForm& form = dialog->Form();
  form.SetStock({order.stock.key.market, order.stock.key.classCode, order.code, order.name});
  form.codeText = order.code;
  form.nameText = order.name;
  form.priceText = order.price;
  form.priceDecimals = order.decimals;
  dialog->exec();
}

void CMainFrame::RestoreDefaults() {
  if (platform::MessageBox(kRestoreQuestion, "警告", platform::MB_OKCANCEL) != platform::IDOK) return;
  // Set before the files go, because closeEvent would otherwise write the tips switch and so
  // create config.ini again.
  restoringDefaults_ = true;
  // The other defaults are still restored; the user learns the formulas
  // were not.
  if (!Formuate::ExtractDefaultFormuFile(false)) platform::MessageBox(Formuate::CFormuLDlg::kRestoreFailed, "提示");
  const std::string folder = programFolder_ + "/" + platform::kConfigFolderName + "/";
  // A file the disk keeps is passed over, as the user is only asked to
  // restart; its removal is traced.
  for (const char* name : kDefaultedFiles) static_cast<void>(platform::RemoveFile(folder + name));
  platform::MessageBox("请重新运行程序", "提示");
}

// ---------------------------------------------------------------------------
// Fixed files and the status bars

void CMainFrame::LoadScrollNews() { infoBar_->LoadScrollNews(); }

void CMainFrame::ReloadProfitRecords() {
  for (int n = 0; n < directory_.GetMarketCount(); ++n) directory_.GetMarketAt(n)->LoadProfitRecords(programFolder_);
  // The open view only needs to be painted again, after the records of all markets have been read.
  if (CBaseView* view = GetActiveView()) view->update();
}

void CMainFrame::ShowNotices(const std::string& caption, int kind, const StockKey& key,
                             const std::vector<InfoIndexEntry>& entries) {
  // One pop-up, made when the first notices arrive; its texts are asked
  // with serial 0, which marks their replies as the frame's.
  if (!noticeDlg_) {
    noticeDlg_ = new CMineDlg(*this, this);
    noticeDlg_->SetRequestSerial(0);
    // It pops up beside the user's work without taking the keyboard.
    noticeDlg_->setAttribute(Qt::WA_ShowWithoutActivating);
    noticeDlg_->move(geometry().center() - noticeDlg_->rect().center());
  }
  noticeDlg_->setWindowTitle(QString::fromStdString(caption));
  noticeDlg_->show();
  // The stock and kind are set before the entries that belong to them, and this is done for each
  // new batch, as the one window is reused.
  noticeDlg_->SetStockAndKind(static_cast<uint8_t>(kind), key);
  noticeDlg_->SetIndexEntries(entries.data(), static_cast<int>(entries.size()));
}

void CMainFrame::ShowNoticeText(const uint8_t* reply, size_t length) {
  // Until the first notices have made the window there is nowhere to show a text, and the reply is
  // dropped.
  if (noticeDlg_) noticeDlg_->ShowInfoText(reply, length);
}

// The argument is the present state, not the wanted one: true closes the session, false connects.
void CMainFrame::OnToggleConnect(bool connected) {
  if (connected) {
    link_->CloseSession();
    return;
  }
  link_->OnConnect();
}

void CMainFrame::OnBarOptionsSaved() {
  if (!GetActiveView()) return;
  GetActiveView()->SetSchemeChanged(true, true);
  ReloadStatusBars();
  // Changed options can alter the height the bars need, so the layout has to drop the sizes it has
  // stored.
  centralWidget()->layout()->invalidate();
}

void CMainFrame::ReloadStatusBars() {
  if (infoBar_) infoBar_->RequestReload();
  if (indexBar_) indexBar_->RequestReload();
}

void CMainFrame::OnStyle() {
  // One chooser, made on the first command and shown again while open.
  if (!m_pStyleDlg) m_pStyleDlg = new CStyleDlg(scheme_, Home(), this);
  m_pStyleDlg->show();
  m_pStyleDlg->raise();
}

}  // namespace shell
