#include "client/ProgramWindows.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QTimer>

#include "client/frame/MainFrame.h"
#include "client/session/TerminalIdentity.h"
#include "client/shell/ClientApp.h"
#include "client/shell/RegistryText.h"

namespace {

// The race of the site groups unless Auto under JySvr1 is 0.
bool ReadTradeAutoMode() {
  platform::RegKey key;
  uint32_t value = 1;
  if (key.Open(platform::RegRoot::CurrentUser, shell::kJySvr1Key) != platform::kRegSuccess ||
      !shell::ReadDword(key, "Auto", value)) {
    return true;
  }
  return value != 0;
}

std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }


}  // namespace

CLoginDlg* CProgramWindows::CreateLoginDlg() {
  if (app_ == nullptr) return CStandInWindows::CreateLoginDlg();
  const shell::SiteLists& sites = app_->Sites();
  LoginContext context;
  context.branches = &sites.branches;
  context.tradeEntries = &sites.tradeEntries;
  context.vipEntries = &sites.vipTradeEntries;
  context.autoMode = ReadTradeAutoMode();
  context.manualSite = app_->Trade().currentSel;
  context.loginMode = app_->Trade().exchangeId;
  for (size_t i = 0; i < sites.branches.size(); ++i) {
    if (app_->Trade().brokerCode == sites.branches[i].code) context.branchIndex = static_cast<int>(i);
  }
  shell::UserAccounts accounts;
  shell::LoadUserAccounts(accounts);
  if (accounts.currentSel >= 0 && static_cast<size_t>(accounts.currentSel) < accounts.accounts.size()) {
    context.presetAccount = accounts.accounts[static_cast<size_t>(accounts.currentSel)].account;
  }
  const ClientKeyImage& image = app_->KeyImage();
  context.keyImage = std::span(reinterpret_cast<const uint8_t*>(&image), sizeof image);
  if (app_->KeyContainerResult() != kKeyContainerOk) {
    context.keyContainerError = KeyContainerErrorText(app_->KeyContainerResult());
  }
  context.failedLogins = &app_->FailedLogins();
  context.diskSerial = app_->DiskSerial();
  if (adapterAddress_.empty() && GetMacAddress(adapterAddress_) != 0) adapterAddress_.clear();
  context.adapterAddress = adapterAddress_;
  context.tradeSession = &tradeSession_;
  auto* dialog = new CClientLoginDlg(context);
  QObject::connect(dialog, &QDialog::accepted, dialog, [this, dialog] { loginAnswer_ = dialog->Result(); });
  if (const char* screenshot = std::getenv("HOLLIS_SCREENSHOT"); screenshot && *screenshot) {
    // Saves the dialog once it is on screen and leaves.
    const QString file = QString::fromLocal8Bit(screenshot);
    QTimer::singleShot(0, dialog, [dialog, file] {
      dialog->grab().save(file);
      dialog->reject();
    });
  }
  return dialog;
}

QWidget* CProgramWindows::CreateMainFrame(const std::string& title) {
  if (!app_ || !tradeSession_) return CStandInWindows::CreateMainFrame(title);
  FrameContext context;
  context.requests = &TradeRequests();
  context.session = tradeSession_.get();
  context.document = app_->Document();
  context.settings = &app_->Interface();
  context.login.fundAccount = loginAnswer_.fundAccount;
  if (!loginAnswer_.accounts.empty()) {
    const JY::LoginRecord& first = loginAnswer_.accounts.front();
    context.login.customerName = FieldText(first.name, sizeof first.name);
  }
  context.login.serverName = tradeSession_->GetSiteName();
  if (loginAnswer_.blocks.hasServerTime) context.login.serverDate = frame::LocalDate(loginAnswer_.blocks.serverTime);
  context.login.features = loginAnswer_.blocks.features;
  context.login.notice = loginAnswer_.blocks.notice;
  context.skinMode = app_->SkinMode();
  context.programFolder = app_->ProgramFolder();
  context.programPath = QCoreApplication::applicationFilePath().toStdString();
  context.keyPassword = app_->KeyPassword();
  context.analysisWindow = app_->AnalysisWindow();
  CClientApp* app = app_;
  context.lastInputTick = [app] { return app->LastInputTick(); };
  context.starter = &starter_;
  return new CMainFrame(std::move(context));
}
