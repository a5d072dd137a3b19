#include "quillon/shell/VrelApp.h"

#include <QDialog>
#include <QScreen>

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "platform/Trace.h"
#include "platform/FileCopy.h"
#include "platform/FolderNames.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/market/settings/HqSrvRegKey.h"
#include "quillon/shell/CrashReport.h"
#include "quillon/quotes/QuotationView.h"
#include "quillon/shell/InstallRecord.h"
#include "quillon/shell/MainFrame.h"
#include "quillon/uikit/FontColor.h"
#include "platform/RegistryKeys.h"

namespace shell {

CVrelApp::CVrelApp(std::string programFolder, std::string modulePath, const ProgramResources& resources)
    : programFolder_(std::move(programFolder)), modulePath_(std::move(modulePath)), resources_(resources) {
  formulas_.SetDialogs(&formuDialogs_);
}

CVrelApp::~CVrelApp() { ExitInstance(); }

std::string CVrelApp::GetUiResPath(const std::string& name) const { return shell::GetUiResPath(programFolder_, name); }

std::string CVrelApp::GetCrashReportPath() const { return programFolder_ + "/" + kCrashReportFileName; }

bool CVrelApp::InitInstance(const std::vector<std::string>& arguments) {
  ShowPendingCrashReport(GetCrashReportPath(), [](QDialog& dialog) { return dialog.exec(); });
  InstallCrashFilter(GetCrashReportPath(), kVersion);
  // The record is written again at every start.
  if (!RegisterInstallation(modulePath_, kVersion)) platform::Trace("the installation was not recorded");
  if (!PrepareFiles()) return false;
  if (!CheckCommandLine(arguments)) {
    notices_.Show();
    return false;
  }
  const std::string configFolder = programFolder_ + "/" + platform::kConfigFolderName;
  platform::CreateFolders(configFolder);
  if (!Formuate::ExtractDefaultFormuFile(true)) return FailStart("解出资源中的公式相关文件出错!", configFolder);
  // The last file step: what the program folder refused is told now.
  notices_.Show();
  formulasLoaded_ = formulas_.GetFormuManage().LoadFile();
  scheme_.LoadCurrentScheme();
  scheme_.CacheChartColors();
  if (!StartFrame()) return FailStart({});
  RunUpdater();
  return true;
}

bool CVrelApp::FailStart(const std::string& reason, const std::string& refused) {
  startFailed_ = true;
  // A refusal that ends the start is told by its box alone, also where the
  // file steps before met it; what they met otherwise comes first.
  if (!refused.empty()) notices_.EndsOnRefusal(refused);
  notices_.Show();
  // The step that failed and what it means, in one box: the last one of
  // the start.
  platform::MessageBox(reason.empty() ? kCannotStartText : reason + "\n" + kCannotStartText, "",
                       platform::MB_ICONERROR);
  return false;
}

bool CVrelApp::PrepareFiles() {
  ExtractUiFiles(resources_, programFolder_, notices_);
  serverListPath_ = CreateServerListFile(resources_, programFolder_, notices_);
  tradeEntries_ = LoadTradeEntries(serverListPath_, kTradeEntrySection);
  branches_ = LoadBranchList(serverListPath_, tradeEntries_);
  infoServers_ = LoadInfoServers(programFolder_);
  tradeServer_ = ReadTradeServer(programFolder_);
  CHqSrvRegKey sites;
  // A store that cannot be opened on the file system that refused the
  // files above (a full or read-only disk) is that one refusal again.
  if (sites.Open(false) != platform::kRegSuccess) return FailStart("读取注册表失败!", platform::RegistryFilePath());
  if (sites.GetReadVipList() == 1) vip_ = RunVipTest();
  loginFlags_ = ReadQuoteLoginFlags(vip_);
  return true;
}

bool CVrelApp::StartFrame() {
  QuoteLinkSettings settings;
  settings.vip = vip_.IsVip();
  settings.loginFlags = loginFlags_;
  settings.infoServers = infoServers_;
  settings.infoLogin = ReadInfoLoginSettings();
  frame_ = std::make_unique<CMainFrame>(programFolder_, std::move(settings), scheme_,
                                        programFolder_ + "/" + kTradingClientFile);
  frame_->SetFormulaEngine(&formulas_);
  tradegw::JYLoginContext& login = frame_->GetTradeLoginContext();
  login.tradeEntries = tradeEntries_;
  login.vipEntries = LoadTradeEntries(serverListPath_, kVipTradeEntrySection);
  login.branches = branches_;
  login.vipCustomer = vip_.IsVip();
  login.messagingServer = {tradeServer_.host, tradeServer_.port};
  if (!frame_->Create()) return false;
  frame_->StartWork();
  // The frame opens maximised on its screen's work area. A window manager
  // maximises it on request; without one the request changes nothing, so
  // the frame is placed on the work area before it is shown.
  frame_->setGeometry(frame_->screen()->availableGeometry());
  frame_->showMaximized();
  frame_->OpenHomeView();
  frame_->OpenHomePage();
  return true;
}

void CVrelApp::RunUpdater() {
  platform::RegKey key;
  if (key.Open(platform::RegRoot::CurrentUser, platform::kHollisKey) != platform::kRegSuccess) return;
  const std::string target = programFolder_ + "/" + kUpdaterFile;
  std::string updatePath;
  if (key.QueryStringValue("updatepath", updatePath, 1023) == platform::kRegSuccess) RefreshUpdater(updatePath, target);
  // The updater is an outside program; it is started only where one is installed.
  if (access(target.c_str(), X_OK) == 0) platform::StartProgram(target, {"-auto"});
}

void CVrelApp::RefreshUpdater(const std::string& updatePath, const std::string& target) {
  const size_t cut = updatePath.find_last_of("\\/");
  const std::string source = platform::ResolvePath(
      (cut == std::string::npos ? std::string() : updatePath.substr(0, cut)) + "/up/" + kUpdaterFile);
  std::error_code error;
  if (!std::filesystem::exists(source, error)) return;
  // The value can be set by any imported registry text: a program from a
  // folder outside the program folder (which anybody may be able to write)
  // is neither copied nor run, and the updater already in place is.
  if (const char* refusal = platform::UpdateCopyRefusal(programFolder_, source, target)) {
    platform::Trace("updater: %s %s; not copied", source.c_str(), refusal);
    return;
  }
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (platform::CopyFileReplacing(source, target)) {
      // A source the disk keeps (traced) is only copied again at the next
      // start.
      static_cast<void>(platform::RemoveFile(source));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  platform::Trace("updater: %s could not be copied over %s; the updater in place is run", source.c_str(),
                  target.c_str());
}

int CVrelApp::ExitInstance() {
  frame_.reset();
  scheme_.DeleteFonts();
  return 0;
}

}  // namespace shell
