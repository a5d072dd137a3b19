#include "quillon/shell/MainFrame.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

#include "platform/FolderNames.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "quillon/market/settings/HqSrvRegKey.h"
#include "quillon/market/settings/ui/BlockPartOf.h"
#include "quillon/quotes/QuotationView.h"
#include "quillon/shell/DataStamp.h"

namespace shell {

namespace {

constexpr char kTipsSection[] = "INFOTIPS";
constexpr char kTipsKey[] = "SHOWINFOTIPS";

std::string ConfigIniPath(const std::string& programFolder) {
  return programFolder + "/" + platform::kConfigFolderName + "/config.ini";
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

CMainFrame::CMainFrame(std::string programFolder, QuoteLinkSettings linkSettings, QWidget* parent)
    : QMainWindow(parent), programFolder_(std::move(programFolder)) {
  setWindowTitle(FrameTitle(linkSettings.vip));
  link_ = std::make_unique<CQuoteLink>(*this, std::move(linkSettings));
  dispatcher_ = std::make_unique<CReplyDispatcher>(programFolder_, directory_, *link_, *this,
                                                   DispatcherParts{&fixedFiles_, &wizard_, &statusBars_,
                                                                   &miniWindow_, &alarms_, &prompt_});
}

CMainFrame::~CMainFrame() {
  closing_ = true;
  link_->SetClosing();
  CloseViews();
  if (blockPartOf_) delete blockPartOf_.data();
  dispatcher_.reset();
  link_.reset();
  // The child windows go after this body, in the widget's own destructor:
  // none of their last signals may reach the frame's handlers by then.
  for (QObject* child : children()) QObject::disconnect(child, nullptr, this, nullptr);
}

bool CMainFrame::Create() {
  // Data files laid out by an older build go before anything reads them.
  if (const int stamp = ReadDataStamp(programFolder_, kDataBuild)) WipeOldData(programFolder_, stamp);
  mdiArea_ = new QMdiArea(this);
  mdiArea_->setViewMode(QMdiArea::SubWindowView);
  setCentralWidget(mdiArea_);
  connectionPane_ = new QLabel(statusBar());
  captionPane_ = new QLabel(statusBar());
  statusBar()->addWidget(connectionPane_);
  statusBar()->addWidget(captionPane_, 1);
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    if (auto* view = window ? qobject_cast<CBaseView*>(window->widget()) : nullptr) view->OnMdiActivate(true);
  });
  setMinimumSize(900, 400);
  showInfoTips_ = platform::GetPrivateProfileInt(kTipsSection, kTipsKey, 1, ConfigIniPath(programFolder_)) != 0;
  return SetTimer(kTimer1, 1000) && SetTimer(kTradeKeepAliveTimer, 30000);
}

void CMainFrame::StartWork() {
  dispatcher_->LoadLocalState();
  link_->ConnectAtStart();
}

CQuotationView* CMainFrame::OpenHomeView() {
  ViewRequest request;
  request.kind = CQuotationView::kKind;
  return static_cast<CQuotationView*>(OpenView(request));
}

CBaseView* CMainFrame::OpenView(const ViewRequest& request) {
  if (request.kind != CQuotationView::kKind) return nullptr;
  if (homeView_) {
    homeView_->Activate();
    return homeView_;
  }
  auto* view = new CQuotationView(*this, &directory_);
  view->SetBlockSource([this]() -> const std::vector<uint8_t>& { return dispatcher_->GetBlockReply(); });
  view->OnInitialUpdate(&request.stocks, &request.pages);
  const int pageIndex[2] = {request.kind, request.sub};
  view->SetPageIndex(pageIndex);
  connect(view, &CQuotationView::QuotesShown, this, &CMainFrame::QuotesShown);
  QMdiSubWindow* window = mdiArea_->addSubWindow(view);
  window->setWindowFlags(Qt::FramelessWindowHint);
  window->showMaximized();
  views_.push_back(view);
  homeView_ = view;
  view->ReloadStocks();
  mdiArea_->setActiveSubWindow(window);
  return view;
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

void CMainFrame::SetInfoCaption(const std::string& caption) {
  if (captionPane_) captionPane_->setText(QString::fromStdString(caption));
}

void CMainFrame::OpenHomePage() {
  if (homeView_) homeView_->Activate();
}

bool CMainFrame::SelectStockInHomeList(const StockEntry31& stock) {
  return homeView_ && homeView_->GetTable().SelectStock(stock.key);
}

void CMainFrame::ReloadHomeUserStocks() { SelectHomeMarket(kUserBlockKey); }

void CMainFrame::SelectHomeMarket(int key) {
  if (homeView_ && key >= 0 && key <= 255) homeView_->GetTable().SelectMarket(static_cast<uint8_t>(key));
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
  if (connectionPane_) connectionPane_->setText(QString::fromStdString(text));
  statusBars_.SetConnectionText(text);
}

void CMainFrame::OnLinkOnline() { WriteDataStamp(programFolder_, kDataBuild); }

void CMainFrame::OnLinkLost() { dispatcher_->GetExpander().OnLinkLost(); }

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
  if (id == kTradeKeepAliveTimer) {
    bridge_.SendTradeKeepAlive();
    return;
  }
  if (id == kBridgeHeartbeatTimer || id == kBridgeAnswerTimer) {
    bridge_.OnBridgeTimer(id);
    return;
  }
  link_->OnTimerTail(id);
}

void CMainFrame::OnTimer1() {
  if (!link_->IsConnected()) return;
  // The counter is compared with "at least": a tick that passed 10 while
  // an upgrade was downloading still asks the next file later.
  if (++timerTicks_ < kFixedFileTicks || timedFilesAsked_ >= std::size(kTimedFiles) ||
      upgrade_.IsDownloading()) {
    return;
  }
  dispatcher_->AskFixedFile(kTimedFiles[timedFilesAsked_++]);
  timerTicks_ = 0;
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
  platform::WritePrivateProfileString(kTipsSection, kTipsKey, showInfoTips_ ? "1" : "0",
                                      ConfigIniPath(programFolder_));
  if (link_->IsConnected()) link_->CloseSession();
  QMainWindow::closeEvent(event);
}

}  // namespace shell
