#include "quillon/shell/MainFrame.h"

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

#include "platform/CodePage.h"
#include "platform/FolderNames.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/RegistryKeys.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/HqSrvRegKey.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/market/settings/ui/BlockPartOf.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/monitor/StockListDlg.h"
#include "quillon/quotes/QuotationView.h"
#include "quillon/quotes/QuoteBoardView.h"
#include "quillon/shell/CommOptionDlg.h"
#include "quillon/shell/DataDownDlg.h"
#include "quillon/shell/DataStamp.h"
#include "quillon/shell/DialogPrompt.h"
#include "quillon/shell/IndexStatusBar.h"
#include "quillon/shell/InfoStatusBar.h"
#include "quillon/shell/InfomationDlg.h"
#include "quillon/shell/StatusBars.h"
#include "quillon/shell/ProgramVersion.h"
#include "quillon/shell/ViewKinds.h"
#include "quillon/tradegw/FastOrderDialog.h"
#include "quillon/tradegw/JYLogin.h"
#include "quillon/uikit/AboutDlg.h"

namespace shell {

namespace {

constexpr char kTipsSection[] = "INFOTIPS";
constexpr char kTipsKey[] = "SHOWINFOTIPS";

std::string ConfigIniPath(const std::string& programFolder) {
  return programFolder + "/" + platform::kConfigFolderName + "/config.ini";
}

// A server shortcut to a page opens the notice category of its number:
// "74" to "77" are categories 3 to 6.
constexpr int kWizardPageBase = 2252;
// The user-block pseudo-market.
constexpr int kUserBlockMarket = 131;
constexpr char kBoardSection[] = "BoardSet";
constexpr char kUserBlockType[] = "自选板块";
constexpr char kRestoreQuestion[] = "确定要将系统恢复到默认的设置吗?\r\n这个操作只保留自选股,所有其他设置均会丢失!";
// The tips and urgent-notice pop-up.
constexpr unsigned kNoticeDialog = 167;
constexpr const char* kDefaultedFiles[] = {"config.ini", "tech.ini", "Table.ini", "alarm.ini"};

// The accelerators of the frame: key, command.
struct Accelerator {
  const char* keys;
  unsigned id;
};
constexpr Accelerator kAccelerators[] = {
    {"Ctrl+Alt+B", 32935}, {"Ctrl+Alt+C", 32803}, {"Ctrl+Alt+D", 32804}, {"Ctrl+Alt+F", 32934},
    {"Ctrl+Alt+G", 32914}, {"Ctrl+Alt+P", 32938}, {"Ctrl+Alt+R", 32936}, {"Ctrl+T", 32915},
    {"Ctrl+V", 32817},     {"Alt+Backspace", 57643}, {"Shift+Del", 57635}, {"Alt+F4", 57665},
    {"Ctrl+F6", 57680},    {"Shift+F6", 57681}, {"F7", 32915}, {"Ctrl+Ins", 57634},
    {"Shift+Ins", 57637},  {"Ctrl+X", 32877}, {"Ctrl+Alt+X", 57665},
};

// The position of a market in the directory's order; -1 when absent.
int MarketPosition(const MarketDirectory& directory, int marketId) {
  for (int n = 0; n < directory.GetMarketCount(); ++n)
    if (directory.GetMarketAt(n) && directory.GetMarketAt(n)->GetMarketId() == marketId) return n;
  return -1;
}

// The frame's title: the product, and for VIP customers the name their
// site list gives (VIPNAME).
QString FrameTitle(bool vip) {
  std::string title = kProductTitle;
  platform::RegKey key;
  if (vip && key.Open(platform::RegRoot::CurrentUser, kVipSvrKeyPath) == platform::kRegSuccess) {
    title += RegKeyGetString(key, "VIPNAME");
  }
  return QString::fromStdString(title);
}

}  // namespace

CMainFrame::CMainFrame(std::string programFolder, QuoteLinkSettings linkSettings, std::string tradingClient,
                       QWidget* parent)
    : QMainWindow(parent),
      programFolder_(std::move(programFolder)),
      tradeBridge_(std::make_unique<tradegw::CTradeBridge>(*this, std::move(tradingClient))) {
  setWindowTitle(FrameTitle(linkSettings.vip));
  chrome_.Attach(*this, programFolder_, linkSettings.vip);
  connect(&chrome_, &UI::CQmvUI::QuotesTabClicked, this, &CMainFrame::OpenHomePage);
  // No messaging client object exists here, so the messaging tab always
  // asks for the login.
  connect(&chrome_, &UI::CQmvUI::MessagingTabClicked, this, &CMainFrame::OpenTradeLogin);
  tradeLogin_.programFolder = programFolder_;
  tradeLogin_.frameWindow = GetHandle();
  link_ = std::make_unique<CQuoteLink>(*this, std::move(linkSettings));
  fixedFiles_ = std::make_unique<CFixedFiles>(programFolder_, *this, *this);
  CreateBars();
  miniWindow_ = std::make_unique<CMiniWindow>(*this, directory_, programFolder_);
  keyDlg_ = new CKeyDlg(*this, directory_, programFolder_, this);
  prompt_ = new CDialogPrompt(*this, [this](const std::string& address) { return hooks_.openDocument(address); });
  alarms_ = std::make_unique<CFrameAlarms>(*this, programFolder_, directory_, [this] { SubscribeQuotes(); });
  dispatcher_ = std::make_unique<CReplyDispatcher>(programFolder_, directory_, *link_, *this,
                                                   DispatcherParts{fixedFiles_.get(), keyDlg_, statusBars_.get(),
                                                                   miniWindow_.get(), alarms_.get(), prompt_});
  BuildCommandTable();
  CreateTrayIcon();
}

void CMainFrame::CreateBars() {
  infoBar_ = new CInfoStatusBar(*this, programFolder_, this);
  indexBar_ = new CIndexStatusBar(*this, programFolder_, directory_, this);
  statusBars_ = std::make_unique<CStatusBars>(programFolder_, *indexBar_);
}

CMainFrame::~CMainFrame() {
  closing_ = true;
  link_->SetClosing();
  CloseViews();
  tradeBridge_.reset();
  if (blockPartOf_) delete blockPartOf_.data();
  delete upgradeDlg_;
  upgradeDlg_ = nullptr;
  dispatcher_.reset();
  delete keyDlg_;
  keyDlg_ = nullptr;
  link_.reset();
  miniWindow_.reset();
  // The child windows go after this body, in the widget's own destructor:
  // none of their last signals may reach the frame's handlers by then.
  for (QObject* child : children()) QObject::disconnect(child, nullptr, this, nullptr);
}

bool CMainFrame::Create() {
  // Data files laid out by an older build go before anything reads them.
  if (const int stamp = ReadDataStamp(programFolder_, kDataBuild)) WipeOldData(programFolder_, stamp);
  // The views above the monitor bar, the information bar at the foot.
  auto* centre = new QWidget(this);
  auto* column = new QVBoxLayout(centre);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  mdiArea_ = new QMdiArea(centre);
  mdiArea_->setViewMode(QMdiArea::SubWindowView);
  column->addWidget(mdiArea_, 1);
  column->addWidget(indexBar_);
  column->addWidget(infoBar_);
  setCentralWidget(centre);
  if (!infoBar_->Create()) return false;
  infoBar_->InitPanes();
  CreateMenus();
  qApp->installEventFilter(this);
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    if (auto* view = window ? qobject_cast<CBaseView*>(window->widget()) : nullptr) view->OnMdiActivate(true);
  });
  setMinimumSize(900, 400);
  miniWindow_->Create();
  alarms_->Create();
  showInfoTips_ = platform::GetPrivateProfileInt(kTipsSection, kTipsKey, 1, ConfigIniPath(programFolder_)) != 0;
  AskVipSite();
  return SetTimer(kTimer1, 1000) && SetTimer(kTradeKeepAliveTimer, 30000);
}

