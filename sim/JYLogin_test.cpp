// The analysis program's trading login against the gateway peer, through
// the real package sessions: the race, the key exchange and the answer.
#include <gtest/gtest.h>

#include <cstring>

#include "common/ClientKeyContainer.h"
#include "common/TradeRequestQueue.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryKeys.h"
#include "platform/qt/EventLoop.h"
#include "quillon/tradegw/JYLoginDriver.h"
#include "sim/GatewayAnswers.h"
#include "sim/GatewayTestKeys.h"
#include "sim/JySim.h"
#include "testing/RegistryFixture.h"
#include "testing/TestSupport.h"

namespace {

using namespace tradegw;

// Records what the driver asks of the login dialog. LoginDone, ResetDialog and EnableInputs are
// the three ways an attempt ends, and LogIn waits for whichever comes first.
struct Dialog : CJYLoginOwner {
  void SetStatus(const std::string& text) override { status = text; }
  void EnableInputs() override { ++enabled; }
  void ResetDialog() override { ++resets; }
  void LoginDone() override { done = true; }
  std::string status;
  int enabled = 0;
  int resets = 0;
  bool done = false;
};

class JYLoginTest : public hollis::test::RegistryFixture {
 protected:
  // The order matters: the registry fixture comes first, because the container's password can be
  // set in the registry; the gateway must be started before its port is read; and the key file
  // must be written before it is loaded. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    RegistryFixture::SetUp();
    ASSERT_TRUE(sim_.Start());
    context_.tradeEntries = {MakeTradeEntry("演示主站", "127.0.0.1", sim_.Port())};
    BranchRecord branch{};
    std::strcpy(branch.name, "branch");
    std::strcpy(branch.code, "8001");
    // The slots hold indexes into tradeEntries, where 0 is a valid one. Left zeroed, every slot
    // would name the first entry; with -1 only slot 0 does.
    std::fill(std::begin(branch.tradeEntry), std::end(branch.tradeEntry), -1);
    branch.tradeEntry[0] = 0;
    context_.branches = {branch};
    context_.branchIndex = 0;
    context_.programFolder = platform::ProgramFolder();
    WriteContainer("470315");
    ASSERT_EQ(LoadJYKeyContainer(context_.programFolder, context_.keyImage), kKeyContainerOk);
  }
  // Seals the client key from the same set that gives sim_ its gateway key, and replaces a
  // container written before.
  void WriteContainer(const std::string& password) {
    const std::vector<uint8_t> sealed = SealKeyContainer(password, jysim::test::GatewayTestKeys().client);
    hollis::test::WriteFile(context_.programFolder + "/config/Key.dat", std::string(sealed.begin(), sealed.end()));
  }
  // The request queue is reached through a global function and holds a plain pointer, while the
  // session belongs to context_. It is cleared here, before the fixture's members are destroyed.
  void TearDown() override { TradeRequests().SetCurrentSession(nullptr); }
  // True means that the attempt ended, not that it succeeded: a refusal and a failed race return
  // true as well, so callers check dialog_ next. The dialog's marks are not cleared here.
  bool LogIn(const std::string& account, const std::string& password) {
    JYLoginInputs inputs{0, "8001", 0, account, password, "1234", "1234"};
    const JYLoginCheck check = CheckJYLoginInputs(inputs);
    EXPECT_TRUE(check.accepted) << check.message;
    if (!driver_.Start(check, 0, 0)) return false;
    return platform::WaitUntil([&] { return dialog_.done || dialog_.resets > 0 || dialog_.enabled > 0; }, 10000);
  }

  jysim::JySim sim_{jysim::test::GatewayTestKeys().gateway};
  JYLoginContext context_;
  Dialog dialog_;
  // Uses context_ and dialog_ by reference, so it is declared after them and destroyed before
  // them.
  CJYLoginDriver driver_{context_, dialog_};
  const jysim::DemoCustomer demo_{};
};

