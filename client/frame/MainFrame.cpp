#include "client/frame/MainFrame.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "client/frame/FrameSettingsSheet.h"
#include "client/frame/RiskReminderDlg.h"
#include "client/frame/SiteInfoDlg.h"
#include "client/frame/VersionDlg.h"
#include "client/orders/OrderWait.h"
#include "client/shell/ClientAboutDlg.h"
#include "client/shell/ClientApp.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/CustomerFacts.h"
#include "client/shell/FirmPages.h"
#include "client/shell/ProgramFiles.h"
#include "client/shell/RiskTables.h"
#include "client/shell/SaveFailure.h"
#include "client/widgets/RequestWaitDlg.h"
#include "common/PkgSession.h"
#include "common/SessionEvents.h"
#include "platform/CodePage.h"
#include "platform/LocalDate.h"
#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/Trace.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/MessageBox.h"

namespace {

constexpr char kLostSessionText[] = "\n    通讯故障。\r\n\r\n必须重新登录，才能恢复正常使用。";
constexpr char kQuitQuestion[] = "您确定要退出吗？";
constexpr char kBankWaitText[] = "正在读取银行列表，请稍候......";
constexpr int kMaskedAccountDigits = 3;
constexpr int kTreeWidth = 160;
constexpr int kViewWidth = 100;
constexpr int kStatusNoteMs = 10000;

// Posted to the frame itself: a locked frame was restored, maximised or
// asked again for the trading password.
constexpr uint32_t kUnlockMessage = WM_USER + 0x7FF0;

constexpr char kVersionNoticeTitle[] = "版本更新提示";

frame::NoticeTexts MakeNoticeTexts(const FrameContext& context) {
  const FrameLogin& login = context.login;
  return {login.hasTexts,  login.noticeFlag,         login.newNotice,        login.notice,
          login.branchCode, context.noticeFolder, login.serverVersion};
}

std::string LocalDateText(int yyyymmdd) {
  return platform::Printf("%04d年%02d月%02d日", yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
}

}  // namespace

int frame::LocalDate(int64_t seconds) { return platform::LocalDateNumber(static_cast<std::time_t>(seconds)); }

CMainFrame::CMainFrame(FrameContext context)
    : context_(std::move(context)),
      requests_(*context_.requests, GetHandle(), context_.login.fundAccount),
      dispatcher_(*context_.document, requests_, *this),
      passwordGuard_(LoginResult().PasswordDigest()),
      notices_(MakeNoticeTexts(context_), frame::BuildLocalVersionText(context_.programVersion)),
      startFunction_(context_.settings->startFunId),
      fullAccount_(context_.settings->showName == 0) {
  if (!context_.tickCount) context_.tickCount = JY::PkgTickCount;
  createdTick_ = context_.tickCount();
  prompts_.SetSkinned(Skinned());
  if (Skinned()) {
    chrome_.InitSkin();
    chrome_.OnNcCreate();
    setWindowFlag(Qt::FramelessWindowHint);
    setContentsMargins(chrome_.CalcNonClient());
    setMouseTracking(true);
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  metrics_ = frame::ChooseLayoutMetrics(context_.windowsKind, screen ? int(screen->logicalDotsPerInchY()) : 96);
  position_ = frame::LoadWindowPos();

  // The client area: the function tree and the page pane.
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  frame::TreeOptions treeOptions;
  treeOptions.fundAccountOpening = context_.login.features.find("<FUND_KH>") != std::string::npos;
  const std::vector<JY::LoginRecord>& accounts = LoginResult().Accounts();
  treeOptions.thirdBoard =
      std::any_of(accounts.begin(), accounts.end(), [](const JY::LoginRecord& account) { return account.market == '6'; });
  tree_ = new CFileViewBar(this, treeOptions, Skinned(), splitter);
  view_ = new CClientView(this, splitter);
  splitter->addWidget(tree_);
  splitter->addWidget(view_);
  splitter->setSizes({kTreeWidth, kViewWidth});
  splitter->setStretchFactor(1, 1);
  setCentralWidget(splitter);
  noteTimer_ = new QTimer(this);
  noteTimer_->setSingleShot(true);
  connect(noteTimer_, &QTimer::timeout, this, [this] {
    statusNote_.clear();
    update();
  });
  // Made after the client area, so it lies above it when shown.
  lockCover_ = new QWidget(this);
  lockCover_->setAutoFillBackground(true);
  lockCover_->hide();

  // The bridge window answers the analysis program for the main window.
  bridge::CCopyDataOwner& bridgeOwner = *this;
  copyData_ = std::make_unique<bridge::CCopyDataWnd>(bridgeOwner, GetHandle(), context_.analysisWindow);
  SetTimer(kKeepAliveTimer, kKeepAliveMs);
  if (context_.requests) {
    context_.requests->SetNoAnswerMs(context_.noAnswerMs);
    // Often enough that the user hears of it soon after the no-answer time.
    SetTimer(kNoAnswerTimer, std::clamp<uint32_t>(context_.noAnswerMs / 4, 10, 1000));
  }
  // The order pages' quote site: today's stock list from the file until a
  // site sends its own, the connection steps from the first.
  quotesite::QuoteSiteOwner& quoteOwner = *this;
  quoteSites_ = std::make_unique<quotesite::CQuoteSiteConnector>(quoteOwner, context_.quoteSites,
                                                                 context_.stockListFolder, context_.quoteStepMs);
  quoteSites_->LoadStockList(std::time(nullptr));
  quoteSites_->ConnectQuoteSites();
  BuildToolBars();
  BuildMenus();
  BuildFunctionKeys();
  if (!Skinned()) {
    for (QLabel*& pane : statusPanes_) {
      pane = new QLabel(this);
      statusBar()->addWidget(pane, 1);
    }
  }
  context_.requests->SetCurrentSession(context_.session);
  context_.requests->SetTradeAnswerWindow(GetHandle());

  SetStatusText(0, QString::fromStdString(platform::Printf("连接服务器：%s", context_.login.serverName.c_str())));
  // Applies showname. The toggle stores again the value that was read: a
  // store that does not take it loses nothing of the user's, so nothing is
  // told over a window not yet shown.
  if (!ToggleFullAccount()) platform::Trace("frame: the interface settings were not stored again\n");
  PlaceWindow();
  setWindowTitle(QString::fromUtf8(kClientTitle));
  SetTimer(kIdleTimer, kIdleCheckMs);
  notices_.SetDownloadPage(platform::AnsiToUtf8(context_.login.downloadPage));
  if (notices_.OnCreate(startFunction_)) platform::PostMessage(GetHandle(), WM_VERSION_NOTICE, 0, 0);
  if (notices_.Blinking()) SetTimer(kNoticeTimer, kNoticeBlinkMs);
  copyData_->SendLoginState(bridge::kTradeLoggedIn, GetHandle());
  platform::PostMessage(GetHandle(), WM_OPEN_START_PAGE, 0, 0);
}

CMainFrame::~CMainFrame() {
  QCoreApplication::instance()->removeEventFilter(this);
  KillTimer(kKeepAliveTimer);
  KillTimer(kIdleTimer);
  KillTimer(kNoticeTimer);
  KillTimer(kNoAnswerTimer);
  // The tree and the view go with the window, after the pages and members
  // they call back: nothing of them may reach the frame any more.
  tree_->Tree()->blockSignals(true);
  pageInView_ = nullptr;
  pages_.clear();
  // The session outlives the frame: its answers must not reach a dead window.
  if (context_.requests->CurrentSession() == context_.session) context_.requests->SetTradeAnswerWindow(0);
}

void CMainFrame::BuildMenus() {
  // Built once: every later use takes these menus as they are.
  QMenu* file = menuBar()->addMenu(QStringLiteral("文件"));
  file->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close);
  QMenu* view = menuBar()->addMenu(QStringLiteral("查看"));
  // The two bars exist by now; each item carries a check while its bar shows.
  QAction* toolBarItem = toolBar_->toggleViewAction();
  toolBarItem->setText(QStringLiteral("工具栏(&T)"));
  view->addAction(toolBarItem);
  QAction* statusBarItem = view->addAction(QStringLiteral("状态栏(&S)"));
  statusBarItem->setCheckable(true);
  statusBarItem->setChecked(true);
  // The skinned frame draws its status line in its own chrome.
  connect(statusBarItem, &QAction::toggled, this, [this](bool on) {
    if (!Skinned()) statusBar()->setVisible(on);
  });
  fullAccountAction_ = view->addAction(QStringLiteral("资金账号(&A)"), this, &CMainFrame::OnFullAccount);
  fullAccountAction_->setCheckable(true);
  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助"));
  help->addAction(QStringLiteral("版本信息(&U)"), this, [this] { OnVersion(); });
  help->addAction(QStringLiteral("站点信息"), this, &CMainFrame::OnSiteInfo);
  help->addAction(QStringLiteral("风险揭示"), this, [this] {
    if (!shell::OpenRiskDisclosurePage()) ShowWarning(shell::FirmPageProblemText().c_str());
  });
  help->addAction(QStringLiteral("关于网上委托客户端..."), this, &CMainFrame::OnAbout);
  menus_ = {file, view, help};
  if (!Skinned()) return;
  // The chrome's menu bar opens these same menus.
  menuBar()->hide();
  QStringList titles;
  for (QMenu* menu : menus_) titles << menu->title();
  chrome_.BuildMenuBar(titles);
}

void CMainFrame::BuildToolBars() {
  toolBar_ = addToolBar(QStringLiteral("工具栏"));
  toolBar_->setMovable(false);
  // The notice button keeps its text while its picture blinks.
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar_->addAction(QStringLiteral("刷新"), this, &CMainFrame::OnRefresh);
  noticeAction_ = toolBar_->addAction(QStringLiteral("通知"), this, &CMainFrame::OnNotice);
  ShowNoticePicture(false);
  toolBar_->addAction(QStringLiteral("重新登录"), this, [this] { Restart(false); });
  toolBar_->addAction(QStringLiteral("锁住用户界面"), this, &CMainFrame::OnLock);
  toolBar_->addAction(QStringLiteral("设置"), this, &CMainFrame::OnSettings);
  toolBar_->addAction(QStringLiteral("退出"), this, &QWidget::close);
}

// The function keys select their pages from every box of every page. A
// shortcut of the window misses them while the window is not yet the
// active one (the moment after a message box closes) and leaves them to
// the focused box, where a combo box takes F4 for its list: the frame takes
// them as they reach any widget of its window instead, before the widget.
void CMainFrame::BuildFunctionKeys() { QCoreApplication::instance()->installEventFilter(this); }

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != this) {
    return QMainWindow::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  constexpr Qt::KeyboardModifiers kHeld = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  const int number = key->key() - Qt::Key_F1 + 1;
  const int page = (key->modifiers() & kHeld) || number < 1 || number > 12 ? 0 : frame::FunctionKeyPage(number);
  if (page == 0) return QMainWindow::eventFilter(watched, event);
  tree_->SelectPage(page);
  return true;
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  // 否 is the default: an Esc that slipped into a box must not let the
  // Enter typed next for an order end the client; 是 takes a click or Y.
  if (platform::MessageBox(this, kQuitQuestion, "确认提示",
                           platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) == platform::IDYES) {
    platform::PostMessage(GetHandle(), WM_CLOSE, 0, 0);
  }
}