void CMainFrame::StartWork() {
  dispatcher_->LoadLocalState();
  alarms_->LoadAlarmList();
  link_->ConnectAtStart();
}

CQuotationView* CMainFrame::OpenHomeView() {
  ViewRequest request;
  request.kind = CQuotationView::kKind;
  return static_cast<CQuotationView*>(OpenView(request));
}

CBaseView* CMainFrame::OpenView(const ViewRequest& request) {
  // One view of each kind: an open one is reused.
  for (CBaseView* view : views_)
    if (view->GetPageMain() == request.kind) return ReuseView(*view, request);
  if (AnalysisModeOf(request.kind) >= 0) m_nAnalysisMode = AnalysisModeOf(request.kind);
  CBaseView* view = CreateView(request.kind, *this, formulas_);
  if (!view) return nullptr;
  if (auto* quotes = qobject_cast<CQuotationView*>(view)) {
    quotes->SetListDirectory(&directory_);
    quotes->SetBlockSource([this]() -> const std::vector<uint8_t>& { return dispatcher_->GetBlockReply(); });
  }
  QMdiSubWindow* window = mdiArea_->addSubWindow(view);
  window->setWindowFlags(Qt::FramelessWindowHint);
  AddView(view);
  const int pageIndex[2] = {request.kind, request.sub};
  view->SetPageIndex(pageIndex);
  view->OnInitialUpdate(&request.stocks, &request.pages);
  if (auto* quotes = qobject_cast<CQuotationView*>(view)) {
    homeView_ = quotes;
    connect(quotes, &CQuotationView::QuotesShown, this, &CMainFrame::QuotesShown);
    quotes->ReloadStocks();
  }
  mdiArea_->setActiveSubWindow(window);
  view->Refresh();
  window->showMaximized();
  return view;
}

CBaseView* CMainFrame::ReuseView(CBaseView& view, const ViewRequest& request) {
  // The reused view keeps the sub-kind it was opened with.
  const int pageIndex[2] = {request.kind, view.GetPageSub()};
  view.SetPageIndex(pageIndex);
  view.Activate();
  view.SetStocks(&request.stocks, &request.pages);
  view.Refresh();
  view.setWindowTitle(QString::fromStdString(view.GetTitle()));
  view.update();
  if (AnalysisModeOf(request.kind) >= 0) m_nAnalysisMode = AnalysisModeOf(request.kind);
  return &view;
}

void CMainFrame::AddView(CBaseView* view) {
  if (view) views_.push_back(view);
}

int CMainFrame::ChooseAnalysisView(int& kind, int&, const StockEntry31& stock) {
  if (!directory_.GetMarket(stock.key.market)) return 0;
  kind = ChooseAnalysisKind(kind, m_nAnalysisMode, stock.key.market == kFuturesMarket, directory_.IsIndexStock(stock));
  return 1;
}

