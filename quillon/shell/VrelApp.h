// The application object of the analysis program: its start-up, in order
// (crash reporting, the install record, the files written from the
// program's resources, the server lists, the quote-site key, the VIP test,
// the command-line rule, the formula file and store, the colour scheme,
// the main frame with its first view, the updater), and the program-wide
// lists and values that start-up reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "quillon/shell/TradeEntryList.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/formutools/FormuToolDialogs.h"
#include "quillon/shell/ProgramVersion.h"
#include "quillon/shell/ResourceFiles.h"
#include "quillon/shell/StartNotices.h"
#include "quillon/shell/StartupSettings.h"
#include "quillon/uikit/FontColor.h"

namespace shell {

class CMainFrame;

class CVrelApp {
 public:
  static constexpr int kVersion = kProgramVersion;
  static constexpr char kTradingClientFile[] = "client";
  static constexpr char kUpdaterFile[] = "岚曜升级程序.exe";

  // modulePath: the program's own file, written into the install record.
  CVrelApp(std::string programFolder, std::string modulePath, const ProgramResources& resources);
  ~CVrelApp();
  CVrelApp(const CVrelApp&) = delete;
  CVrelApp& operator=(const CVrelApp&) = delete;

  // Said last when the program cannot start.
  static constexpr char kCannotStartText[] = "程序无法启动!";

  // The start-up; false ends the program: quietly when the command line is
  // refused, otherwise after a box that ends in kCannotStartText, and then
  // StartFailed() is true.
  bool InitInstance(const std::vector<std::string>& arguments);
  bool StartFailed() const { return startFailed_; }
  // Closes the frame and frees the scheme's fonts.
  int ExitInstance();

  CMainFrame* GetMainFrame() const { return frame_.get(); }
  const std::string& GetServerListPath() const { return serverListPath_; }
  const std::vector<TradeEntryRecord>& GetTradeEntries() const { return tradeEntries_; }
  const std::vector<BranchRecord>& GetBranches() const { return branches_; }
  const std::vector<InfoServerRecord>& GetInfoServers() const { return infoServers_; }
  const TradeServer& GetTradeServer() const { return tradeServer_; }
  const VipFlags& GetVipFlags() const { return vip_; }
  uint8_t GetQuoteLoginFlags() const { return loginFlags_; }
  const Formuate::CFormuManage& GetFormulas() const { return formulas_.GetFormuManage(); }
  bool FormulasLoaded() const { return formulasLoaded_; }
  std::string GetUiResPath(const std::string& name) const;
  std::string GetCrashReportPath() const;

 private:
  // The program's font and colour scheme, handed to the frame; declared
  // first, so it outlives everything that draws with it.
  CFontColor scheme_;

  // Steps up to the command-line rule: what is written and read even when
  // the program then ends.
  bool PrepareFiles();
  bool StartFrame();
  // Shows the reason (when given) with kCannotStartText and gives false.
  // `refused`: a path whose file system's refusal of a write ends the
  // start; the held boxes of the files that file system refused are not
  // shown (one failure, one box). The other held boxes come first.
  bool FailStart(const std::string& reason, const std::string& refused = {});
  // Brings the updater in the program folder up to date from the folder
  // "up" beside the file `updatePath` names, when that lies in the program
  // folder too, and starts it.
  void RunUpdater();
  void RefreshUpdater(const std::string& updatePath, const std::string& target);

  std::string programFolder_;
  std::string modulePath_;
  const ProgramResources& resources_;
  // The boxes of the file steps, until the start knows how it goes on.
  StartNotices notices_;
  std::string serverListPath_;
  std::vector<TradeEntryRecord> tradeEntries_;
  std::vector<BranchRecord> branches_;
  std::vector<InfoServerRecord> infoServers_;
  TradeServer tradeServer_;
  VipFlags vip_;
  uint8_t loginFlags_ = 0;
  // The formula store: loaded at start-up, written back when the program
  // ends.
  // The formula engine of the program's charts, over config/formu.dat.
  CFormuEngine formulas_;
  // The edit and parameter dialogs the engine opens for the charts.
  formutools::CFormuToolDialogs formuDialogs_;
  bool formulasLoaded_ = false;
  bool startFailed_ = false;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace shell
