#include "client/shell/ClientApp.h"

#include <chrono>
#include <filesystem>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "client/session/KeyContainer.h"
#include "client/session/TerminalIdentity.h"
#include "client/session/TokenLibrary.h"
#include "client/shell/ClientStateFolder.h"
#include "client/shell/InstallSteps.h"
#include "client/shell/OldRegistry.h"
#include "client/shell/RegistryText.h"
#include "client/shell/SaveFailure.h"
#include "client/shell/StartupWatchers.h"
#include "platform/Ascii.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/RegistryBatch.h"
#include "platform/Trace.h"
#include "platform/qt/MessageBox.h"
#include "platform/RegistryKeys.h"

namespace {

// The trade server when QmvTServer.ini names none: the local gateway.
constexpr char kDefaultTradeServerAddr[] = "127.0.0.1";
constexpr char kTradeServerSection[] = "QmvT";
constexpr const char* kImClientOptionKey = platform::kQuoteSiteKey;
constexpr size_t kImClientOptionBytes = 100;
constexpr char kImClientProgram[] = "lanyao/UcStar.exe";
constexpr char kSeveralClientsText[] = "你正在打开一个新的交易程序，离开的时候别忘了与其他的交易程序一起退出!";
constexpr char kTooManyFailuresText[] = "登录错误次数太多，必须关掉所有交易程序，重新登录！";
constexpr char kTooManyFailuresCaption[] = "登录提示";
// Posted by the failed-login watcher to the application's own window.
constexpr uint32_t WM_FAILED_LOGIN_EVENT = WM_USER + 1;

uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool IsInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

}  // namespace

CClientApp::CClientApp(std::string programFolder, std::string programPath, std::vector<std::string> args,
                       CClientWindows& windows)
    : programFolder_(std::move(programFolder)),
      programPath_(std::move(programPath)),
      arguments_(shell::ParseStartArguments(args)),
      windows_(windows) {
  const std::string handedOver = shell::TakeHandedOverKeyPassword();
  keyPasswordHandedOver_ = !handedOver.empty();
  keyPassword_ = shell::KeyContainerPasswordForRun(handedOver);
}

CClientApp::~CClientApp() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool CClientApp::InitInstance() {
  // The start goes on without what it could not write: the install record,
  // a skin picture (that picture is then missing), the first-run marks.
  if (!shell::WriteInstallRecord(programPath_)) platform::Trace("start: the install record could not be written\n");
  m_nSkinMode = shell::ReadUiStyle();
  if (!shell::ExtractSkinFiles(programFolder_)) platform::Trace("start: a skin picture could not be written\n");
  const shell::ServerListFile serverList = shell::PrepareServerList(programFolder_, shell::DefaultServerListText());
  m_strServerListPath = serverList.path;
  if (serverList.unwritten) refusalTold_ = serverList.path;
  ReadTradeServerIni();
  ReadImClientOption();
  shell::ConvertOldRegistry();
  LoadSites(serverList.text);
  LoadSettings();
  riskTables_.LoadRiskTables();
  GetDiskSerialNumber(m_szDiskSerial);
  TheTokenLibrary().Load(programFolder_);
  keyContainerResult_ = LoadKeyContainer(keyPassword_, keyImage_, programFolder_);
  if (!shell::DoFirstRunSetup(programPath_, programFolder_)) TellStoreRefused();

  shell::StartFolderEventWatcher(programFolder_);
  analysisWindow_ = arguments_.analysisWindow;
  if (const auto folder = shell::ClientStateFolder()) stateFolder_ = *folder;
  FindEarlierInstance();
  if (HandOverToEarlierInstance()) return false;
  QCoreApplication::instance()->installEventFilter(this);

  StartFailedLoginWatcher();
  if (!stateFolder_.empty()) {
    channel_ = std::make_unique<CInstanceChannel>(stateFolder_, this);
    channel_->Listen(InstanceRole::kLogin);
  }
  std::unique_ptr<CLoginDlg> login(windows_.CreateLoginDlg());
  login->SetEarlierInstance(earlier_);
  loginDlg_ = login.get();
  const int result = login->DoModal();
  loginDlg_ = nullptr;
  if (result == platform::IDCANCEL) return false;
  CloseEarlierInstance();
  return RunMainWindow();
}

void CClientApp::ReadTradeServerIni() {
  const std::string path = programFolder_ + "/" + kTradeServerIniFileName;
  m_strTradeServerAddr = platform::GetPrivateProfileString(kTradeServerSection, "IP", "", path);
  if (m_strTradeServerAddr.empty()) m_strTradeServerAddr = kDefaultTradeServerAddr;
  m_nTradeServerPort = platform::GetPrivateProfileInt(kTradeServerSection, "PORT", kDefaultTradeServerPort, path);
}

void CClientApp::ReadImClientOption() {
  platform::RegKey key;
  std::string option;
  const bool enabled = key.Open(platform::RegRoot::CurrentUser, kImClientOptionKey) == platform::kRegSuccess &&
                       shell::ReadText(key, "QmvT", option, kImClientOptionBytes) &&
                       platform::EqualsIgnoringAsciiCase(option, "enable");
  std::error_code error;
  m_bImClient = enabled && std::filesystem::is_regular_file(
                               platform::ResolvePath(programFolder_ + "/" + kImClientProgram), error);
}