QString CMainFrame::StatusNote() const { return Skinned() ? statusNote_ : statusBar()->currentMessage(); }

void CMainFrame::ShowStatusNote(const QString& text) {
  if (!Skinned()) {
    statusBar()->showMessage(text, kStatusNoteMs);
    return;
  }
  statusNote_ = text;
  noteTimer_->start(kStatusNoteMs);
  update();
}

void CMainFrame::NoteMissingCustomerInfo() {
  ShowStatusNote(QStringLiteral("未取得客户资料，暂时不能使用该功能，请稍后再试。"));
  requests_.RequestCustomerInfo();
}

void CMainFrame::SetStatusText(int index, const QString& text) {
  statusTexts_[index] = text;
  if (statusPanes_[index]) statusPanes_[index]->setText(text);
  if (Skinned()) update();  // the chrome shows them
}

void CMainFrame::OnFullAccount() {
  // Shown for this run all the same; the user learns the next start will not.
  if (!ToggleFullAccount()) shell::TellSaveFailed(this);
}

bool CMainFrame::ToggleFullAccount() {
  fullAccount_ = !fullAccount_;
  context_.settings->showName = fullAccount_ ? 1 : 0;
  const bool saved = shell::SaveInterfaceSettings(*context_.settings);
  const std::string& account = context_.login.fundAccount;
  std::string text;
  if (fullAccount_) {
    text = platform::AnsiToUtf8(context_.login.customerName) + ":" + platform::AnsiToUtf8(account);
  } else {
    // The last three characters of the account, the rest masked.
    const size_t shown = std::min(account.size(), size_t(kMaskedAccountDigits));
    text = "资金账号:*********" + account.substr(account.size() - shown);
  }
  SetStatusText(1, QString::fromStdString(text));
  fullAccountAction_->setChecked(fullAccount_);
  return saved;
}

