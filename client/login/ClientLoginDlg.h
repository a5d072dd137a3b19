// The trading client's login dialog ("登录到营业部"): branch, login mode,
// account, password and verification code; the checks of the account
// rules and the code; the race of the branch's trade sites (a first group,
// then the public sites; or the one site chosen by hand); the key exchange
// on the winner; the login request and the handling of its answer.
//
// Not here yet: the token login, the settings sheet, the interface switch
// and skinned look, the trojan scan panel and the protected-account field.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QDialog>

#include "client/login/LoginAnswer.h"
#include "client/login/LoginRace.h"
#include "client/login/LoginRequest.h"
#include "client/login/WrongCodeCounter.h"
#include "client/shell/LoginDlg.h"
#include "platform/qt/MessageWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class CFailedLoginCounter;
class CYZM;

// What the login works with; everything is owned by the caller and lives
// as long as the dialog.
struct LoginContext {
  const std::vector<BranchRecord>* branches = nullptr;
  const std::vector<TradeEntryRecord>* tradeEntries = nullptr;
  const std::vector<TradeEntryRecord>* vipEntries = nullptr;
  bool vipCustomer = false;
  bool autoMode = true;    // race the groups; false: the site chosen by hand
  int manualSite = 0;      // index among the visible trade entries
  int branchIndex = 0;
  int loginMode = 0;
  std::string presetAccount;
  std::span<const uint8_t> keyImage;  // the client key container image
  std::string keyContainerError;      // UTF-8; empty when the image was opened
  CFailedLoginCounter* failedLogins = nullptr;
  std::string diskSerial;
  std::string adapterAddress;
  std::string downloadPage;  // used when the gateway names none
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
  QWidget* Window() override { return this; }

  // After a successful login: the answer.
  const LoginAnswer& Result() const { return result_; }
  // The picture whose code must be typed.
  const CYZM& Picture() const { return *picture_; }
  QString StatusText() const;

  // The login button.
  void OnLogin();

 protected:
  void showEvent(QShowEvent* event) override;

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
  void OnAccepted();
  void FailRace(const char* text);
  void SetInputsEnabled(bool enabled);
  void ResetDialog();
  void SetStatus(const QString& text);
  // The soft key pad for one field; the focus goes on to next after a text.
  void OpenKeyPad(const QString& title, int maxLength, QLineEdit* target, QWidget* next);

  LoginContext context_;
  QComboBox* branch_;
  QComboBox* mode_;
  QComboBox* account_;
  QLineEdit* password_;
  QLineEdit* code_;
  CYZM* picture_;
  QLabel* status_;
  std::vector<QWidget*> inputs_;
  WrongCodeCounter wrongCodes_;
  LoginRace race_;
  LoginRequestFields request_;
  bool requestSent_ = false;
  LoginAnswer result_;
  std::string earlier_;
};
