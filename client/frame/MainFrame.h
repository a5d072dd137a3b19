// The trading client's one main window, made after a successful login.
// Left of a splitter the function tree, right of it the pane in which the
// business pages are shown; tool bars above, the status panes below. It is
// the hub of the running client: it owns the trade session's events (the
// keep-alive every 30 seconds, the restart with "AUTOLOG" once the session
// is lost), routes every trade answer to the page that asked or files it
// into the document, switches the pages, locks itself or starts a new
// login after the idle minutes, and keeps its window position.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QMainWindow>

#include "client/bridge/CopyDataWnd.h"
#include "client/frame/AnswerDispatcher.h"
#include "client/frame/ClientUI.h"
#include "client/frame/FileViewBar.h"
#include "client/widgets/FramePage.h"
#include "client/frame/FrameNotices.h"
#include "client/frame/FramePlacement.h"
#include "client/frame/FrameRequests.h"
#include "client/frame/QuoteSiteChoice.h"
#include "client/frame/Restart.h"
#include "client/frame/StartPage.h"
#include "client/shell/LoginResult.h"
#include "client/orders/OrderPageLinks.h"
#include "client/widgets/OrderPrompts.h"
#include "client/widgets/TradePasswordGuard.h"
#include "client/quotesite/QuoteSiteConnector.h"
#include "client/session/RequestRound.h"
#include "client/shell/ClientSettings.h"
#include "client/shell/ClientView.h"
#include "client/shell/InstallSteps.h"
#include "client/shell/PageServices.h"
#include "platform/qt/MessageWindow.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QTimer;
class CClientDoc;
namespace JY {
class CPkgSession;
}

namespace frame {
// yyyymmdd of a time (seconds since 1970) in local time.
int LocalDate(int64_t seconds);
}  // namespace frame

// What the login leaves for the frame (texts in the ANSI code page).
struct FrameLogin {
  std::string fundAccount;
  std::string customerName;  // of the first shareholder account
  std::string serverName;    // UTF-8
  int serverDate = 0;        // yyyymmdd of the server's clock; 0 when not sent
  std::string features;      // the feature tags, "<FUND_KH>" among them
  std::string notice;        // the branch notice
  // The login answer's texts for the shell: whether it carried them, the
  // server's program version, the download page, the notice flag (the
  // notice opens the welcome page) and whether the notice is new.
  bool hasTexts = false;
  std::string serverVersion;
  std::string downloadPage;
  bool noticeFlag = false;
  bool newNotice = false;
  std::string branchCode;
};

// What the frame works with; everything outlives it.
struct FrameContext {
  TradeRequestQueue* requests = nullptr;
  JY::CPkgSession* session = nullptr;  // the session that won the login
  CClientDoc* document = nullptr;
  shell::InterfaceSettings* settings = nullptr;
  FrameLogin login;
  int skinMode = 0;  // 1: the skinned chrome
  std::string programFolder;  // where the skin pictures are
  int windowsKind = 3;  // the NT family
  std::string programPath;
  std::string keyPassword;  // ANSI, never shown
  int analysisWindow = 0;
  std::function<uint32_t()> lastInputTick;  // ms of the steady clock at the last input
  std::function<uint32_t()> tickCount;      // the steady clock in ms
  frame::CProgramStarter* starter = nullptr;
  // The login's results for the order pages; without them the pages see
  // an empty login.
  const CLoginResult* loginResult = nullptr;
  // The order pages' questions; null: the real dialogs.
  COrderPrompts* prompts = nullptr;
  // The quote sites the order pages take their quotes from, the folder of
  // StockClient.dat and how long each connection step runs alone.
  quotesite::QuoteSiteSources quoteSites;
  std::string stockListFolder = ".";
  int quoteStepMs = quotesite::CQuoteSiteConnector::kStepMs;
  // The program's version text, from which the local version is built.
  std::string programVersion = shell::kInstallVersion;
  // Where the branch notice files are kept; empty: none is written.
  std::string noticeFolder;
  // Picks a quote site in the site dialogs; null: the menu.
  std::function<int(const shell::AnalysisQuoteSites&)> pickQuoteSite;
  // How long a request may go unanswered before the user is told.
  uint32_t noAnswerMs = kTradeNoAnswerMs;
};