void CMainFrame::PlaceWindow() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const QRect full = screen ? screen->geometry() : work;
  const RECT placed = frame::PlaceFrame(platform::ToRect(work), platform::ToRect(full), position_,
                                        context_.settings->interfacePos, metrics_.scheme % 2 == 1);
  setGeometry(placed.left, placed.top, placed.Width(), placed.Height());
  position_ = {placed.left, placed.top, placed.Width(), placed.Height()};
}

void CMainFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  position_.left = x();
  position_.top = y();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  position_.width = width();
  position_.height = height();
  if (lockCover_->isVisible()) lockCover_->setGeometry(centralWidget()->geometry());
  if (!Skinned()) return;
  if (chrome_.OnSize(size(), ChromeState())) {
    QPainterPath corners;
    corners.addRoundedRect(QRectF(rect()), 13, 13);
    setMask(QRegion(corners.toFillPolygon().toPolygon()));
  } else {
    clearMask();
  }
}

void CMainFrame::paintEvent(QPaintEvent* event) {
  if (!Skinned()) {
    QMainWindow::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const QString title = QString::fromStdString(shell::GetUiResPath(context_.programFolder, "flag_title"));
  chrome_.PaintNonClient(painter, size(), ChromeState(), statusNote_.isEmpty() ? statusTexts_[0] : statusNote_,
                         statusTexts_[1], title);
}

void CMainFrame::mousePressEvent(QMouseEvent* event) {
  QMainWindow::mousePressEvent(event);
  if (!Skinned() || event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  const int code = chrome_.HitTest(point, size());
  if (chrome_.OnNcLButtonDown(code) == 0) {
    update();
    return;
  }
  if (code == UI::HTMENU) {
    chrome_.SetTracking(true);
    chrome_.OnMouseMove(point);
    ShowSkinMenu(chrome_.ClickMenuBar(point));
    return;
  }
  if (!windowHandle()) return;
  if (code == UI::HTCAPTION) windowHandle()->startSystemMove();
  if (code == UI::HTTOP) windowHandle()->startSystemResize(Qt::TopEdge);
}

void CMainFrame::mouseReleaseEvent(QMouseEvent* event) {
  QMainWindow::mouseReleaseEvent(event);
  if (!Skinned() || chrome_.PressedCode() == 0) return;
  const UI::SystemCommand command = chrome_.OnLButtonUp(event->position().toPoint(), ChromeState());
  update();
  ApplySystemCommand(command);
}

void CMainFrame::mouseMoveEvent(QMouseEvent* event) {
  QMainWindow::mouseMoveEvent(event);
  if (!Skinned()) return;
  const QPoint point = event->position().toPoint();
  chrome_.SetTracking(chrome_.HitTest(point, size()) == UI::HTMENU);
  chrome_.OnMouseMove(point);
  update();
}

void CMainFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  QMainWindow::mouseDoubleClickEvent(event);
  if (!Skinned() || chrome_.HitTest(event->position().toPoint(), size()) != UI::HTCAPTION) return;
  ApplySystemCommand(isMaximized() ? UI::SystemCommand::Restore : UI::SystemCommand::Maximize);
}

void CMainFrame::ApplySystemCommand(UI::SystemCommand command) {
  switch (command) {
    case UI::SystemCommand::Close: close(); break;
    case UI::SystemCommand::Minimize: showMinimized(); break;
    case UI::SystemCommand::Maximize: showMaximized(); break;
    case UI::SystemCommand::Restore: showNormal(); break;
    case UI::SystemCommand::None: break;
  }
}

void CMainFrame::ShowSkinMenu(int position) {
  if (position < 0 || position >= int(menus_.size())) return;
  const QRect item = chrome_.Items()[size_t(position)].rect;
  update();
  menus_[size_t(position)]->exec(mapToGlobal(QPoint(item.left() - 1, item.bottom() + 2)));
  chrome_.OnExitMenuLoop(mapFromGlobal(QCursor::pos()));
  update();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (locked_) {
    // A locked client first asks for the unlock; only then it closes.
    OnUnlock();
    if (locked_ && !closing_) {
      event->ignore();
      return;
    }
  }
  copyData_->SendLoginState(bridge::kTradeLoggedOut, GetHandle());
  KillTimer(kKeepAliveTimer);
  KillTimer(kIdleTimer);
  KillTimer(kNoticeTimer);
  KillTimer(kNoAnswerTimer);
  // The window closes all the same; the user learns that it will not open
  // where it was left.
  if (!frame::SaveWindowPos(position_)) shell::TellSaveFailed(this);
  QMainWindow::closeEvent(event);
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && Skinned()) {
    chrome_.OnSize(size(), ChromeState());
    update();
  }
  if (event->type() != QEvent::WindowStateChange || !locked_ || isMinimized()) return;
  // Restoring or maximising a locked frame asks for the trading password.
  platform::PostMessage(GetHandle(), kUnlockMessage, 0, 0);
}

