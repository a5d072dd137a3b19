/*
 * Drives the client's login dialog without a person at it. The constructor builds a list of one
 * branch and one trade site, LogIn() gives the dialog pointers to this object's members, fills two
 * fields, triggers the login and waits, and FrameContextAfterLogin() gathers what was left in
 * those members. LogIn() therefore comes first, and the object must outlive the contexts it
 * returns, which point into it.
 */
#include "sim/DemoClientLogin.h"

#include <QDialog>
#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <string>

#include "client/login/ClientLoginDlg.h"
#include "common/TradeRequestQueue.h"
#include "common/YZM.h"
#include "platform/CodePage.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"

namespace sim {
namespace {

// The login dialog's password and picture-code fields.
constexpr int kPasswordField = 1188;
constexpr int kPictureCodeField = 1189;

}  // namespace

DemoClientLogin::DemoClientLogin(int gatewayPort, std::span<const uint8_t> keyImage)
    : keyImage_(keyImage.begin(), keyImage.end()) {
  sites_.push_back(MakeTradeEntry("本地演示交易", "127.0.0.1", gatewayPort));
  BranchRecord branch{};
  std::strcpy(branch.name, platform::Utf8ToAnsi("演示营业部").c_str());
  std::strcpy(branch.code, std::to_string(jysim::kDemoBranchNumber).c_str());
  // Slot 0 holds 0, the position of the single entry in sites_; -1 is no position at all.
  std::fill(std::begin(branch.tradeEntry), std::end(branch.tradeEntry), -1);
  branch.tradeEntry[0] = 0;
  branches_.push_back(branch);
  failedLogins_.Open(nullptr, false);
}

bool DemoClientLogin::LogIn(int timeoutMs) {
  LoginContext context;
  context.branches = &branches_;
  context.tradeEntries = &sites_;
  context.keyImage = keyImage_;
  context.failedLogins = &failedLogins_;
  context.accounts.accounts = {{demo_.fundAccount, 0}};
  context.tradeSession = &session_;
  context.result = &result_;
  CClientLoginDlg dialog(context);
  // open() returns at once, unlike exec(), so the lines below can fill in the dialog.
  dialog.open();
  platform::FindControlAs<QLineEdit>(&dialog, kPasswordField)->setText(QString::fromStdString(demo_.password));
  platform::FindControlAs<QLineEdit>(&dialog, kPictureCodeField)->setText(dialog.Picture().Code().code);
  dialog.OnLogin();
  return platform::WaitUntil([&] { return dialog.result() == QDialog::Accepted; }, timeoutMs) && session_;
}

FrameContext DemoClientLogin::FrameContextAfterLogin() const {
  FrameContext context;
  context.requests = &TradeRequests();
  context.session = session_.get();
  context.login.fundAccount = result_.State().fundAccount;
  if (!result_.Accounts().empty()) {
    const JY::LoginRecord& first = result_.Accounts().front();
    // strnlen stops at the array's end, so a name filling the whole field without a terminating
    // zero is read correctly.
    context.login.customerName = std::string(first.name, strnlen(first.name, sizeof first.name));
  }
  if (session_) context.login.serverName = session_->GetSiteName();
  context.login.features = result_.Blocks().features;
  context.loginResult = &result_;
  return context;
}

}  // namespace sim