CBaseView* CMainFrame::OpenIndexIntraday(int indexKind) {
  ViewRequest request;
  StockEntry31 index;
  if (!directory_.GetIndexStock(indexKind, index)) return nullptr;
  request.kind = kRealAnaViewIndex;
  request.stocks.SetStocks({index});
  request.pages.AddStock(index);
  request.pages.SetCurrentStock(index.key);
  return OpenView(request);
}

void CMainFrame::OpenRanking(int tab, int item) {
  ViewRequest request;
  request.kind = kIntSortView;
  if (CBaseView* view = OpenView(request)) view->SelectClass(tab, item);
}

void CMainFrame::OpenRankingForKey(std::uint8_t market, std::uint8_t classCode) {
  int marketPosition = -1, tablePosition = -1;
  ViewRequest request;
  request.kind = kIntSortView;
  CBaseView* view = OpenView(request);
  if (view && directory_.FindClassPosition(market, classCode, marketPosition, tablePosition))
    view->SelectClass(marketPosition, tablePosition);
}

void CMainFrame::ShowQuoteBoard(int show) {
  // F6 in a view of one stock shows that stock's quote board: the view's
  // current stock, else the first of its stocks.
  StockEntry31 stock{};
  CBaseView* active = GetActiveView();
  if (show && active && active != homeView_) {
    active->GetCurStock(&stock);
    if (!IsStockSet(&stock) && active->GetStockTable().GetCount() > 0) stock = active->GetStockTable().GetStocks().front();
  }
  if (IsStockSet(&stock)) {
    ShowBoardOf(stock);
    return;
  }
  if (!homeView_) return;
  homeView_->Activate();
  const int position = MarketPosition(directory_, kUserBlockMarket);
  if (position < 0) return;
  const CIniFile config(ConfigIniPath(programFolder_));
  int block = 0;
  if (config.ReadString("Type", kBoardSection, "") == kUserBlockType) {
    const MarketTable* blocks = directory_.GetMarket(kUserBlockMarket);
    const StockTable* table = blocks ? blocks->FindStockTableByName(config.ReadString("Block", kBoardSection, "")) : nullptr;
    for (int t = 0; table && blocks && t < blocks->GetClassCount(); ++t)
      if (blocks->GetStockTableAt(t) == table) block = t;
  }
  if (!homeView_->SelectClass(position, block)) homeView_->SelectClass(0, 0);
}

void CMainFrame::ShowBoardOf(const StockEntry31& stock) {
  if (!boardView_) {
    boardView_ = new CQuoteBoardView(*this, this);
    QMdiSubWindow* window = mdiArea_->addSubWindow(boardView_);
    window->setWindowFlags(Qt::FramelessWindowHint);
    AddView(boardView_);
    // The board view is not one of the kinds the factory reuses.
    const int pageIndex[2] = {-1, -1};
    boardView_->SetPageIndex(pageIndex);
    window->showMaximized();
  }
  boardView_->Activate();
  boardView_->ShowBoardFor(stock);
}

CQuoteBoardView* CMainFrame::GetQuoteBoardView() const { return boardView_; }

void CMainFrame::ShowUserBlock(int n) {
  if (!homeView_ || n < 0) return;
  homeView_->Activate();
  const int position = MarketPosition(directory_, kUserBlockMarket);
  if (position >= 0) homeView_->SelectClass(position, n);
}

void CMainFrame::SelectHomeMarket(int key) {
  const int position = MarketPosition(directory_, key);
  if (homeView_ && position >= 0) homeView_->SelectClass(position, 0);
}

void CMainFrame::OpenInfoCategory(unsigned id) {
  ViewRequest request;
  request.kind = kInfoBrowseView;
  request.sub = NoticeCategory(id);
  OpenView(request);
}

void CMainFrame::OpenWebLink(unsigned id) {
  const size_t n = id - kWebLinkFirst;
  if (id < kWebLinkFirst || n >= m_WebLinks.size() || !IsWebAddress(m_WebLinks[n])) return;
  hooks_.openDocument(m_WebLinks[n]);
}

void CMainFrame::OnWizardResult(int kind, const std::string& text) {
  CBaseView* active = GetActiveView();
  if (!active) return;
  switch (kind) {
    case 0:
    case 5: OpenStockFromWizard(kind); return;
    case 4:
      platform::SendMessage(active->GetSafeHwnd(), WM_OPEN_STOCK_TEXT, 0, reinterpret_cast<platform::LPARAM>(text.c_str()));
      return;
    case 6: StartFastTrade(text); return;
    default: OnWizardHotKey(text); return;
  }
}

void CMainFrame::OpenStockFromWizard(int kind) {
  StockEntry31 stock;
  if (keyDlg_->GetChosenStock(stock)) OpenStock(stock, kind);
}

void CMainFrame::OpenStock(const StockEntry31& stock, int kind) {
  if (kind == 0 && GetActiveView() == homeView_ && SelectStockInHomeList(stock)) return;
  ViewRequest request;
  if (const StockTable* table = directory_.GetStockTable(stock.key.market, stock.key.classCode))
    for (const StockEntry31& entry : table->GetStocks()) request.pages.AddStock(entry);
  request.pages.SetCurrentStock(stock.key);
  request.stocks.SetStocks({stock});
  if (kind == 5) {
    request.kind = kRealAnaViewStock;
  } else if (!ChooseAnalysisView(request.kind, request.sub, stock)) {
    return;
  }
  OpenView(request);
}

