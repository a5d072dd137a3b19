/*
 * Builds the login dialog and the main frame by filling a context struct for each from the
 * application object. The two calls share state: the dialog gets pointers to the login result and
 * to the session slot held here, and the main frame later reads both, so a login has to come
 * first. Without an application, or without a session when the main frame is asked for, the base
 * class makes the window instead.
 */
#include "client/ProgramWindows.h"

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <vector>

#include <QCoreApplication>
#include <QTimer>

#include "client/frame/MainFrame.h"
#include "client/login/LoginStore.h"
#include "client/session/TerminalIdentity.h"
#include "client/session/TokenLibrary.h"
#include "client/shell/ClientApp.h"
#include "client/shell/RegistryText.h"

namespace {

// The race of the site groups unless Auto under JySvr1 is 0.
bool ReadTradeAutoMode() {
  platform::RegKey key;
  uint32_t value = 1;
  // A key that does not open and a value that cannot be read both count as on; a stored 0 alone
  // turns the mode off. The short circuit keeps ReadDword away from a key that was not opened.
  if (key.Open(platform::RegRoot::CurrentUser, shell::kJySvr1Key) != platform::kRegSuccess ||
      !shell::ReadDword(key, "Auto", value)) {
    return true;
  }
  return value != 0;
}

// The read is bounded by strnlen, so a field filled to its last byte without a terminator still
// gives a text of exactly `size` characters.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The quote-entry indices of the branch the login chose (by its code).
std::vector<int32_t> BranchQuoteEntries(const std::vector<BranchRecord>& branches, const std::string& code) {
  // The first branch with the code wins, and its whole quoteEntry array is copied, unused slots
  // included. An unknown code gives an empty list.
  for (const BranchRecord& branch : branches) {
    if (FieldText(branch.code, sizeof branch.code) != code) continue;
    return std::vector<int32_t>(std::begin(branch.quoteEntry), std::end(branch.quoteEntry));
  }
  return {};
}

}  // namespace