void CClientApp::LoadSites(const std::string& serverListText) {
  shell::AnalysisQuoteSite current;
  const bool hasSite = shell::ReadAnalysisQuoteSite(analysisSites_, current);
  shell::LoadSiteLists(serverListText, hasSite ? std::optional(current) : std::nullopt, sites_);
}

void CClientApp::LoadSettings() {
  const platform::RegistrySnapshot snapshot;
  shell::LoadTradeSettings(trade_, interface_, static_cast<int>(sites_.tradeEntries.size()));
  shell::LoadProxySettings(proxy_);
  // The start goes on with the defaults; the login then offers no
  // remembered accounts, and keeps the stored ones from being saved over.
  if (!snapshot.Failed()) return;
  platform::MessageBox(shell::kStoreUnreadText);
  storeFailureTold_ = true;
}

// The first run's settings were not stored (a full disk, a read-only
// store): the user hears once that the settings cannot be stored, and the
// start goes on. A store that could not be read was told already, and so
// was the refusal of a file system that holds the store too: the server
// list it did not take was named, and that is the same failure.
void CClientApp::TellStoreRefused() {
  platform::Trace("start: the first-run settings were not stored\n");
  if (storeFailureTold_) return;
  storeFailureTold_ = true;
  if (!refusalTold_.empty() && platform::OnOneFileSystem(refusalTold_, platform::RegistryFilePath())) return;
  shell::TellSaveFailed(nullptr);
}

// An earlier client still at its login dialog; with branches to offer,
// the earlier client whose main window runs instead, or none.
void CClientApp::FindEarlierInstance() {
  if (stateFolder_.empty()) return;
  earlier_ = CInstanceChannel::FindEarlierInstance(stateFolder_, InstanceRole::kLogin);
  if (!sites_.branches.empty()) earlier_ = CInstanceChannel::FindEarlierInstance(stateFolder_, InstanceRole::kFrame);
}

// Started by the analysis program while a client of the user runs: that
// client takes the analysis program's window and this one ends. A restart
// by the client itself always goes on to its own login.
bool CClientApp::HandOverToEarlierInstance() {
  if (analysisWindow_ == 0 || arguments_.restart || keyPasswordHandedOver_ || stateFolder_.empty()) return false;
  std::string target = earlier_;
  if (target.empty()) target = CInstanceChannel::FindEarlierInstance(stateFolder_, InstanceRole::kLogin);
  if (target.empty() || !CInstanceChannel::Send(target, kInstancePeer, analysisWindow_)) return false;
  platform::Trace("analysis window %d handed over to %s\n", analysisWindow_, target.c_str());
  return true;
}

void CClientApp::StartFailedLoginWatcher() {
  // The first client of the user starts the shared count afresh.
  const bool first = CInstanceChannel::FindEarlierInstance(stateFolder_, InstanceRole::kLogin).empty() &&
                     CInstanceChannel::FindEarlierInstance(stateFolder_, InstanceRole::kFrame).empty();
  failedLogins_.Open(stateFolder_.empty() ? nullptr : &stateFolder_, first);
  // The watcher's thread only posts to this object's handle: the message is
  // dropped when the object is gone before it arrives.
  const platform::HWND window = GetHandle();
  shell::StartEventWatcher(failedLogins_.EventName(),
                           [window] { platform::PostMessage(window, WM_FAILED_LOGIN_EVENT, 0, 0); });
}

// Every client still at its login dialog ends; a client past it goes on.
void CClientApp::OnFailedLoginEvent() {
  if (!loginDlg_) return;
  platform::MessageBox(loginDlg_->Window(), kTooManyFailuresText, kTooManyFailuresCaption, platform::MB_ICONWARNING);
  std::_Exit(0);
}

void CClientApp::CloseEarlierInstance() {
  if (earlier_.empty()) return;
  if (interface_.openNum == 0) {
    CInstanceChannel::Send(earlier_, kInstanceClose);
    return;
  }
  platform::MessageBox(kSeveralClientsText, "");
}

bool CClientApp::RunMainWindow() {
  document_ = std::make_unique<CClientDoc>();
  if (!document_->OnNewDocument()) return false;
  frame_.reset(windows_.CreateMainFrame(kClientTitle));
  if (!frame_) return false;
  if (channel_) channel_->Listen(InstanceRole::kFrame);
  frame_->show();
  platform::StartProgram(programFolder_ + "/" + kUpdaterProgramName, {"-auto"});
  return true;
}

platform::LRESULT CClientApp::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_FAILED_LOGIN_EVENT) {
    OnFailedLoginEvent();
    return 0;
  }
  return platform::MessageWindow::WindowProc(message, wParam, lParam);
}

bool CClientApp::eventFilter(QObject* watched, QEvent* event) {
  if (IsInputEvent(event->type())) m_dwLastInputTick = TickCount();
  return QObject::eventFilter(watched, event);
}

bool CClientApp::OnInstanceClose() {
  if (loginDlg_) {
    loginDlg_->Close();
    return true;
  }
  if (!frame_) return false;
  frame_->close();
  return true;
}

bool CClientApp::OnPeerWindow(int32_t window) {
  analysisWindow_ = window;
  platform::Trace("analysis window %d adopted\n", window);
  QWidget* front = frame_ ? frame_.get() : loginDlg_ ? loginDlg_->Window() : nullptr;
  if (front) {
    front->showNormal();
    front->raise();
    front->activateWindow();
  }
  return true;
}
