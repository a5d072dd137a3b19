// The trading client's login dialog ("登录到营业部"): branch, login mode,
// account, password and verification code; the checks of the account
// rules and the code; the race of the branch's trade sites (a first group,
// then the public sites; or the one site chosen by hand); the key exchange
// on the winner; the login request and the handling of its answer, whose
// results go into the program's CLoginResult. While a hardware token is
// plugged in the login races the token sites and proves the token in its
// request.
//
// The account can be shown masked ("保护账号", kept in client.ini) and a
// new account remembered as a preset account ("记住账号"). The anti-virus
// library of the scan before a login is not on this system, so the scan
// controls stay hidden, as wherever the library is missing.
//
// The settings sheet edits the preset accounts, the trade sites, the proxy
// and the interface settings, and stores them on OK.
//
// In the skinned look (interface style 1) the window has no frame or
// caption and draws its own background (CLoginSkin); in both looks it can
// be dragged by any free spot.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QSize>

#include "client/login/AccountField.h"
#include "common/LoginAnswer.h"
#include "client/login/LoginRace.h"
#include "client/login/LoginRequest.h"
#include "client/shell/LoginResult.h"
#include "common/MessagingClient.h"
#include "client/login/WrongCodeCounter.h"
#include "client/shell/LoginDlg.h"
#include "platform/qt/MessageWindow.h"

class QComboBox;
class QLabel;
struct LoginSettingsValues;
class QLineEdit;
class QPushButton;
class CFailedLoginCounter;
class CTokenLibrary;
class CYZM;

namespace UI {
class CQmvStatic;
}  // namespace UI

// What the login works with; everything is owned by the caller and lives
// as long as the dialog.
struct LoginContext {
  const std::vector<BranchRecord>* branches = nullptr;
  const std::vector<TradeEntryRecord>* tradeEntries = nullptr;
  const std::vector<TradeEntryRecord>* vipEntries = nullptr;
  const std::vector<TradeEntryRecord>* tokenEntries = nullptr;
  bool autoMode = true;    // race the groups; false: the site chosen by hand
  int manualSite = 0;      // the visible trade entries, then the user's own sites
  // The program's proxy and interface settings, which the settings sheet
  // changes; without them the dialog keeps its own.
  shell::ProxySettings* proxy = nullptr;
  shell::InterfaceSettings* interfaceSettings = nullptr;
  // The token library; without it, or while no token is plugged in, the
  // login is the password login.
  CTokenLibrary* tokens = nullptr;
  std::string tokenPin;
  int branchIndex = 0;
  int loginMode = 0;
  shell::UserAccounts accounts;  // the preset accounts; a remembered one is added and stored
  std::string programFolder;     // holds client.ini
  // The interface switch stores the other look and starts the program again.
  int uiStyle = 0;
  std::string programPath;
  std::span<const uint8_t> keyImage;  // the client key container image
  std::string keyContainerError;      // UTF-8; empty when the image was opened
  CFailedLoginCounter* failedLogins = nullptr;
  std::string diskSerial;
  std::string adapterAddress;
  std::string downloadPage;  // used when the gateway names none
  std::string serverListPath;  // its [QmvT] section switches the messaging client
  std::string noticeFolder;    // where the branch notice files are kept
  // Receives the results of a successful login; without it the dialog keeps
  // its own.
  CLoginResult* result = nullptr;
  // The program's risk-level tables, replaced by those the login brings.
  shell::CRiskTables* riskTables = nullptr;
  // The messaging client: signed on after a login when imClient is set and
  // the branch has it; the signed-on client goes to messagingClient.
  bool imClient = false;
  std::string messagingAddress;
  int messagingPort = 0;
  std::function<std::unique_ptr<CMessagingClient>()> createMessaging = CreateMessagingClient;
  std::unique_ptr<CMessagingClient>* messagingClient = nullptr;
  // Receives the winning session after a successful login; without it the
  // session stays with the dialog.
  std::unique_ptr<JY::CPkgSession>* tradeSession = nullptr;
};