void CMainFrame::OnWizardHotKey(const std::string& text) {
  CBaseView* active = GetActiveView();
  if (!active) return;
  if (text == "0") {
    if (homeView_) homeView_->Activate();
    return;
  }
  if (OpenWizardShortcut(text)) return;
  if (text.size() > 1 && text[0] == '5') {
    ShowUserBlock(std::atoi(text.c_str() + 1) - 1);
    return;
  }
  active->OnHotKey(text);
}

bool CMainFrame::OpenWizardShortcut(const std::string& text) {
  const ShortcutEntry* record = keyDlg_->GetRows().FindShortcut(text);
  if (!record) return false;
  const uint8_t market = record->bytes[kShortcutMarket];
  const uint8_t classCode = record->bytes[kShortcutClass];
  int tab = -1, item = -1;
  CTabObjEx* tabs = homeView_ ? homeView_->GetTable().GetTabs() : nullptr;
  const bool found = tabs && tabs->FindMarketClass(market, classCode, tab, item);
  switch (record->bytes[kShortcutKind]) {
    case 2: OpenInfoCategory(static_cast<unsigned>(std::atoi(text.c_str()) + kWizardPageBase)); break;
    case 3:
      if (found) homeView_->ShowClassRow(-1, tab, item, -1);
      break;
    case 4:
      if (found) homeView_->ShowClassRow(1, tab, item, -1);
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
  if (!(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) OnViewChar(event->text().toStdString());
  QMainWindow::keyPressEvent(event);
}

std::vector<std::string> CMainFrame::GetWizardRankingRows() {
  std::vector<std::string> rows;
  if (homeView_)
    homeView_->GetTable().AddRankingKeys(
        [&rows](const std::string& code, const std::string& text) { rows.push_back(code + "\t" + text); });
  return rows;
}

std::vector<std::string> CMainFrame::GetWizardFormulaRows() {
  std::vector<std::string> rows;
  if (!formulas_) return rows;
  for (FormuPosition at = formulas_->GetHeadPosition(1); at;) {
    const FormuSummary* summary = formulas_->GetNextFormu(at);
    if (!summary) break;
    rows.push_back(std::string(summary->name ? summary->name : "") + "\t" +
                   (summary->description ? summary->description : ""));
  }
  return rows;
}

void CMainFrame::CloseViews() {
  const std::vector<CBaseView*> views = views_;
  views_.clear();
  homeView_ = nullptr;
  for (CBaseView* view : views) delete view->parentWidget();
}

void CMainFrame::GetViewAreaSize(int& width, int& height) {
  width = mdiArea_ ? mdiArea_->viewport()->width() : 0;
  height = mdiArea_ ? mdiArea_->viewport()->height() : 0;
}

CBaseView* CMainFrame::GetHomeView() { return homeView_; }

void CMainFrame::SendRequest(std::vector<uint8_t>& body) {
  dispatcher_->SendRequest(body.data(), body.size(), CReplyDispatcher::kFrameSerial, true);
}

bool CMainFrame::IsCachedReply() const { return dispatcher_->IsCachedReply(); }

CBaseView* CMainFrame::GetActiveView() {
  QMdiSubWindow* window = mdiArea_ ? mdiArea_->activeSubWindow() : nullptr;
  if (auto* view = window ? qobject_cast<CBaseView*>(window->widget()) : nullptr) return view;
  // Without a window system no sub-window is ever activated; the view on
  // top is the active one then.
  return views_.empty() ? nullptr : views_.back();
}

void CMainFrame::RemoveView(CBaseView* view) {
  std::erase(views_, view);
  if (view == homeView_) homeView_ = nullptr;
}

void CMainFrame::SetInfoCaption(const std::string& caption) { infoBar_->SetTitleText(caption); }

void CMainFrame::OpenHomePage() {
  const CIniFile config(ConfigIniPath(programFolder_));
  const bool board = !config.ReadString("Type", kBoardSection, "").empty() &&
                     !config.ReadString("Block", kBoardSection, "").empty();
  int main = -1, sub = -1;
  StockEntry31 stock;
  const bool home = CConfigIni(programFolder_).GetHomePage(directory_, main, sub, stock);
  if (!board && !home) {
    if (homeView_) homeView_->Activate();
    ShowQuoteBoard(0);
    return;
  }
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

bool CMainFrame::SelectStockInHomeList(const StockEntry31& stock) {
  return homeView_ && homeView_->GetTable().SelectStock(stock.key);
}

void CMainFrame::ReloadHomeUserStocks() {
  if (homeView_) homeView_->GetTable().SelectMarket(kUserBlockKey);
}

bool CMainFrame::EditUserStocks(int kind) {
  monitor::CStockListDlg dialog(kind, directory_, programFolder_, this);
  hooks_.runDialog(dialog);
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
  if (homeView_) homeView_->GetTable().OnMarketInit();
}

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
  lastBlockTarget_ = {tab, item, subItem};
  if (!homeView_) return;
  homeView_->Activate();
  homeView_->SelectClass(tab, item);
}

void CMainFrame::OnLinkBody(const uint8_t* body, size_t length) { dispatcher_->OnResponse(body, length, 0); }

void CMainFrame::OnLinkState(const std::string& text) {
  connectionText_ = text;
  // The progress pane carries the connection's state.
  infoBar_->SetProgressText(text);
  infoBar_->SetConnected(link_->IsConnected());
}

void CMainFrame::OnLinkOnline() {
  infoBar_->SetProgressRange(0, 100);
  infoBar_->SetProgressPos(0);
  WriteDataStamp(programFolder_, kDataBuild);
}

void CMainFrame::OnLinkProgress(int32_t total, int32_t received) {
  infoBar_->SetProgressRange(0, total);
  infoBar_->SetProgressPos(received);
  if (upgradeDlg_ && fixedFiles_->GetInfomation().IsDownloading()) upgradeDlg_->ShowReceiveProgress(total, received);
}

bool CMainFrame::OfferUpgrade(const CInfomation&) {
  if (!upgradeDlg_) upgradeDlg_ = new CInfomationDlg(fixedFiles_->GetInfomation(), *dispatcher_, *link_, *this);
  upgradeDlg_->move(geometry().center() - upgradeDlg_->rect().center());
  upgradeDlg_->show();
  return true;
}

void CMainFrame::ContinueUpgrade() {
  if (upgradeDlg_) upgradeDlg_->OnStartUpgrade();
}

void CMainFrame::OnLinkLost() {
  dispatcher_->GetExpander().OnLinkLost();
  if (m_pDataDownDlg) m_pDataDownDlg->OnDisconnected();
}

void CMainFrame::OnLiveReply(const uint8_t* reply, size_t length) {
  if (m_pDataDownDlg) m_pDataDownDlg->OnReply(reply, length);
}

void CMainFrame::SendDownloadPacket(std::vector<uint8_t>& packet) {
  dispatcher_->SendPacket(packet.data(), packet.size());
}

CDataDownDlg* CMainFrame::GetDataDownDialog() const { return m_pDataDownDlg.data(); }

void CMainFrame::ShowDataDown() {
  if (!m_pDataDownDlg) m_pDataDownDlg = new CDataDownDlg(dispatcher_->GetStoreContext(), *this, this);
  m_pDataDownDlg->show();
  m_pDataDownDlg->raise();
}

void CMainFrame::OnViewTimers(uint32_t id) {
  for (CBaseView* view : views_) view->OnTimer(id);
}

void CMainFrame::DeliverToActiveView(const uint8_t* reply, size_t length) {
  if (CBaseView* view = GetActiveView()) view->OnReply(reply, length);
}

void CMainFrame::CollectActiveViewStocks(StockTable& out) {
  CBaseView* view = GetActiveView();
  if (!view) return;
  // The quote list subscribes to the stocks of its rows on screen.
  if (view == homeView_) {
    homeView_->ReloadStocks();
    homeView_->CollectVisibleStocks(out);
    return;
  }
  // The stock intraday view subscribes to its stock and its overlays.
  if (auto* intraday = qobject_cast<CRealAnaView*>(view); intraday && view->GetPageMain() == CIntradayView::kKind) {
    StockTable stocks;
    intraday->GetStockList(stocks);
    for (const StockEntry31& stock : stocks.GetStocks()) out.AddStock(stock);
    return;
  }
  for (const StockEntry31& stock : view->GetStockTable().GetStocks()) out.AddStock(stock);
}

void CMainFrame::RefreshViews() {
  if (!link_->IsConnected()) return;
  for (CBaseView* view : views_) {
    view->ReloadStocks();
    if (view != homeView_) view->PushStock();
  }
  for (CBaseView* view : views_) {
    if (view != homeView_) view->RequestData(false);
  }
}

void CMainFrame::OnNamesChanged() {
  for (CBaseView* view : views_) {
    view->RequestData(true);
    view->Refresh();
    view->update();
  }
}

void CMainFrame::StartFinanceTimer(int market) {
  SetTimer(static_cast<uint32_t>(CReplyDispatcher::kFinanceTimerBase + market), kFinanceDelayMs);
}

void CMainFrame::OnTimer(uint32_t id) {
  if (closing_) return;
  if (id == kTimer1) {
    OnTimer1();
    link_->OnTimerTail(id);
    return;
  }
  if (id >= CReplyDispatcher::kFinanceTimerBase && id < CReplyDispatcher::kFinanceTimerBase + 10) {
    KillTimer(id);
    dispatcher_->AskFinance(static_cast<int>(id) - CReplyDispatcher::kFinanceTimerBase);
    return;
  }
  if (id == kMiniHideTimer) {
    if (tray_->geometry().contains(QCursor::pos()) || !miniWindow_->GetSettings().autoHide) return;
    KillTimer(kMiniHideTimer);
    miniWindow_->hide();
    return;
  }
  if (id == kTradeKeepAliveTimer) {
    if (tradeLogin_.currentSession) tradeLogin_.currentSession->SendKeepAlive();
    return;
  }
  link_->OnTimerTail(id);
}

void CMainFrame::OnTimer1() {
  if (!link_->IsConnected()) return;
  // The counter is compared with "at least": a tick that passed 10 while
  // an upgrade was downloading still asks the next file later.
  if (++timerTicks_ < kFixedFileTicks || timedFilesAsked_ >= std::size(kTimedFiles) ||
      fixedFiles_->GetInfomation().IsDownloading()) {
    return;
  }
  dispatcher_->AskFixedFile(kTimedFiles[timedFilesAsked_++]);
  timerTicks_ = 0;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != this) {
    return QMainWindow::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
  return tab && (key->modifiers() & Qt::ControlModifier);
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || closing_) return;
  StockTable stocks;
  dispatcher_->CollectSubscriptionStocks(stocks);
  if (!stocks.HasSameStocks(dispatcher_->GetSubscribedStocks())) dispatcher_->SubscribeQuotes();
  update();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  closing_ = true;
  link_->SetClosing();
  KillTimer(kTimer1);
  link_->KillTimer(CQuoteLink::kReconnectTimer);
  // Restored defaults leave config.ini deleted for the next start.
  if (!restoringDefaults_) {
    platform::WritePrivateProfileString(kTipsSection, kTipsKey, showInfoTips_ ? "1" : "0",
                                        ConfigIniPath(programFolder_));
  }
  if (link_->IsConnected()) link_->CloseSession();
  tray_->hide();
  QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Menus and commands

void CMainFrame::CreateMenus() {
  for (const MenuItem& item : BuildFrameMenu())
    if (QMenu* menu = AddMenu(nullptr, item)) menuBar()->addMenu(menu);
  for (const Accelerator& accelerator : kAccelerators) {
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(accelerator.keys)), this);
    const unsigned id = accelerator.id;
    connect(shortcut, &QShortcut::activated, this, [this, id] { OnCommand(id); });
  }
  BuildWebMenu();
}