CLoginDlg* CProgramWindows::CreateLoginDlg() {
  if (app_ == nullptr) return CStandInWindows::CreateLoginDlg();
  const shell::SiteLists& sites = app_->Sites();
  LoginContext context;
  // These pointers refer to the application's site lists instead of copying them, so the lists
  // must stay in place while the dialog uses them.
  context.branches = &sites.branches;
  context.tradeEntries = &sites.tradeEntries;
  context.vipEntries = &sites.vipTradeEntries;
  context.tokenEntries = &sites.tokenEntries;
  context.tokens = &TheTokenLibrary();
  context.tokenPin = TokenPinForLogin();
  context.proxy = &app_->Proxy();
  context.interfaceSettings = &app_->Interface();
  context.serverListPath = app_->ServerListPath();
  // The branch notice files are kept in the working folder.
  std::error_code error;
  // The overload with an error code does not throw: if the working folder cannot be read, the
  // path, and so the folder text, is empty.
  context.noticeFolder = std::filesystem::current_path(error).string();
  context.result = &loginResult_;
  context.riskTables = &app_->RiskTables();
  context.imClient = app_->ImClient();
  context.messagingAddress = app_->TradeServerAddr();
  context.messagingPort = app_->TradeServerPort();
  context.messagingClient = &messagingClient_;
  context.autoMode = ReadTradeAutoMode();
  context.manualSite = app_->Trade().currentSel;
  context.loginMode = app_->Trade().exchangeId;
  // There is no break, so with the broker code at indices 2 and 5 the index ends as 5. With no
  // match the context keeps its initial index.
  for (size_t i = 0; i < sites.branches.size(); ++i) {
    if (app_->Trade().brokerCode == sites.branches[i].code) context.branchIndex = static_cast<int>(i);
  }
  shell::LoadUserAccounts(context.accounts);
  context.programFolder = app_->ProgramFolder();
  context.uiStyle = app_->SkinMode();
  context.programPath = QCoreApplication::applicationFilePath().toStdString();
  const ClientKeyImage& image = app_->KeyImage();
  context.keyImage = std::span(reinterpret_cast<const uint8_t*>(&image), sizeof image);
  if (app_->KeyContainerResult() != kKeyContainerOk) {
    context.keyContainerError = KeyContainerErrorText(app_->KeyContainerResult());
  }
  context.failedLogins = &app_->FailedLogins();
  context.diskSerial = app_->DiskSerial();
  // The address is asked for once and then reused from the member. A failed call clears whatever
  // it left behind, so the next dialog tries again instead of showing a partial address.
  if (adapterAddress_.empty() && GetMacAddress(adapterAddress_) != 0) adapterAddress_.clear();
  context.adapterAddress = adapterAddress_;
  // This is the address of the owning pointer itself, so the dialog can store a session in it;
  // CreateMainFrame tests that same pointer.
  context.tradeSession = &tradeSession_;
  auto* dialog = new CClientLoginDlg(context);
  if (const char* screenshot = std::getenv("HOLLIS_SCREENSHOT"); screenshot && *screenshot) {
    // Saves the dialog once it is on screen and leaves.
    const QString file = QString::fromLocal8Bit(screenshot);
    // A zero timer fires from the event loop, after this function has returned the dialog. With
    // the dialog as context object the call is dropped if the dialog is destroyed first, and the
    // file name is captured by value because the local is gone by then.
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
  // The frame gets a plain pointer while ownership stays here, so tradeSession_ must not be reset
  // while the frame uses it.
  context.session = tradeSession_.get();
  context.document = app_->Document();
  context.settings = &app_->Interface();
  const LoginBlocks& blocks = loginResult_.Blocks();
  context.login.fundAccount = loginResult_.State().fundAccount;
  // The customer name comes from the first account record; with no accounts it keeps its initial
  // value.
  if (!loginResult_.Accounts().empty()) {
    const JY::LoginRecord& first = loginResult_.Accounts().front();
    context.login.customerName = FieldText(first.name, sizeof first.name);
  }
  context.login.serverName = tradeSession_->GetSiteName();
  if (blocks.hasServerTime) context.login.serverDate = frame::LocalDate(blocks.serverTime);
  context.login.features = blocks.features;
  context.login.notice = blocks.notice;
  context.login.hasTexts = blocks.hasTexts;
  context.login.serverVersion = blocks.version;
  context.login.downloadPage = blocks.downloadPage;
  // Just the low byte decides: flags of 0x0101 give true, 0x0102 gives false.
  context.login.noticeFlag = (blocks.flags & 0xFF) == 1;
  context.login.newNotice = loginResult_.NewNotice();
  context.login.branchCode = loginResult_.BranchCode();
  context.skinMode = app_->SkinMode();
  context.programFolder = app_->ProgramFolder();
  context.programPath = QCoreApplication::applicationFilePath().toStdString();
  context.keyPassword = app_->KeyPassword();
  context.analysisWindow = app_->AnalysisWindow();
  // The callback captures a copy of the application pointer and not `this`, so it depends on the
  // application's lifetime and not on this object's.
  CClientApp* app = app_;
  context.lastInputTick = [app] { return app->LastInputTick(); };
  context.starter = &starter_;
  context.loginResult = &loginResult_;
  const shell::SiteLists& sites = app_->Sites();
  context.quoteSites.quoteEntries = sites.quoteEntries;
  context.quoteSites.branchQuoteEntries = BranchQuoteEntries(sites.branches, loginResult_.BranchCode());
  context.quoteSites.proxy = app_->Proxy();
  // StockClient.dat is kept in the working folder.
  std::error_code error;
  context.stockListFolder = std::filesystem::current_path(error).string();
  context.noticeFolder = context.stockListFolder;  // beside the login's notice files
  return new CMainFrame(std::move(context));
}