platform::LRESULT CMainFrame::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  switch (message) {
    case WM_TRADE_ANSWER: OnAnswer(wParam); return 0;
    case WM_SESSION_NOTIFY: OnSessionNotify(wParam); return 0;
    case WM_OPEN_START_PAGE: OnOpenStartPage(wParam); return 0;
    case WM_VERSION_NOTICE: OnVersion(true); return 0;
    case WM_RISK_CHECK: OnRiskCheck(); return 0;
    case WM_CLOSE: close(); return 0;
    case WM_RISK_GRADE_READY:
      ShowOnPage(shell::kRiskGradePage, shell::PageShow::RiskGrade);
      PostToPage(shell::kStartPage, WM_STARTPAGE_NOTICE);
      return 0;
    case kUnlockMessage: OnUnlock(); return 0;
    case quotesite::WM_QUOTESITE_RECONNECT: quoteSites_->ConnectQuoteSites(); return 0;
    default: return platform::MessageWindow::WindowProc(message, wParam, lParam);
  }
}

void CMainFrame::OnTimer(uint32_t id) {
  if (id == kKeepAliveTimer && context_.session) context_.session->SendKeepAlive();
  if (id == kIdleTimer) OnIdleCheck();
  if (id == kNoAnswerTimer) ReportUnanswered();
  if (id == kNoticeTimer) {
    // The notice button flashes: its picture on, then off.
    const bool on = notices_.OnBlinkTick();
    ShowNoticePicture(on);
  }
}

