// The trading client's main frame after a real login against jysim: the
// session kept alive, answers routed to the page that asked or filed into
// the document, every function of the tree opening its page, and the
// restart with "AUTOLOG" once the gateway cuts the session.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QTreeWidget>

#include "client/frame/MainFrame.h"
#include "client/login/ClientLoginDlg.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/FailedLoginCounter.h"
#include "common/ClientKeyContainer.h"
#include "common/PkgSession.h"
#include "common/TradeRequestQueue.h"
#include "common/YZM.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "sim/GatewayAnswers.h"
#include "sim/GatewayTestKeys.h"
#include "sim/JySim.h"
#include "testing/ImageProbe.h"
#include "testing/RegistryFixture.h"

namespace {

constexpr int kWaitMs = 5000;
constexpr uint16_t kKeepAliveCommand = 261;
using Bytes = std::vector<uint8_t>;

const jysim::TestKeys& Keys() { return jysim::test::GatewayTestKeys(); }

// Records the restarts instead of starting a program.
struct RecordingStarter : frame::CProgramStarter {
  std::vector<frame::RestartCommand> started;
  bool Start(const frame::RestartCommand& command) override {
    started.push_back(command);
    return true;
  }
};

// A page that asked the server: keeps the answers forwarded to it.
struct AskingPage : platform::MessageWindow {
  std::vector<Bytes> answers;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM, platform::LPARAM) override {
    if (message != WM_TRADE_ANSWER) return 0;
    const auto answer = TradeRequests().LastAnswer();
    answers.emplace_back(answer.begin(), answer.end());
    return 0;
  }
};

class MainFrameTest : public hollis::test::RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    sim = std::make_unique<jysim::JySim>(Keys().gateway);
    sim->KeepBodies();
    ASSERT_TRUE(sim->Start());
    TradeEntryRecord site = MakeTradeEntry("本地演示交易", "127.0.0.1", sim->Port());
    sites.push_back(site);
    BranchRecord branch{};
    std::strcpy(branch.name, platform::Utf8ToAnsi("演示营业部").c_str());
    std::strcpy(branch.code, "8001");
    for (int slot = 0; slot < 20; ++slot) branch.tradeEntry[slot] = slot < 1 ? slot : -1;
    branches.push_back(branch);
    ClientKeyImage keys;
    ASSERT_EQ(LoadKeyContainer("pw", SealKeyContainer("pw", Keys().client), keys), kKeyContainerOk);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&keys);
    image.assign(bytes, bytes + sizeof keys);
    failedLogins.Open(nullptr, false);
    LogIn();
    MakeFrame();
  }

  void LogIn() {
    LoginContext context;
    context.branches = &branches;
    context.tradeEntries = &sites;
    context.keyImage = image;
    context.failedLogins = &failedLogins;
    context.accounts.accounts = {{demo.fundAccount, 0}};
    context.tradeSession = &session;
    context.result = &result;
    CClientLoginDlg dialog(context);
    dialog.open();
    platform::FindControlAs<QLineEdit>(&dialog, 1188)->setText(QString::fromStdString(demo.password));
    platform::FindControlAs<QLineEdit>(&dialog, 1189)->setText(dialog.Picture().Code().code);
    dialog.OnLogin();
    ASSERT_TRUE(platform::WaitUntil([&] { return dialog.result() == QDialog::Accepted; }, kWaitMs));
    ASSERT_TRUE(session);
  }

  void MakeFrame() {
    settings.lockTime = 0;
    FrameContext context;
    context.requests = &TradeRequests();
    context.session = session.get();
    context.document = &document;
    context.settings = &settings;
    context.login.fundAccount = result.State().fundAccount;
    context.login.customerName = std::string(result.Accounts().at(0).name);
    context.login.serverName = session->GetSiteName();
    context.login.features = result.Blocks().features;
    context.programPath = "/opt/hollis/client";
    context.keyPassword = "123456";
    context.analysisWindow = 77;
    context.starter = &starter;
    frame = std::make_unique<CMainFrame>(std::move(context));
    frame->show();
    ASSERT_TRUE(platform::WaitUntil([&] { return frame->PageTypeInView() == frame::kStartPage; }, kWaitMs));
  }

  // The gateway answered every request the frame has sent so far.
  bool Settled() {
    return platform::WaitUntil([] { return TradeRequests().Pending().empty(); }, kWaitMs);
  }

  platform::ScriptedMessageBoxes boxes;
  const jysim::DemoCustomer demo{};
  std::unique_ptr<jysim::JySim> sim;
  std::vector<TradeEntryRecord> sites;
  std::vector<BranchRecord> branches;
  Bytes image;
  CFailedLoginCounter failedLogins;
  std::unique_ptr<JY::CPkgSession> session;
  CLoginResult result;
  CClientDoc document;
  shell::InterfaceSettings settings;
  RecordingStarter starter;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameTest, OpensAfterTheLoginAndKeepsTheSessionAlive) {
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("岚曜交易4.93"));
  EXPECT_EQ(frame->StatusText(0), QStringLiteral("连接服务器：本地演示交易"));
  EXPECT_EQ(frame->StatusText(1), QStringLiteral("资金账号:*********001"));
  frame->OnFullAccount();
  EXPECT_EQ(frame->StatusText(1), QStringLiteral("演示客户:800100000001"));

  frame->OnTimer(CMainFrame::kKeepAliveTimer);
  const int client = sim->ClientCount() - 1;
  ASSERT_TRUE(platform::WaitUntil(
      [&] {
        for (const Bytes& body : sim->Bodies(client)) {
          if (body.size() == 2 && (body[0] | body[1] << 8) == kKeepAliveCommand) return true;
        }
        return false;
      },
      kWaitMs));
}