class CClientLoginDlg : public QDialog, public CLoginDlg, private platform::MessageWindow {
 public:
  explicit CClientLoginDlg(const LoginContext& context, QWidget* parent = nullptr);
  ~CClientLoginDlg() override;

  void SetEarlierInstance(const std::string& instance) override { earlier_ = instance; }
  int DoModal() override { return exec() == QDialog::Accepted ? 1 : 2; }
  void Close() override { reject(); }
  // Quitting also lets the messaging client go.
  void reject() override;
  QWidget* Window() override { return this; }

  // After a successful login: what it brought.
  const CLoginResult& Result() const { return *result_; }
  // The picture whose code must be typed.
  const CYZM& Picture() const { return *picture_; }
  QString StatusText() const;

  // The login button.
  void OnLogin();

  // The picture of the two key-pad buttons, our own small keyboard.
  static constexpr QSize kKeyPadPictureSize{21, 16};
  static QImage KeyPadPicture();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // The status line's hint for the field that gets the focus.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnTimer(uint32_t id) override;
  bool CheckInputs();
  bool StartRace();
  void OnRaceOver();
  void ConnectWinner();
  void SendLoginRequest();
  void OnTradeAnswer(platform::WPARAM wParam, platform::LPARAM lParam);
  void OnRefused(const std::string& message);
  void OnAccepted(const LoginAnswer& answer);
  // The branch the account belongs to becomes the current one; its
  // four-character code, or empty.
  std::string SelectAccountBranch(const LoginAnswer& answer);
  void SignOnMessaging(const LoginAnswer& answer, const std::string& qmvtSection,
                       const std::string& accountBranchCode);
  bool StartManualRace();
  // The token request; false, with the user told, when the token cannot
  // prove itself.
  bool BuildTokenRequest(std::vector<uint8_t>& request);
  bool TokenPresent();
  void UpdateTokenLabel();
  void FailRace(const char* text);
  void SetInputsEnabled(bool enabled);
  void ResetDialog();
  void SetStatus(const QString& text);
  // The children, in the places the dialog gives them; the buttons.
  struct Buttons {
    QWidget *login, *quit, *settings, *switchLook, *accountPad, *passwordPad;
  };
  Buttons MakeButtons();
  // A key-pad button: the picture alone, no caption.
  QPushButton* MakeKeyPadButton(int id);
  void LayOut(const Buttons& buttons);
  void OnSwitchInterface();
  void OnSettings();
  // What the settings sheet confirmed, into the store; false when a part of
  // it could not be written.
  [[nodiscard]] static bool StoreSettings(const LoginSettingsValues& values);
  // The soft key pad for one field; the focus goes on to next after a text.
  void OpenKeyPad(const QString& title, int maxLength, QLineEdit* target, QWidget* next);

  LoginContext context_;
  QComboBox* branch_;
  QComboBox* mode_;
  CAccountField* account_;
  QLineEdit* password_;
  QLineEdit* code_;
  CYZM* picture_;
  UI::CQmvStatic* status_;
  QLabel* tokenLabel_;
  std::vector<QWidget*> inputs_;
  WrongCodeCounter wrongCodes_;
  LoginRace race_;
  LoginRequestFields request_;
  std::unique_ptr<CMessagingClient> messaging_;
  bool requestSent_ = false;
  bool tokenRace_ = false;
  CLoginResult ownResult_;
  CLoginResult* result_;
  shell::ProxySettings ownProxy_;
  shell::InterfaceSettings ownInterface_;
  shell::ProxySettings& proxy_;
  shell::InterfaceSettings& interface_;
  bool skinned_;
  QImage skinTitle_;
  QWidget* skinClose_ = nullptr;
  QPoint dragOffset_;
  std::string earlier_;
};