QMenu* CMainFrame::AddMenu(QMenu* parent, const MenuItem& item) {
  const QString text = QString::fromStdString(item.text);
  if (item.separator) {
    if (parent) parent->addSeparator();
    return nullptr;
  }
  if (!item.popup) {
    QAction* action = parent ? parent->addAction(text) : menuBar()->addAction(text);
    action->setData(item.id);
    const unsigned id = item.id;
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    return nullptr;
  }
  QMenu* menu = parent ? parent->addMenu(text) : new QMenu(text, menuBar());
  for (const MenuItem& child : item.items) AddMenu(menu, child);
  // Connecting and disconnecting are offered only when they apply.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    for (QAction* action : menu->actions())
      if (!action->menu() && !action->isSeparator()) action->setEnabled(IsCommandEnabled(action->data().toUInt()));
  });
  return menu;
}

QMenu* CMainFrame::FindMenu(const std::string& title) const {
  for (QAction* action : menuBar()->actions())
    if (action->menu() && action->text().toStdString() == title) return action->menu();
  return nullptr;
}

void CMainFrame::ApplyMenu() {
  chrome_.BuildMenuBar();
  menuBar()->update();
}

void CMainFrame::BuildMarketMenu() {
  if (directory_.GetMarketCount() == 0) return;
  if (QMenu* old = FindMenu(kQuoteMenuTitle)) {
    menuBar()->removeAction(old->menuAction());
    old->deleteLater();
  }
  QMenu* quotes = AddMenu(nullptr, shell::BuildMarketMenu(directory_));
  const QList<QAction*> actions = menuBar()->actions();
  QAction* before = actions.size() > kQuoteMenuPosition ? actions[kQuoteMenuPosition] : nullptr;
  menuBar()->insertMenu(before, quotes);
  ApplyMenu();
}