TEST_F(JYLoginTest, TheDemoCustomerLogsIn) {
  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(LogIn(demo_.fundAccount, demo_.password));
  ASSERT_TRUE(dialog_.done);
  EXPECT_EQ(driver_.Answers().Rows().size(), 2u);
  // The value is a fixed field of 100 bytes: the four characters of the branch code and 96 zeros.
  EXPECT_EQ(Raw(platform::kTradeLoginKey, "LoginBroker"), std::string("8001") + std::string(96, '\0'));
  EXPECT_EQ(Dword(platform::kTradeLoginKey, "ExchangeID"), 0u);
  EXPECT_EQ(Raw(platform::kQuoteSiteKey, "CUST_CLS"), "6");
  // The gateway sent a messaging ticket: with no messaging client the
  // hand-over fails with its message, and no trade session is kept.
  // The customer's third-board account is one this program does not
  // trade: it says so first.
  ASSERT_TRUE(driver_.Answers().Ticket());
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].caption, "登录到营业部");
  EXPECT_EQ(boxes.Shown()[1].text, "登陆岚曜通失败!");
  EXPECT_FALSE(context_.currentSession);
  // The winning session may be let go after LoginDone, so this is waited for and not checked at
  // once.
  EXPECT_TRUE(platform::WaitUntil([&] { return driver_.Winner() == nullptr; }, 5000));
}

TEST_F(JYLoginTest, WithoutATicketTheSessionGoesToTheMainFrame) {
  // Differs from the demo customer only in having no messaging login, so the same account and
  // password still work, but the answer brings no ticket.
  jysim::DemoCustomer customer;
  customer.messagingLogin.clear();
  sim_.SetCustomer(customer);
  platform::MessageWindow frame;
  context_.frameWindow = frame.GetHandle();
  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(LogIn(demo_.fundAccount, demo_.password));
  ASSERT_TRUE(dialog_.done);
  EXPECT_EQ(boxes.Shown().size(), 1u) << "only the third-board account's warning";
  ASSERT_TRUE(context_.currentSession);
  EXPECT_EQ(context_.currentSession->GetOwnerWindow(), frame.GetHandle()) << "no notice reaches the dialog";
  // Both name the same object: context_ owns it and the queue only points to it.
  EXPECT_EQ(TradeRequests().CurrentSession(), context_.currentSession.get());
  EXPECT_FALSE(context_.currentSession->IsEnded());

  // A new attempt drops it from the requests before deleting it.
  dialog_.done = false;
  // Works only because done was put back to false; otherwise LogIn would return at once on the
  // result of the first login.
  ASSERT_TRUE(LogIn(demo_.fundAccount, demo_.password));
  ASSERT_TRUE(dialog_.done);
  EXPECT_EQ(TradeRequests().CurrentSession(), context_.currentSession.get());
}

TEST_F(JYLoginTest, RefusalsShowTheGatewaysTextAndReset) {
  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(LogIn(demo_.fundAccount, "000000"));
  EXPECT_FALSE(dialog_.done);
  EXPECT_EQ(dialog_.resets, 1);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, jysim::kWrongPasswordText);
  EXPECT_EQ(boxes.Shown()[0].caption, "登录到营业部");
  EXPECT_EQ(context_.rejectedLogins, 1);
  // The branch is stored after a successful login only, so a refused one leaves the value empty.
  EXPECT_EQ(Raw(platform::kTradeLoginKey, "LoginBroker"), "");
}

TEST_F(JYLoginTest, TheKeyContainerTakesTheInstallationsPassword) {
  std::vector<uint8_t> image;
  ASSERT_EQ(Key(platform::kTradeLoginKey).SetStringValue("KeyPassword", "secret"), platform::kRegSuccess);
  // The password stored in the registry now takes the place of the built-in one, so the container
  // sealed in SetUp no longer opens.
  EXPECT_EQ(LoadJYKeyContainer(context_.programFolder, image), kKeyContainerWrongPassword);
  WriteContainer("secret");
  EXPECT_EQ(LoadJYKeyContainer(context_.programFolder, image), kKeyContainerOk);
  // The password affects only the sealing; the key image inside is the same.
  EXPECT_EQ(image, context_.keyImage);
  // A folder without a container gives the same result as a wrong password, so callers cannot tell
  // the two apart.
  EXPECT_EQ(LoadJYKeyContainer("/nonexistent", image), kKeyContainerWrongPassword);
}

TEST_F(JYLoginTest, NoSiteAnsweringFailsTheRace) {
  // The trade entry keeps the port the gateway had, so the race runs against an address where
  // nothing listens any more.
  sim_.Stop();
  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(LogIn(demo_.fundAccount, demo_.password));
  // A failed race gives the inputs back for another try, where a refusal by the gateway resets the
  // dialog.
  EXPECT_EQ(dialog_.enabled, 1);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown()[0].caption, "提示");
}

}  // namespace