TEST_F(MainFrameTest, RoutesAnAnswerToThePageThatAskedAndFilesItsOwnIntoTheDocument) {
  ASSERT_TRUE(Settled());
  AskingPage page;
  TradeRequest request{};
  request.functionCode = kTradeTodayOrders;
  std::memcpy(request.fundAccount, demo.fundAccount.data(), demo.fundAccount.size());
  ASSERT_EQ(SubmitRequest(&request, sizeof request, 1, page.GetHandle()), kSubmitSent);
  ASSERT_TRUE(platform::WaitUntil([&] { return !page.answers.empty(); }, kWaitMs));
  EXPECT_EQ(page.answers.front()[0], kTradeTodayOrders);
  EXPECT_EQ(document.m_Orders.GetSize(), 0u);  // a page's answer is not filed by the frame

  // The funds page asks through the frame: the funds row is filed, then the
  // positions are asked and the page is told.
  frame->FileViewBar()->SelectPage(frame::kFundsPage);
  ASSERT_TRUE(platform::WaitUntil([&] { return document.m_Funds.GetSize() == 1 && document.m_Positions.IsComplete(); },
                                  kWaitMs));
  EXPECT_EQ(document.m_Funds.GetAt(0)[0], '1');  // the currency of the demo customer's funds row
  ASSERT_TRUE(Settled());
  const auto* funds = dynamic_cast<CPlaceholderPage*>(frame->Page(frame::kFundsPage));
  ASSERT_NE(funds, nullptr);
  const std::vector<frame::PageShow> expected{frame::PageShow::Funds, frame::PageShow::Positions,
                                              frame::PageShow::Funds};
  EXPECT_EQ(funds->Shown(), expected);
}

TEST_F(MainFrameTest, EveryTreeItemOpensItsPage) {
  CFileViewBar* bar = frame->FileViewBar();
  for (frame::TreeTab tab : {frame::TreeTab::Stocks, frame::TreeTab::Funds}) {
    bar->OnTab(tab);
    QTreeWidget* tree = bar->Tree();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      const int found = bar->FindPageOfItem(*it);
      const int type = found > 0 ? found : frame::kStartPage;
      tree->setCurrentItem(*it);
      ASSERT_TRUE(Settled()) << (*it)->text(0).toStdString();
      EXPECT_NE(frame->Page(type), nullptr) << (*it)->text(0).toStdString();
      // Without customer information the risk test and the fund account
      // opening return to the page before.
      if (type != frame::kRiskTestPage && type != frame::kFundAccountOpeningPage) {
        EXPECT_EQ(frame->PageTypeInView(), type) << (*it)->text(0).toStdString();
      }
    }
  }
  // The last item, 基金开户, went back to its group, which shows the start page.
  EXPECT_EQ(frame->PageTypeInView(), frame::kStartPage);
  EXPECT_TRUE(boxes.Shown().empty());
  // A page no tree offers opens all the same.
  bar->SelectPage(48);
  EXPECT_EQ(frame->PageTypeInView(), 48);
}

TEST_F(MainFrameTest, ACutSessionRestartsTheProgramWithAutoLog) {
  boxes.Answer(platform::IDOK);
  sim->Stop();
  ASSERT_TRUE(platform::WaitUntil([&] { return !starter.started.empty(); }, kWaitMs));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "警告");
  EXPECT_EQ(boxes.Shown()[0].text, "\n    通讯故障。\r\n\r\n必须重新登录，才能恢复正常使用。");
  const frame::RestartCommand& command = starter.started[0];
  EXPECT_EQ(command.program, "/opt/hollis/client");
  EXPECT_EQ(command.args, (std::vector<std::string>{"000000", "-h77", "AUTOLOG"}));
  EXPECT_EQ(command.keyPassword, "123456");  // handed over, never an argument
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame->isVisible(); }, kWaitMs));
}

TEST_F(MainFrameTest, ScreenshotShowsTheFunctionTree) {
  frame->resize(755, 530);
  ASSERT_TRUE(Settled());
  const QImage shot = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(hollis::test::SaveScreenshot(shot, "client_frame.png"));
  const QRect treeArea = frame->FileViewBar()->Tree()->geometry().translated(
      frame->FileViewBar()->mapTo(frame.get(), QPoint(0, 0)));
  // The tree's items are dark text on the tree's ground.
  const RECT items{treeArea.left() + 2, treeArea.top() + 2, treeArea.right() - 2, treeArea.top() + 200};
  EXPECT_GT(hollis::test::CountPixels(shot, items, RGB(0, 0, 0), hollis::test::kTextTolerance), 100);
  // Right of the short text of "买入[F1]" lies the tree's ground.
  QTreeWidget* tree = frame->FileViewBar()->Tree();
  const QRect row = tree->visualItemRect(tree->topLevelItem(0)->child(0));
  const QPoint ground = tree->viewport()->mapTo(frame.get(), QPoint(row.right() - 15, row.center().y()));
  EXPECT_EQ(hollis::test::PixelAt(shot, ground.x(), ground.y()),
            platform::ToColorRef(tree->palette().color(QPalette::Base)));
}

}  // namespace
