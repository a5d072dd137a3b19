// The trading client's application object: the start-up that prepares
// everything the login and the main frame rely on, the process-wide rules
// (the folder's upgrade event, the shared failed-login count, an earlier
// client of the user), the login and, after it, the main window and the
// firm's updater. It exists once, made by main(), and holds the values the
// rest of the client reads for the whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "client/shell/ClientDoc.h"
#include "client/shell/ClientSettings.h"
#include "client/shell/FailedLoginCounter.h"
#include "client/shell/InstanceChannel.h"
#include "client/shell/LoginDlg.h"
#include "client/shell/RiskTables.h"
#include "client/shell/SiteLists.h"
#include "client/shell/StartArguments.h"
#include "common/ClientKeyContainer.h"
#include "platform/qt/MessageWindow.h"

class QWidget;

inline constexpr char kClientTitle[] = "岚曜交易4.93";
inline constexpr char kTradeServerIniFileName[] = "QmvTServer.ini";
inline constexpr char kUpdaterProgramName[] = "岚曜自动升级.exe";
inline constexpr int kDefaultTradeServerPort = 8001;

// Its message window receives what the failed-login watcher posts from
// its own thread.
class CClientApp : public QObject, public platform::MessageWindow, public CInstanceChannelOwner {
  Q_OBJECT

 public:
  // programPath: the running program's file; args: argv[1] onwards.
  CClientApp(std::string programFolder, std::string programPath, std::vector<std::string> args,
             CClientWindows& windows);
  ~CClientApp() override;

  // The start-up; true when the main window runs, false to end the process.
  bool InitInstance();

  const std::string& ProgramFolder() const { return programFolder_; }
  const std::string& ServerListPath() const { return m_strServerListPath; }
  const std::string& TradeServerAddr() const { return m_strTradeServerAddr; }
  int TradeServerPort() const { return m_nTradeServerPort; }
  bool ImClient() const { return m_bImClient; }
  int SkinMode() const { return m_nSkinMode; }
  const std::string& DiskSerial() const { return m_szDiskSerial; }
  // The key-container password of this run, in the ANSI code page (never
  // traced or shown).
  const std::string& KeyPassword() const { return keyPassword_; }
  int KeyContainerResult() const { return keyContainerResult_; }
  const ClientKeyImage& KeyImage() const { return keyImage_; }
  int AnalysisWindow() const { return analysisWindow_; }
  const std::string& EarlierInstance() const { return earlier_; }
  // Milliseconds of the monotonic clock at the last key or mouse input.
  uint32_t LastInputTick() const { return m_dwLastInputTick; }

  shell::SiteLists& Sites() { return sites_; }
  shell::TradeSettings& Trade() { return trade_; }
  shell::InterfaceSettings& Interface() { return interface_; }
  shell::ProxySettings& Proxy() { return proxy_; }
  shell::AnalysisQuoteSites& AnalysisSites() { return analysisSites_; }
  shell::CRiskTables& RiskTables() { return riskTables_; }
  CFailedLoginCounter& FailedLogins() { return failedLogins_; }
  CClientDoc* Document() { return document_.get(); }
  QWidget* MainWindow() { return frame_.get(); }

 protected:
  // Keeps the time of the last keyboard or mouse input for the idle lock.
  bool eventFilter(QObject* watched, QEvent* event) override;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  bool OnInstanceClose() override;
  bool OnPeerWindow(int32_t window) override;

  void ReadTradeServerIni();
  void ReadImClientOption();
  void LoadSites(const std::string& serverListText);
  // The trade, interface and proxy settings of the store; says so when the
  // store could not be read.
  void LoadSettings();
  void TellStoreRefused();
  void FindEarlierInstance();
  bool HandOverToEarlierInstance();
  void StartFailedLoginWatcher();
  void OnFailedLoginEvent();
  void CloseEarlierInstance();
  bool RunMainWindow();

  std::string programFolder_;
  std::string programPath_;
  shell::StartArguments arguments_;
  CClientWindows& windows_;  // not owned: main()'s, alive for the whole run

  std::string m_strTradeServerAddr;
  int m_nTradeServerPort = 0;
  bool m_bImClient = false;
  uint32_t m_dwLastInputTick = 0;
  std::string m_szDiskSerial;
  int m_nSkinMode = 0;
  std::string m_strServerListPath;

  std::string keyPassword_;
  bool keyPasswordHandedOver_ = false;
  int keyContainerResult_ = kKeyContainerWrongPassword;
  ClientKeyImage keyImage_{};
  int analysisWindow_ = 0;
  std::string stateFolder_;
  std::string earlier_;
  // The start told that the store cannot be read or written.
  bool storeFailureTold_ = false;
  // A file the start told it could not write (the server list); empty when
  // none.
  std::string refusalTold_;

  shell::SiteLists sites_;
  shell::TradeSettings trade_;
  shell::InterfaceSettings interface_;
  shell::ProxySettings proxy_;
  shell::AnalysisQuoteSites analysisSites_;
  shell::CRiskTables riskTables_;
  CFailedLoginCounter failedLogins_;
  std::unique_ptr<CInstanceChannel> channel_;
  CLoginDlg* loginDlg_ = nullptr;  // not owned: set while the login dialog runs
  std::unique_ptr<CClientDoc> document_;
  std::unique_ptr<QWidget> frame_;
};