void CMainFrame::BuildNoticeMenu() {
  QAction* before = nullptr;
  if (QMenu* old = FindMenu(kNoticeMenuTitle)) {
    const QList<QAction*> actions = menuBar()->actions();
    const qsizetype at = actions.indexOf(old->menuAction());
    before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
    menuBar()->removeAction(old->menuAction());
    old->deleteLater();
  }
  QMenu* notices = AddMenu(nullptr, shell::BuildNoticeMenu(directory_, LoadInfoCategoryFile(programFolder_)));
  menuBar()->insertMenu(before ? before : (menuBar()->actions().isEmpty() ? nullptr : menuBar()->actions().front()),
                        notices);
  ApplyMenu();
}

void CMainFrame::BuildWebMenu() {
  QMenu* notices = FindMenu(kNoticeMenuTitle);
  if (!notices) return;
  // The popups after "公告" that the last build added go first.
  QList<QAction*> actions = menuBar()->actions();
  qsizetype at = actions.indexOf(notices->menuAction()) + 1;
  for (int removed = 0; removed < m_nNetMenus && at < actions.size(); ++at) {
    QMenu* menu = actions[at]->menu();
    if (!menu || menu->title().toStdString() == kQuoteMenuTitle) continue;
    menuBar()->removeAction(actions[at]);
    menu->deleteLater();
    ++removed;
  }
  m_WebLinks.clear();
  m_nNetMenus = 0;
  actions = menuBar()->actions();
  const qsizetype next = actions.indexOf(notices->menuAction()) + 1;
  QAction* before = next < actions.size() ? actions[next] : nullptr;
  for (const MenuItem& popup : BuildWebMenus(ServerFilePath(programFolder_, "NETMENU.INI"), m_WebLinks)) {
    menuBar()->insertMenu(before, AddMenu(nullptr, popup));
    ++m_nNetMenus;
  }
  ApplyMenu();
}