class CMainFrame : public QMainWindow,
                   public platform::MessageWindow,
                   private CClientViewHost,
                   private CFileViewBarOwner,
                   private frame::CAnswerHost,
                   private CPageServices,
                   private COrderPageLinks,
                   private quotesite::QuoteSiteOwner,
                   private bridge::CCopyDataOwner,
                   private CStartPageOwner {
 public:
  static constexpr uint32_t kKeepAliveTimer = 10011;
  static constexpr uint32_t kIdleTimer = 1;
  static constexpr uint32_t kNoticeTimer = 2;
  static constexpr uint32_t kNoAnswerTimer = 3;
  static constexpr int kKeepAliveMs = 30000;
  static constexpr int kIdleCheckMs = 1000;
  static constexpr int kNoticeBlinkMs = 400;

  explicit CMainFrame(FrameContext context);
  ~CMainFrame() override;

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnTimer(uint32_t id) override;

  // Creates the page of a type on first use, shows it in place of the page
  // in view and asks for its data; an unknown type does nothing.
  void ShowPage(int pageType) override;
  void OnRefresh();
  void OnTodayOrders();
  void OnOpenStartPage(platform::WPARAM wParam);
  // Toggles the full fund account in the status text and saves the choice.
  void OnFullAccount();
  void OnLock();
  // The notice button: the blinking stops, the branch notice is saved and
  // the start page selected.
  void OnNotice();
  // The modal dialogs of the frame's commands.
  void OnSettings();
  void OnVersion(bool noticeMode = false);
  void OnSiteInfo();
  void OnAbout();
  // Offers the risk questionnaire, once a run, to an individual customer
  // who has not been assessed.
  void OnRiskCheck();
  // Starts a new login with "AUTOLOG" and ends this instance.
  void Relogin();
  // Customer tests on the first rows of the document's tables.
  bool HasCustomerInfo() override;
  bool IsInstitution() override;
  // The document when the customer's risk grade is held; otherwise the
  // grade is asked for and null returned.
  CClientDoc* GetCustomerRiskInfo();

  frame::CFrameRequests& Requests() { return requests_; }
  frame::CAnswerDispatcher& Dispatcher() { return dispatcher_; }
  CFileViewBar* FileViewBar() const { return tree_; }
  CFramePage* Page(int pageType) const;
  CFramePage* PageInView() const { return pageInView_; }
  int PageTypeInView() const { return pageTypeInView_; }
  const frame::LayoutMetrics& Metrics() const { return metrics_; }
  const QString& StatusText(int index) const { return statusTexts_[index]; }
  // The passing note of the status line, empty when none shows.
  QString StatusNote() const;
  // Shows a note in the status line for a while, in place of the server's name.
  void ShowStatusNote(const QString& text);
  bool Locked() const { return locked_; }
  const UI::CClientUI& Chrome() const { return chrome_; }
  // The quote-site connection of the order pages and the bridge window.
  const quotesite::CQuoteSiteConnector& QuoteSites() const { return *quoteSites_; }
  const bridge::CCopyDataWnd& CopyDataWindow() const { return *copyData_; }
  const frame::CFrameNotices& Notices() const { return notices_; }
  QAction* NoticeAction() const { return noticeAction_; }
  // The start function in force: the setting, or the welcome page when a
  // new notice asks for it.
  int StartFunction() const { return startFunction_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The function keys, as they reach any widget of the frame.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // In skin mode the frame draws its own caption, menu bar and status band.
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The notice button's picture of the blink phase; both have one size.
  void ShowNoticePicture(bool on);
  // CClientViewHost
  QWidget* CurrentPage() override { return pageInView_; }
  // CFileViewBarOwner
  void ShowWarning(const char* text) override;
  void NoteMissingCustomerInfo() override;
  // CAnswerHost
  bool PageExists(int pageType) override { return Page(pageType) != nullptr; }
  void ShowOnPage(int pageType, shell::PageShow what) override;
  void PostToPage(int pageType, uint32_t message) override;
  void PostToFrame(uint32_t message) override;
  bool EndFrameWait() override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  void TellRefusal(uint8_t functionCode, const std::string& text) override;
  // CPageServices
  int SendTradeRequest(const TradeRequest& request, platform::HWND window) override;
  int SendFieldListRequest(std::span<const uint8_t> request, platform::HWND window) override {
    return context_.requests->SubmitRequest(request, 1, window);
  }
  platform::HWND FrameWindow() const override { return GetHandle(); }
  std::span<const uint8_t> LastTradeAnswer() const override { return context_.requests->LastAnswer(); }
  void RequestFunds(platform::HWND window) override { requests_.RequestFunds(window); }
  void RequestPositions() override { requests_.RequestPositions(GetHandle()); }
  const CLoginResult& LoginResult() const override;
  CClientDoc& Document() override { return *context_.document; }
  const std::string& ProgramFolder() const override { return context_.programFolder; }
  std::span<const shell::SecurityEntry> SecurityTable() const override { return quoteSites_->Securities().Entries(); }
  std::span<const uint8_t> BankList() const override { return dispatcher_.BankList().Bytes(); }
  COrderPrompts& Prompts() override { return context_.prompts ? *context_.prompts : prompts_; }
  widgets::CTradePasswordGuard& PasswordGuard() override { return passwordGuard_; }
  void EndSession() override;
  void SellPosition(bool thirdBoard, int documentIndex) override;
  void BuyCode(const std::string& code) override;
  void RedeemFundShare(int documentIndex) override;
  // COrderPageLinks
  quotesite::CHqSiteSession* QuoteSite() const override { return quoteSites_->QuoteSite(); }
  bool IsConnectingQuoteSite() const override { return quoteSites_->IsConnectingQuoteSite(); }
  std::span<const uint8_t> SecurityTypes() const override { return quoteSites_->Securities().Types(); }
  const quotesite::CLimitList& Limits() const override { return quoteSites_->Limits(); }
  void ReconnectQuoteSites() override;
  void ShowStockInAnalysisProgram(const bridge::BridgeStockRecord& record) override;
  // QuoteSiteOwner
  void NotifyOrderPages(uint32_t message, platform::WPARAM wParam) override;
  void RefillStockCodeBoxes() override;
  // CCopyDataOwner
  int SubmitBridgeRequest(std::span<const uint8_t> request, platform::HWND requester) override;
  int SubmitBridgeQuery(uint8_t functionCode, platform::HWND requester) override;
  std::string FundAccount() const override { return context_.login.fundAccount; }
  std::vector<bridge::BridgeShareholder> Shareholders() const override;
  void ClearPositionList() override;
  void AppendPositionRow(std::span<const uint8_t> row) override;
  void ClearFundsList() override;
  void AppendFundsRow(std::span<const uint8_t> row) override;
  void ShowTradeWindow() override;
  // CStartPageOwner
  std::string StartPageText(bool withRiskLevel) override;
  bool SaveBranchNotice() override { return notices_.SaveBranchNotice(); }

  frame::QuoteSiteAccess QuoteSiteDialogs();

  // A new page of the entry's type, made as its row says.
  std::unique_ptr<CFramePage> MakePage(const frame::PageEntry& entry);
  // Selects the page that takes the preset; null when it was not made.
  CFramePage* SelectPresetPage(frame::Preset preset);

  void BuildMenus();
  void BuildToolBars();
  void BuildFunctionKeys();
  void SetStatusText(int index, const QString& text);
  // Flips the full-account display and stores it as showname; false when
  // the store did not take it.
  bool ToggleFullAccount();
  void PlaceWindow();
  void OnAnswer(platform::WPARAM wParam);
  void OnSessionNotify(platform::WPARAM event);
  // Tells the windows whose requests went unanswered, or the status line.
  void ReportUnanswered();
  void OnIdleCheck();
  void OnUnlock();
  // One step of what a page asks for when it comes into view.
  void AskFor(frame::Ask ask, CFramePage& page);
  void OpenFundAccount(CFramePage& page);
  void RequestBankList();
  void CheckServerDate();
  void ShowPopupNotice();
  void Restart(bool autoLog);
  bool Skinned() const override { return context_.skinMode == 1; }
  UI::FrameState ChromeState() const { return {isMinimized(), isMaximized()}; }
  void ApplySystemCommand(UI::SystemCommand command);
  void ShowSkinMenu(int position);

  FrameContext context_;
  UI::CClientUI chrome_;
  std::vector<QMenu*> menus_;  // the frame's menus, built once
  frame::CFrameRequests requests_;
  frame::CAnswerDispatcher dispatcher_;
  frame::LayoutMetrics metrics_;
  frame::WindowPos position_;
  CFileViewBar* tree_;
  CClientView* view_;
  QToolBar* toolBar_ = nullptr;
  QWidget* lockCover_ = nullptr;  // hides the tree and the pages while locked
  QAction* fullAccountAction_ = nullptr;  // checked while the full account shows
  QAction* noticeAction_ = nullptr;       // blinks while a new notice waits
  QLabel* statusPanes_[2] = {nullptr, nullptr};
  QString statusTexts_[2];
  QString statusNote_;  // the skinned chrome's passing note
  QTimer* noteTimer_ = nullptr;
  std::map<int, std::unique_ptr<CFramePage>> pages_;
  CFramePage* pageInView_ = nullptr;
  int pageTypeInView_ = shell::kNoPage;
  CLoginResult noLogin_;  // the login of a frame made without one
  widgets::CTradePasswordGuard passwordGuard_;
  COrderPrompts prompts_;
  std::unique_ptr<bridge::CCopyDataWnd> copyData_;
  std::unique_ptr<quotesite::CQuoteSiteConnector> quoteSites_;
  session::CRequestRound bankRound_;  // the bank-list wait
  uint32_t createdTick_ = 0;
  frame::CFrameNotices notices_;
  int startFunction_;
  bool riskOffer_ = true;  // the risk questionnaire is offered once a run
  bool fullAccount_;
  bool locked_ = false;
  bool unlocking_ = false;  // the unlock's password dialog is open
  bool closing_ = false;
};