// Off, the button shows a clear picture of the same size rather than none:
// without a picture it would be smaller, and the bar with it, so each blink
// would move the tree and the page under the pointer.
void CMainFrame::ShowNoticePicture(bool on) {
  if (on) {
    noticeAction_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    return;
  }
  QPixmap clear(toolBar_->iconSize());
  clear.fill(Qt::transparent);
  noticeAction_->setIcon(QIcon(clear));
}

void CMainFrame::OnNotice() {
  KillTimer(kNoticeTimer);
  notices_.OnNoticeButton();
  ShowNoticePicture(false);
  tree_->SelectPage(shell::kStartPage);
}

void CMainFrame::OnSettings() {
  shell::UserAccounts accounts;
  shell::LoadUserAccounts(accounts);
  CFrameSettingsSheet sheet(accounts, *context_.settings, QuoteSiteDialogs(), this);
  sheet.exec();
}

void CMainFrame::OnVersion(bool noticeMode) {
  CVersionDlg dialog(notices_.LocalVersion(), notices_.DownloadPage(), this);
  if (noticeMode) dialog.SetNoticeMode(kVersionNoticeTitle);
  dialog.exec();
}

void CMainFrame::OnSiteInfo() {
  frame::SiteLine trade{context_.login.serverName, {}, 0};
  if (context_.session) {
    trade.address = context_.session->GetHost();
    trade.port = context_.session->GetPort();
  }
  CSiteInfoDlg dialog(trade, QuoteSiteDialogs(), this);
  dialog.exec();
}

void CMainFrame::OnAbout() {
  CClientAboutDlg dialog(notices_.LocalVersion(), this);
  dialog.exec();
}

void CMainFrame::OnRiskCheck() {
  const shell::CustomerFacts customer = shell::ReadCustomerFacts(*context_.document);
  if (!riskOffer_ || !customer.riskKnown || !customer.known) return;
  riskOffer_ = false;
  if (customer.Assessed() || !customer.Individual()) return;
  CRiskReminderDlg reminder(this);
  if (reminder.exec() == QDialog::Accepted) tree_->SelectPage(shell::kRiskTestPage);
}

frame::QuoteSiteAccess CMainFrame::QuoteSiteDialogs() {
  frame::QuoteSiteAccess access;
  access.chosen = [this]() -> std::optional<frame::SiteLine> {
    const quotesite::CHqSiteSession* site = quoteSites_->QuoteSite();
    if (!site) return std::nullopt;
    return frame::SiteLine{site->GetSiteName(), site->GetHost(), site->GetPort()};
  };
  access.reconnect = [this] { ReconnectQuoteSites(); };
  access.pick = context_.pickQuoteSite;
  return access;
}

std::string CMainFrame::StartPageText(bool withRiskLevel) {
  // The level's name as the login named it, as the fund pages show it.
  shell::CRiskTables names;
  LoginResult().CopyRiskTables(names);
  const std::string risk = withRiskLevel ? shell::FormatRiskLevelText(*context_.document, names) : "";
  return frame::StartPageText(platform::AnsiToUtf8(dispatcher_.StartPageNotice()), risk,
                              platform::AnsiToUtf8(context_.login.notice), withRiskLevel);
}

void CMainFrame::OnIdleCheck() {
  const int minutes = context_.settings->lockTime;
  if (minutes == 0 || !context_.lastInputTick || locked_) return;
  // Counted from the later of the last input and the frame's creation: a
  // client nobody has touched yet is not idle since the machine started.
  const uint32_t now = context_.tickCount();
  const uint32_t idle = std::min(now - context_.lastInputTick(), now - createdTick_);
  if (idle <= uint32_t(minutes) * 60000u) return;
  if (context_.settings->exitType == 1) {
    KillTimer(kIdleTimer);
    platform::PostMessage(GetHandle(), WM_CLOSE, 0, 0);
    Restart(false);
    return;
  }
  OnLock();
}