void CMainFrame::BuildCommandTable() {
  commands_ = {
      {32803, [this] { link_->OnConnect(); }},
      {32804, [this] { link_->CloseSession(); }},
      {32812, [this] { infoBar_->OnStatusBarOptions(); }},
      {32813,
       [this] {
         if (!indexBar_->OnMonitorBarOptions()) return;
         statusBars_->LoadBarLists(directory_);
         SubscribeQuotes();
       }},
      {32814, [this] { OnCommOptions(); }},
      {32817, [this] { ToggleFullScreen(); }},
      {32818,
       [this] {
         if (CBaseView* view = GetActiveView())
           QMetaObject::invokeMethod(view, [view] { view->HandleKeyDown(VK_ESCAPE, 0); }, Qt::QueuedConnection);
       }},
      {32819, [this] { OnTrade(); }},
      {32822, [this] { OnStyle(); }},
      {32872, [this] { OpenInfoCategory(32872); }},
      {32904, [this] { hooks_.openDocument(programFolder_ + "/Quillhelp.chm"); }},
      {32910, [this] { OpenConfiguredPage("FeedbackMail", "mailto:"); }},
      {32912,
       [this] {
         const std::string path = platform::ResolvePath(programFolder_ + "/Tollbrook.TXT");
         if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
           std::fclose(file);
           hooks_.openDocument(path);
         }
       }},
      {32913, [this] { ShowDataDown(); }},
      {32914, [this] { ShowPlaceholderDialog(32914, "公式管理"); }},
      {32915, [this] { ShowPlaceholderDialog(32915, "条件选股"); }},
      {32916, [this] { ShowPlaceholderDialog(32916, "基本面选股"); }},
      {32917, [this] { ShowPlaceholderDialog(32917, "智能买卖系统参数优化"); }},
      {32921, [this] { OpenConfiguredPage("ForumPage", ""); }},
      {32929, [this] { OpenHomePage(); }},
      {32941, [this] { alarms_->OpenSettings(hooks_); }},
      {32946,
       [this] {
         if (platform::MessageBox("是否关闭行情软件，并下载最新版本？", "提示", platform::MB_OKCANCEL) != platform::IDOK) return;
         OpenConfiguredPage("SetupAddress", "");
         QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
       }},
      {32951, [this] { ToggleMiniSetting("SHOWCODE"); }},
      {32952, [this] { ToggleMiniSetting("SHOWSHINDEX"); }},
      {32953, [this] { ToggleMiniSetting("SHOWSZINDEX"); }},
      {32955, [this] { ToggleMiniSetting("AUTOHIDE"); }},
      {32958, [this] { RestoreDefaults(); }},
      {57664, [this] { OnAppAbout(); }},
      {57665, [this] { QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection); }},
  };
}

std::vector<unsigned> CMainFrame::GetFrameCommands() const {
  std::vector<unsigned> ids;
  for (const auto& [id, handler] : commands_) ids.push_back(id);
  return ids;
}

bool CMainFrame::IsCommandEnabled(unsigned id) const {
  if (id == 32803) return !link_->HasCurrentSession() || !link_->IsConnected();
  if (id == 32804) return link_->IsConnected();
  return true;
}

bool CMainFrame::OnCommand(unsigned id) {
  if (const auto command = commands_.find(id); command != commands_.end()) {
    if (IsCommandEnabled(id)) command->second();
    return true;
  }
  if (id >= kWebLinkFirst && id <= kWebLinkLast) {
    OpenWebLink(id);
    return true;
  }
  if (id >= kNoticeFirst && id <= kNoticeLast) {
    OpenInfoCategory(id);
    return true;
  }
  if (id >= kMarketClassFirst && id <= kMarketClassLast) {
    // The class of the command: the classes of all markets counted in order.
    int n = static_cast<int>(id - kMarketClassFirst);
    for (int m = 0; homeView_ && m < directory_.GetMarketCount(); ++m) {
      const int classes = directory_.GetMarketAt(m)->GetClassCount();
      if (n < classes) {
        homeView_->Activate();
        homeView_->SelectClass(m, n);
        return true;
      }
      n -= classes;
    }
    return true;
  }
  if (id >= kQuoteSiteFirst && id <= kQuoteSiteLast) {
    link_->OnSelectSite(static_cast<int>(id - kQuoteSiteFirst));
    return true;
  }
  CBaseView* view = GetActiveView();
  return view && view->OnCommand(id);
}

void CMainFrame::OnCommOptions() {
  CCommOptionDlg dialog(link_->IsVip(), hooks_.runDialog, [this](int site) { link_->AddSiteSession(site); }, this);
  if (hooks_.runDialog(dialog) == QDialog::Accepted) link_->ApplyReconnectOptions();
}

void CMainFrame::AskVipSite() {
  CHqSrvRegKey sites;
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

QDialog* CMainFrame::ShowPlaceholderDialog(unsigned id, const char* title) {
  QPointer<QDialog>& dialog = placeholders_[id];
  if (!dialog) {
    dialog = new QDialog(this);
    dialog->setWindowTitle(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QString::fromUtf8(title), dialog));
  }
  dialog->show();
  return dialog;
}

QDialog* CMainFrame::GetPlaceholderDialog(unsigned id) const {
  const auto found = placeholders_.find(id);
  return found == placeholders_.end() ? nullptr : found->second.data();
}