void CMainFrame::OnLock() {
  copyData_->SendLoginState(bridge::kTradeLocked, GetHandle());
  locked_ = true;
  // Nothing of the account stays readable behind the unlock.
  lockCover_->setGeometry(centralWidget()->geometry());
  lockCover_->show();
  lockCover_->raise();
  showMinimized();
  showNormal();
}

void CMainFrame::OnUnlock() {
  // One question at a time: a restore that arrives while the dialog is
  // open does not ask again inside it.
  if (!locked_ || unlocking_) return;
  unlocking_ = true;
  KillTimer(kIdleTimer);
  // The trading-password dialog with its own title and prompt, counting
  // wrong entries against the run's guard as the order pages do.
  const bool unlocked = Prompts().ConfirmTradePassword(this, passwordGuard_, {});
  unlocking_ = false;
  if (unlocked) {
    copyData_->SendLoginState(bridge::kTradeLoggedIn, GetHandle());
    locked_ = false;
    lockCover_->hide();
    SetTimer(kIdleTimer, kIdleCheckMs);
    return;
  }
  // "退出" or the fifth wrong entry: the client closes.
  EndSession();
}

void CMainFrame::Restart(bool autoLog) {
  if (!context_.starter) return;
  context_.starter->Start(frame::BuildRestartCommand(context_.programPath, context_.keyPassword,
                                                     context_.analysisWindow, autoLog));
}

void CMainFrame::Relogin() {
  Restart(true);
  closing_ = true;
  locked_ = false;
  platform::PostMessage(GetHandle(), WM_CLOSE, 0, 0);
}

void CMainFrame::OnSessionNotify(platform::WPARAM event) {
  if (event != EV_ON_CLOSE) return;
  // There is no reconnection: the user logs in again.
  if (platform::MessageBox(this, kLostSessionText, "警告", platform::MB_OK) == platform::IDOK) Relogin();
}

void CMainFrame::ReportUnanswered() {
  for (const PendingRequest& request : context_.requests->TakeUnanswered()) {
    // The frame's own requests fill the page in view, which may be waiting
    // for this one.
    const bool own = request.window == GetHandle();
    const platform::HWND told = own ? (pageInView_ ? pageInView_->GetHandle() : 0) : request.window;
    if (told != 0 &&
        platform::SendMessage(told, WM_TRADE_NO_ANSWER, request.request.functionCode, own ? 0 : 1) != 0) {
      continue;
    }
    ShowStatusNote(QString::fromUtf8(kNoAnswerText));
  }
}

void CMainFrame::OnAnswer(platform::WPARAM wParam) {
  TradeRequestQueue& queue = *context_.requests;
  const TradeWindow asked = queue.RouteAnswer(wParam);
  const std::span<const uint8_t> answer = queue.LastAnswer();
  if (answer.empty()) {
    platform::MessageBox(this, "业务处理失败!数据非法", "警告", platform::MB_OK);
    return;
  }
  if (asked == 0) {
    dispatcher_.OnUnmatchedAnswer(answer);
    return;
  }
  if (asked == GetHandle()) dispatcher_.OnOwnAnswer(answer);
}

std::unique_ptr<CFramePage> CMainFrame::MakePage(const frame::PageEntry& entry) {
  frame::PageOwners owners{*this, *this, *this, context_.skinMode != 0};
  std::unique_ptr<CFramePage> page = entry.make(owners, entry, view_);
  page->SetPageType(entry.type, entry.className);
  return page;
}

CFramePage* CMainFrame::SelectPresetPage(frame::Preset preset) {
  const frame::PageEntry* entry = frame::PresetPage(preset);
  if (!entry) return nullptr;
  tree_->SelectPage(entry->type);
  return Page(entry->type);
}

void CMainFrame::SellPosition(bool thirdBoard, int documentIndex) {
  const frame::Preset preset = thirdBoard ? frame::Preset::ThirdBoardPosition : frame::Preset::Position;
  if (CFramePage* page = SelectPresetPage(preset)) page->PresetPosition(documentIndex);
}

void CMainFrame::RedeemFundShare(int documentIndex) {
  if (CFramePage* page = SelectPresetPage(frame::Preset::FundShare)) page->PresetFundShare(documentIndex);
}

void CMainFrame::BuyCode(const std::string& code) {
  if (CFramePage* page = SelectPresetPage(frame::Preset::Code)) page->PresetCode(code);
}

CFramePage* CMainFrame::Page(int pageType) const {
  const auto found = pages_.find(pageType);
  return found == pages_.end() ? nullptr : found->second.get();
}

void CMainFrame::ShowPage(int pageType) {
  const frame::PageEntry* entry = frame::FindPage(pageType);
  if (!entry) return;
  CFramePage* page = Page(pageType);
  if (!page) {
    // Pages are made on first use and kept for the run.
    std::unique_ptr<CFramePage> made = MakePage(*entry);
    made->hide();
    page = made.get();
    pages_[pageType] = std::move(made);
  }
  if (page == pageInView_) return;
  page->setGeometry(0, 0, view_->width(), view_->height());
  page->show();
  if (pageInView_) pageInView_->hide();
  pageInView_ = page;
  pageTypeInView_ = pageType;
  if (pageType != shell::kStartPage) page->setFocus();
  OnRefresh();
}

void CMainFrame::OnRefresh() {
  CFramePage* page = pageInView_;
  const frame::PageEntry* entry = frame::FindPage(pageTypeInView_);
  if (!page || !entry) return;
  // The title names the account page being refreshed; other pages leave the bare title.
  QString title = QString::fromUtf8(kClientTitle);
  if (entry->refreshName) title += QStringLiteral(" - ") + QString::fromUtf8(entry->refreshName);
  if (windowTitle() != title) setWindowTitle(title);
  for (frame::Ask ask : entry->asks) AskFor(ask, *page);
}

void CMainFrame::AskFor(frame::Ask ask, CFramePage& page) {
  using frame::Ask;
  switch (ask) {
    case Ask::None: break;
    case Ask::Page: page.Refresh(); break;
    case Ask::Funds: requests_.RequestFunds(GetHandle()); break;
    case Ask::ServerDate: CheckServerDate(); break;
    case Ask::BankList: RequestBankList(); break;
    case Ask::FundInfo: requests_.RequestFundInfo(); break;
    case Ask::RiskGrade: GetCustomerRiskInfo(); break;
    case Ask::QueryRiskGrade: requests_.QueryRiskGrade(); break;
    case Ask::RiskQuestions: requests_.RequestRiskQuestions(); break;
    case Ask::FundShares: requests_.RequestFundShares(); break;
    case Ask::FundAccounts: requests_.RequestFundAccounts(); break;
    case Ask::FundCompanies: requests_.RequestFundCompanies(); break;
    case Ask::CustomerInfo: requests_.RequestCustomerInfo(); break;
    case Ask::IdTypes: requests_.RequestIdTypes(); break;
    case Ask::AccountOpening: OpenFundAccount(page); break;
  }
}

void CMainFrame::OpenFundAccount(CFramePage& page) {
  if (!HasCustomerInfo()) return;
  if (IsInstitution()) {
    ShowWarning("机构户请到营业部进行开户");
  } else if (page.ConfirmNotices()) {
    requests_.RequestIdTypes();
    requests_.RequestFundCompanies();
    requests_.RequestFundAccounts();
  }
}

void CMainFrame::RequestBankList() {
  // No wait when it was asked before or could not be sent.
  if (!requests_.RequestBankList()) return;
  CRequestWaitDlg wait(this, CRequestWaitDlg::kTimeoutMs, Skinned());
  wait.SetText(QString::fromUtf8(kBankWaitText));
  bankRound_.Run(kSubmitSent, wait);
}

void CMainFrame::CheckServerDate() {
  const int server = context_.login.serverDate;
  if (server == 0) return;
  const std::string local = LocalDateText(frame::LocalDate(std::time(nullptr)));
  const std::string remote = LocalDateText(server);
  if (local == remote) return;
  platform::MessageBox(this,
                       platform::Printf("本机日期为  ：%s\n服务器日期为：%s\n必须校对本机日期。", local.c_str(),
                                         remote.c_str()),
                       "提示", platform::MB_OK | platform::MB_ICONWARNING);
}

void CMainFrame::OnTodayOrders() { tree_->SelectPage(shell::kTodayOrdersPage); }

void CMainFrame::OnOpenStartPage(platform::WPARAM wParam) {
  const int type = wParam == 1 ? shell::kStartPage : frame::StartFunctionPageType(startFunction_);
  tree_->SelectPage(type);
  tree_->AcceptCurrentItem();
  ShowPopupNotice();
  requests_.RequestCustomerInfo();
  requests_.QueryRiskGrade();
}

void CMainFrame::ShowPopupNotice() {
  const std::string notice = platform::AnsiToUtf8(context_.login.notice);
  const std::string open = "[弹出/]";
  const size_t begin = notice.find(open);
  if (begin == std::string::npos) return;
  const size_t end = notice.find("[/弹出]", begin + open.size());
  if (end == std::string::npos) return;
  platform::MessageBox(this, notice.substr(begin + open.size(), end - begin - open.size()), "提示",
                       platform::MB_OK | platform::MB_ICONWARNING);
}

bool CMainFrame::HasCustomerInfo() { return shell::ReadCustomerFacts(*context_.document).known; }
bool CMainFrame::IsInstitution() { return shell::ReadCustomerFacts(*context_.document).Institution(); }