void CMainFrame::OpenConfiguredPage(const char* key, const std::string& prefix) {
  // The feedback mail, the forum page and the setup download are values
  // the installation writes under the program's registry key.
  platform::RegKey settings;
  std::string address;
  if (settings.Open(platform::RegRoot::CurrentUser, platform::kHollisKey) != platform::kRegSuccess) return;
  settings.QueryStringValue(key, address);
  if (address.empty()) return;
  if (prefix.empty()) {
    if (IsWebAddress(address)) hooks_.openDocument(address);
    return;
  }
  // A mail address: nothing but the address itself, then the subject.
  if (address.find_first_of("?&/:\\ ") != std::string::npos) return;
  hooks_.openDocument(prefix + address + "?subject=" +
                      QUrl::toPercentEncoding("意见反馈及错误报告").toStdString());
}

void CMainFrame::ToggleMiniSetting(const char* key) {
  const int on = miniWindow_->ToggleSetting(key);
  if (std::strcmp(key, "AUTOHIDE") != 0) return;
  if (on) {
    SetTimer(kMiniHideTimer, kMiniHideMs);
  } else {
    miniWindow_->show();
    miniWindow_->raise();
  }
}

void CMainFrame::CreateTrayIcon() {
  tray_ = new QSystemTrayIcon(this);
  tray_->setIcon(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : windowIcon());
  tray_->setToolTip(QString::fromUtf8(kProductTitle));
  auto* menu = new QMenu(this);
  struct TrayItem {
    unsigned id;
    const char* text;
    const char* key;
  };
  static constexpr TrayItem kItems[] = {{32951, "显示 股票代码", "SHOWCODE"},
                                        {32952, "显示 上证指数", "SHOWSHINDEX"},
                                        {32953, "显示 深证成指", "SHOWSZINDEX"},
                                        {32955, "自动隐藏", "AUTOHIDE"}};
  for (const TrayItem& item : kItems) {
    if (item.id == 32955) menu->addSeparator();
    QAction* action = menu->addAction(QString::fromUtf8(item.text));
    action->setCheckable(true);
    const unsigned id = item.id;
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    // The check marks follow the settings each time the menu opens.
    connect(menu, &QMenu::aboutToShow, action, [this, action, key = item.key] {
      const int* value = miniWindow_->GetSettings().Switch(key);
      action->setChecked(value && *value != 0);
    });
  }
  tray_->setContextMenu(menu);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) RestoreFromMini();
  });
}

void CMainFrame::ShowMiniWindow(const StockList& pages, const StockEntry31& stock) {
  hide();
  tray_->show();
  miniWindow_->ShowFor(pages, stock);
}

void CMainFrame::SendMiniRequest(std::vector<uint8_t>& packet) { SendRequest(packet); }

void CMainFrame::RestoreFromMini() {
  KillTimer(kMiniHideTimer);
  tray_->hide();
  show();
  raise();
  activateWindow();
  miniWindow_->hide();
}

void CMainFrame::ToggleFullScreen() {
  fullScreen_.Toggle(*this);
  m_bFullScreen = fullScreen_.IsActive() ? 1 : 0;
}

void CMainFrame::OnTrade() { tradeBridge_->OnTrade(); }

void CMainFrame::OpenTradeLogin() {
  tradegw::CJYLogin dialog(tradeLogin_, this);
  hooks_.runDialog(dialog);
}

void CMainFrame::SetTradeStateText(const std::string& text) { infoBar_->SetTradeState(text); }

void CMainFrame::ShowStock(int market, const std::string& code) {
  StockEntry31 stock;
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
  restoringDefaults_ = true;
  Formuate::ExtractDefaultFormuFile(false);
  const std::string folder = programFolder_ + "/" + platform::kConfigFolderName + "/";
  for (const char* name : kDefaultedFiles) std::remove(platform::ResolvePath(folder + name).c_str());
  platform::MessageBox("请重新运行程序", "提示");
}

// ---------------------------------------------------------------------------
// Fixed files and the status bars

void CMainFrame::LoadScrollNews() { infoBar_->LoadScrollNews(); }

void CMainFrame::ReloadProfitRecords() {
  for (int n = 0; n < directory_.GetMarketCount(); ++n) directory_.GetMarketAt(n)->LoadProfitRecords(programFolder_);
  if (CBaseView* view = GetActiveView()) view->update();
}

void CMainFrame::ShowNotices(const std::string& caption, int, const StockKey&,
                             const std::vector<InfoIndexEntry>& entries) {
  noticeCaption_ = caption;
  // The tips pop-up is not in the program yet: its stand-in lists the
  // titles.
  QDialog* dialog = ShowPlaceholderDialog(kNoticeDialog, caption.c_str());
  dialog->setWindowTitle(QString::fromStdString(caption));
  QStringList titles;
  for (const InfoIndexEntry& entry : entries)
    titles << QString::fromStdString(platform::AnsiToUtf8(std::string_view(entry.title, strnlen(entry.title, sizeof entry.title))));
  if (auto* label = dialog->findChild<QLabel*>()) label->setText(titles.join('\n'));
}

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
  centralWidget()->layout()->invalidate();
}

void CMainFrame::ReloadStatusBars() {
  if (infoBar_) infoBar_->RequestReload();
  if (indexBar_) indexBar_->RequestReload();
}

void CMainFrame::OnStyle() {
  // One chooser, made on the first command and shown again while open.
  if (!m_pStyleDlg) m_pStyleDlg = new CStyleDlg(homeView_, this);
  m_pStyleDlg->show();
  m_pStyleDlg->raise();
}

}  // namespace shell