CClientDoc* CMainFrame::GetCustomerRiskInfo() {
  if (context_.document->m_CustomerRisk.GetSize() > 0) return context_.document;
  requests_.QueryRiskGrade();
  return nullptr;
}

void CMainFrame::ShowWarning(const char* text) {
  platform::MessageBox(this, text, "提示", platform::MB_OK | platform::MB_ICONWARNING);
}

void CMainFrame::ShowOnPage(int pageType, shell::PageShow what) {
  if (CFramePage* page = Page(pageType)) page->Show(what);
}

void CMainFrame::PostToPage(int pageType, uint32_t message) {
  if (CFramePage* page = Page(pageType)) platform::PostMessage(page->GetHandle(), message, 0, 0);
}

void CMainFrame::PostToFrame(uint32_t message) { platform::PostMessage(GetHandle(), message, 0, 0); }

bool CMainFrame::EndFrameWait() {
  if (!bankRound_.Waiting()) return false;
  bankRound_.Take();
  return true;
}

void CMainFrame::ShowMessage(const std::string& text, const std::string& caption) {
  platform::MessageBox(this, text, caption, platform::MB_OK);
}

void CMainFrame::TellRefusal(uint8_t functionCode, const std::string& text) {
  if (!pageInView_) return;
  platform::SendMessage(pageInView_->GetHandle(), WM_TRADE_REFUSED, functionCode,
                        reinterpret_cast<platform::LPARAM>(&text));
}

int CMainFrame::SendTradeRequest(const TradeRequest& request, platform::HWND window) {
  return context_.requests->SubmitRequest({reinterpret_cast<const uint8_t*>(&request), sizeof request}, 0, window);
}

const CLoginResult& CMainFrame::LoginResult() const {
  return context_.loginResult ? *context_.loginResult : noLogin_;
}

void CMainFrame::ReconnectQuoteSites() { platform::PostMessage(GetHandle(), quotesite::WM_QUOTESITE_RECONNECT, 0, 0); }

void CMainFrame::EndSession() {
  // Too many wrong trading passwords: the client closes, whatever its lock.
  closing_ = true;
  locked_ = false;
  platform::PostMessage(GetHandle(), WM_CLOSE, 0, 0);
}

void CMainFrame::ShowStockInAnalysisProgram(const bridge::BridgeStockRecord& record) {
  copyData_->SendShowStock(record);
}

void CMainFrame::NotifyOrderPages(uint32_t message, platform::WPARAM wParam) {
  // The page in view, and the pages that hear the quote site out of view.
  std::vector<CFramePage*> told{pageInView_};
  for (const frame::PageEntry& entry : frame::PageTable()) {
    if (entry.hearsQuoteSite) told.push_back(Page(entry.type));
  }
  std::vector<CFramePage*> posted;
  for (CFramePage* page : told) {
    if (!page || std::find(posted.begin(), posted.end(), page) != posted.end()) continue;
    posted.push_back(page);
    platform::PostMessage(page->GetHandle(), message, wParam, 0);
  }
}

void CMainFrame::RefillStockCodeBoxes() {
  for (const frame::PageEntry& entry : frame::PageTable()) {
    if (!entry.codeBox) continue;
    if (CFramePage* page = Page(entry.type)) page->FillStockList();
  }
}

int CMainFrame::SubmitBridgeRequest(std::span<const uint8_t> request, platform::HWND requester) {
  return context_.requests->SubmitRequest(request, 0, requester);
}

int CMainFrame::SubmitBridgeQuery(uint8_t functionCode, platform::HWND requester) {
  if (functionCode == kTradeFunds) return requests_.RequestFunds(requester);
  if (functionCode == kTradePositions) return requests_.RequestPositions(requester);
  return kSubmitFailed;
}

std::vector<bridge::BridgeShareholder> CMainFrame::Shareholders() const {
  std::vector<bridge::BridgeShareholder> shareholders;
  for (const JY::LoginRecord& row : LoginResult().Accounts()) {
    const std::string code(row.shareholderCode, strnlen(row.shareholderCode, sizeof row.shareholderCode));
    shareholders.push_back({code, row.market, row.currency});
  }
  return shareholders;
}

void CMainFrame::ClearPositionList() { context_.document->m_Positions.RemoveAll(); }
void CMainFrame::AppendPositionRow(std::span<const uint8_t> row) { context_.document->m_Positions.Add(row); }
void CMainFrame::ClearFundsList() { context_.document->m_Funds.RemoveAll(); }
void CMainFrame::AppendFundsRow(std::span<const uint8_t> row) { context_.document->m_Funds.Add(row); }

void CMainFrame::ShowTradeWindow() {
  OnTodayOrders();
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}
