// The trading client's main frame after a real login against jysim: the
// session kept alive, answers routed to the page that asked or filed into
// the document, every function of the tree opening its page, the buy page
// with live quotes from tqsim, the login state told over the bridge, and
// the restart with "AUTOLOG" once the gateway cuts the session.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <iterator>
#include <ranges>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include "client/frame/MainFrame.h"
#include "client/funds/FoundBuy.h"
#include "client/funds/FoundEContract.h"
#include "client/funds/KHNoticeDlg.h"
#include "client/orders/ENtrust.h"
#include "client/orders/EntrustThirdMarket.h"
#include "client/orders/IntentionQuotes.h"
#include "client/orders/QuotePanel.h"
#include "client/queries/Account.h"
#include "client/queries/EntrustList.h"
#include "client/queries/GDList.h"
#include "client/queries/ListPage.h"
#include "client/queries/Withdraw.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/ProgramFiles.h"
#include "client/widgets/OrderConfirmDlg.h"
#include "client/widgets/ReportHeaderCtrl.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/ClientKeyContainer.h"
#include "common/PkgSession.h"
#include "common/QmvButton.h"
#include "common/TradeRequestQueue.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/RegistryKeys.h"
#include "platform/qt/CopyData.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "sim/DemoClientLogin.h"
#include "sim/GatewayAnswers.h"
#include "sim/GatewayTestKeys.h"
#include "sim/JySim.h"
#include "sim/ModalDriver.h"
#include "sim/TqSim.h"
#include "sim/TradeTestSession.h"
#include "testing/ImageProbe.h"
#include "testing/RegistryFixture.h"
#include "testing/TestSupport.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;
constexpr uint16_t kKeepAliveCommand = 261;
using Bytes = std::vector<uint8_t>;

const jysim::TestKeys& Keys() { return jysim::test::GatewayTestKeys(); }

// An order form, not a placeholder: the order entry, the third-board order
// or the intention quotes.
bool IsOrderForm(CFramePage* page) {
  return dynamic_cast<CENtrust*>(page) || dynamic_cast<CEntrustThirdMarket*>(page) ||
         dynamic_cast<CIntentionQuotes*>(page);
}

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

// The order confirmations, all answered with OK; the trading password
// answered by typing `typed`.
struct ConfirmingPrompts : COrderPrompts {
  std::vector<std::string> confirmations;
  std::string typed;
  bool ConfirmOrder(QWidget*, int, const std::string& text) override {
    confirmations.push_back(text);
    return true;
  }
  bool ConfirmTradePassword(QWidget*, widgets::CTradePasswordGuard& guard, const TradePasswordTexts&) override {
    return guard.Check(typed) == widgets::CTradePasswordGuard::Outcome::kMatch;
  }
};

class MainFrameTest : public hollis::test::RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    // The quote peer, which the branch names as its quote site.
    platform::RegKey quoteSites = Key(platform::kQuoteSiteKey);
    ASSERT_EQ(quoteSites.SetStringValue("DefaultUserName", "visitor"), platform::kRegSuccess);
    ASSERT_EQ(quoteSites.SetStringValue("DefaultPassword", "plomb"), platform::kRegSuccess);
    quotePeer.SetAccount("visitor", "plomb");
    ASSERT_TRUE(quotePeer.Start());
    sim = std::make_unique<jysim::JySim>(Keys().gateway);
    sim->KeepBodies();
    ASSERT_TRUE(sim->Start());
    login.emplace(sim->Port(), jysim::test::DemoClientImage());
    ASSERT_TRUE(login->LogIn(kWaitMs));
    MakeFrame();
  }

  void MakeFrame() {
    settings.lockTime = 0;
    FrameContext context = login->FrameContextAfterLogin();
    context.document = &document;
    context.settings = &settings;
    context.programPath = "/opt/hollis/client";
    context.keyPassword = "123456";
    context.analysisWindow = 77;
    context.starter = &starter;
    context.programFolder = programFolder;
    context.skinMode = skinMode;
    context.prompts = framePrompts;
    context.quoteSites.quoteEntries = {MakeTradeEntry("演示行情", "127.0.0.1", quotePeer.Port())};
    context.quoteSites.branchQuoteEntries = {0};
    context.stockListFolder = hollis::test::MakeTempDir();
    context.noAnswerMs = noAnswerMs;
    frame = std::make_unique<CMainFrame>(std::move(context));
    frame->show();
    ASSERT_TRUE(platform::WaitUntil([&] { return frame->PageTypeInView() == shell::kStartPage; }, kWaitMs));
  }

  // The gateway answered every request the frame has sent so far.
  bool Settled() {
    return platform::WaitUntil([] { return TradeRequests().Pending().empty(); }, kWaitMs);
  }

  // Opens the buy page from the tree and chooses a Shanghai A share there,
  // once the quote site has sent its list; waits for the share's quote.
  CENtrust* OpenBuyPageWithQuote() {
    if (!platform::WaitUntil([&] { return frame->QuoteSites().QuoteSite() != nullptr; }, kWaitMs)) return nullptr;
    frame->FileViewBar()->SelectPage(shell::kBuyPage);
    auto* buy = dynamic_cast<CENtrust*>(frame->Page(shell::kBuyPage));
    if (!buy) return nullptr;
    CENtrust& page = *buy;
    const auto entries = frame->QuoteSites().Securities().Entries();
    const auto share = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
      return entry.market == '1' && entry.code[0] == '6' && (entry.flag & shell::kThousandthsFlag) == 0 && entry.prevClose > 0;
    });
    if (share == entries.end()) return nullptr;
    auto* code = platform::FindControlAs<QComboBox>(&page, 1210);
    QTest::keyClicks(code->lineEdit(), QString::fromLatin1(share->code, 6));
    const auto* panel = dynamic_cast<const CQuotePanel*>(platform::FindControl(&page, 1039));
    if (!platform::WaitUntil([&] { return !panel->Cells().Cells().last.empty(); }, kWaitMs)) return nullptr;
    return &page;
  }
  static QString LabelText(QWidget* page, int id) { return platform::FindControlAs<QLabel>(page, id)->text(); }
  // Clicks the item of the function tree and waits for the answers to what
  // its page asked.
  bool ClickTreeItem(QTreeWidgetItem* item) {
    QTreeWidget* tree = frame->FileViewBar()->Tree();
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    return Settled();
  }
  // The item of the third board's group with the text.
  QTreeWidgetItem* ThirdBoardItem(const char* text) {
    const QList<QTreeWidgetItem*> groups = frame->FileViewBar()->Tree()->findItems(QStringLiteral("三板"), Qt::MatchExactly);
    if (groups.size() != 1) return nullptr;
    for (int i = 0; i < groups[0]->childCount(); ++i) {
      if (groups[0]->child(i)->text(0) == QString::fromUtf8(text)) return groups[0]->child(i);
    }
    return nullptr;
  }

  platform::ScriptedMessageBoxes boxes;
  const jysim::DemoCustomer demo{};
  tqsim::TqSim quotePeer;
  ConfirmingPrompts prompts;
  COrderPrompts* framePrompts = &prompts;  // null: the frame's own dialogs
  // The frame's program folder, where the order pages keep their options.
  const std::string programFolder = hollis::test::MakeTempDir();
  int skinMode = 0;
  uint32_t noAnswerMs = kTradeNoAnswerMs;
  std::unique_ptr<jysim::JySim> sim;
  std::optional<sim::DemoClientLogin> login;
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

  // The funds page asks through the frame: the funds rows are filed, then
  // the positions are asked and the page is told.
  frame->FileViewBar()->SelectPage(shell::kFundsPage);
  ASSERT_TRUE(platform::WaitUntil([&] { return document.m_Funds.GetSize() == 2 && document.m_Positions.IsComplete(); },
                                  kWaitMs));
  EXPECT_EQ(document.m_Funds.RowAt<trade::FundsRow>(0)->currency, '1');  // the demo customer's renminbi, then US dollars
  EXPECT_EQ(document.m_Funds.RowAt<trade::FundsRow>(1)->currency, '2');
  ASSERT_TRUE(Settled());
  const auto* funds = dynamic_cast<const CAccount*>(frame->Page(shell::kFundsPage));
  ASSERT_NE(funds, nullptr);
  EXPECT_EQ(funds->FundsList().RowCount(), 2);
  EXPECT_EQ(funds->PositionsList().RowCount(), static_cast<int>(document.m_Positions.GetSize()));
}

TEST_F(MainFrameTest, EveryTreeItemOpensItsPage) {
  CFileViewBar* bar = frame->FileViewBar();
  for (frame::TreeTab tab : {frame::TreeTab::Stocks, frame::TreeTab::Funds}) {
    bar->OnTab(tab);
    QTreeWidget* tree = bar->Tree();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      const int found = bar->FindPageOfItem(*it);
      const int type = found > 0 ? found : shell::kStartPage;
      // The account opening's notice is declined, which leads to the start page.
      if (type == shell::kFundAccountOpeningPage)
        jysim::test::WhenModal<funds::CKHNoticeDlg>([](funds::CKHNoticeDlg& notice) { notice.reject(); });
      tree->setCurrentItem(*it);
      ASSERT_TRUE(Settled()) << (*it)->text(0).toStdString();
      EXPECT_NE(frame->Page(type), nullptr) << (*it)->text(0).toStdString();
      if (type != shell::kFundAccountOpeningPage) {
        EXPECT_EQ(frame->PageTypeInView(), type) << (*it)->text(0).toStdString();
      }
    }
  }
  // The last item, 基金开户, declined, shows the start page.
  EXPECT_EQ(frame->PageTypeInView(), shell::kStartPage);
  EXPECT_TRUE(boxes.Shown().empty());
  // A page no tree offers opens all the same.
  bar->SelectPage(20);
  EXPECT_EQ(frame->PageTypeInView(), 20);
  // The order pages are their forms, not placeholders: buy and sell,
  // market-price orders, warrant exercise, exchange-listed funds, intention
  // quotes and the third-board orders.
  for (int type : {2, 12, 16, 17, 15, 20, 23, 24, 25, 48, 49, 56}) {
    bar->SelectPage(type);
    EXPECT_TRUE(IsOrderForm(frame->Page(type))) << type;
  }
  EXPECT_NE(dynamic_cast<CENtrust*>(frame->Page(shell::kSellPage)), nullptr);
  EXPECT_EQ(dynamic_cast<CENtrust*>(frame->Page(shell::kIntentionQuotesPage)), nullptr);
}

TEST_F(MainFrameTest, TheBuyItemOpensTheBuyPageWhereABuyIsAnswered) {
  CENtrust* page = OpenBuyPageWithQuote();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(frame->PageTypeInView(), shell::kBuyPage);
  EXPECT_EQ(quotePeer.LoginUser(0), "visitor");
  EXPECT_TRUE(LabelText(page, 1211).startsWith(QStringLiteral("连接行情:演示行情")));
  const std::string available = platform::Printf("%.2f", sim->Ledger().Available());
  ASSERT_TRUE(platform::WaitUntil([&] { return LabelText(page, 1360).toStdString() == available; }, kWaitMs));

  platform::FindControlAs<QLineEdit>(page, 1031)->setText("8");
  platform::FindControlAs<QLineEdit>(page, 1209)->setText("300");
  page->OnSubmit();
  ASSERT_EQ(prompts.confirmations.size(), 1u);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().caption, "买入委托结果");
  EXPECT_NE(boxes.Shown().back().text.find("委 托 号：1001"), std::string::npos);
  EXPECT_TRUE(platform::FindControlAs<QLineEdit>(page, 1209)->text().isEmpty());
  const std::string code = platform::FindControlAs<QComboBox>(page, 1210)->currentText().left(6).toStdString();

  // The gateway keeps the order: it is listed among the day's orders,
  // filled at the market's ask, which it reached.
  frame->FileViewBar()->SelectPage(shell::kTodayOrdersPage);
  const auto* orders = dynamic_cast<CEntrustList*>(frame->Page(shell::kTodayOrdersPage));
  ASSERT_NE(orders, nullptr);
  const auto& list = orders->List();
  ASSERT_TRUE(platform::WaitUntil([&] { return list.RowCount() == 6; }, kWaitMs));
  ASSERT_TRUE(Settled());
  int row = 0;
  while (row < list.RowCount() && list.CellText(row, 0) != "1001") ++row;
  ASSERT_LT(row, list.RowCount());
  EXPECT_EQ(list.CellText(row, 2), "买入");
  EXPECT_EQ(list.CellText(row, 3), code);
  EXPECT_EQ(list.CellText(row, 5), "300");
  EXPECT_EQ(list.CellText(row, 7), "已 成 交");
  EXPECT_EQ(list.CellText(row, 9), "300");
  const QImage shot = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(hollis::test::SaveScreenshot(shot, "client_orders_after_buy.png"));
  // The list's rows in its blue text over its own ground.
  const QRect area(list.mapTo(frame.get(), QPoint(0, 0)), list.size());
  EXPECT_GT(hollis::test::CountPixels(shot, {area.left(), area.top(), area.right(), area.bottom()}, RGB(22, 51, 117),
                                      hollis::test::kTextTolerance),
            50);
}

// The buy and the sell page, opened again and again with their function
// key, each time from another page: the code typed, Tab into the price
// box, which takes the default price from the quote panel every time, and
// the largest quantity follows when the price box is left.
TEST_F(MainFrameTest, EveryOpeningOfAnOrderPageGetsTheDefaultPrice) {
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame->QuoteSites().Securities().Entries().empty(); }, kWaitMs));
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  struct Case {
    Qt::Key key;
    int pageType;
  };
  for (const Case& c : {Case{Qt::Key_F1, shell::kBuyPage}, Case{Qt::Key_F2, shell::kSellPage}}) {
    std::string first;
    for (int opening = 1; opening <= 10; ++opening) {
      SCOPED_TRACE(platform::Printf("page %d, opening %d", c.pageType, opening));
      // Another page, whose answers come while it is in view.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
      ASSERT_NE(frame->PageTypeInView(), c.pageType);
      ASSERT_TRUE(Settled());
      QTest::keyClick(QApplication::focusWidget(), c.key);
      ASSERT_EQ(frame->PageTypeInView(), c.pageType);
      auto* page = dynamic_cast<CENtrust*>(frame->Page(c.pageType));
      ASSERT_NE(page, nullptr);
      auto* code = platform::FindControlAs<QComboBox>(page, 1210);
      ASSERT_TRUE(platform::WaitUntil([&] { return code->hasFocus(); }, kWaitMs));
      // The code of the last opening, selected and typed over.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("600001"));
      const auto* panel = dynamic_cast<const CQuotePanel*>(platform::FindControl(page, 1039));
      ASSERT_TRUE(platform::WaitUntil([&] { return !panel->Cells().Cells().last.empty(); }, kWaitMs));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      auto* price = platform::FindControlAs<QLineEdit>(page, 1031);
      ASSERT_EQ(QApplication::focusWidget(), price);
      ASSERT_FALSE(price->text().isEmpty());
      if (first.empty()) first = price->text().toStdString();
      EXPECT_EQ(price->text().toStdString(), first) << "the market stands still";
      EXPECT_EQ(price->selectedText(), price->text());
      if (c.pageType != shell::kBuyPage) continue;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_TRUE(platform::WaitUntil([&] { return !LabelText(page, 1361).isEmpty(); }, kWaitMs));
    }
  }
}

// The funds page's answers held back until the customer has gone on to
// the buy page: their arrival fills the funds page behind it and leaves the
// focus in the buy page's code box, where the customer types.
TEST_F(MainFrameTest, AnswersOfAPageLeftBehindTakeNoFocus) {
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame->QuoteSites().Securities().Entries().empty(); }, kWaitMs));
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  ASSERT_TRUE(Settled());
  sim->HoldAnswers(true);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  ASSERT_EQ(frame->PageTypeInView(), shell::kBuyPage);
  auto* code = platform::FindControlAs<QComboBox>(frame->Page(shell::kBuyPage), 1210);
  ASSERT_TRUE(platform::WaitUntil([&] { return code->hasFocus(); }, kWaitMs));
  sim->HoldAnswers(false);
  sim->ReleaseAnswers();
  ASSERT_TRUE(Settled());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("600001"));
  EXPECT_TRUE(code->hasFocus());
  EXPECT_TRUE(code->currentText().startsWith(QStringLiteral("600001"))) << code->currentText().toStdString();
}

// Esc that slips into an order box reaches the frame's question whether to
// quit; the Enter the customer meant for the order then answers it with the
// default button, which keeps the client: only a deliberate 是 ends it.
TEST_F(MainFrameTest, EnterOnTheQuitQuestionKeepsTheClient) {
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame->QuoteSites().Securities().Entries().empty(); }, kWaitMs));
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  ASSERT_EQ(frame->PageTypeInView(), shell::kBuyPage);
  auto* quantity = platform::FindControlAs<QLineEdit>(frame->Page(shell::kBuyPage), 1209);
  quantity->setFocus();
  ASSERT_TRUE(platform::WaitUntil([&] { return quantity->hasFocus(); }, kWaitMs));
  // The fixture's boxes answer as Enter does, with the default button.
  QTest::keyClick(quantity, Qt::Key_Escape);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().text, "您确定要退出吗？");
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(frame->isVisible()) << "Enter ended the client";
}

// A whole code that the market does not list is answered by a tip under
// the code box; a listed one takes it away.
TEST_F(MainFrameTest, ACodeTheMarketDoesNotListIsPointedOut) {
  ASSERT_TRUE(platform::WaitUntil([&] { return frame->QuoteSites().QuoteSite() != nullptr; }, kWaitMs));
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame->QuoteSites().Securities().Entries().empty(); }, kWaitMs));
  frame->FileViewBar()->SelectPage(shell::kBuyPage);
  auto* buy = dynamic_cast<CENtrust*>(frame->Page(shell::kBuyPage));
  ASSERT_NE(buy, nullptr);
  auto* code = platform::FindControlAs<QComboBox>(buy, 1210);
  QTest::keyClicks(code->lineEdit(), QStringLiteral("999999"));
  ASSERT_TRUE(platform::WaitUntil([] { return QToolTip::isVisible(); }, kWaitMs));
  EXPECT_EQ(QToolTip::text(), QStringLiteral("行情列表中没有证券代码 999999，请检查代码。"));
  code->lineEdit()->clear();
  QTest::keyClicks(code->lineEdit(), QStringLiteral("600001"));
  EXPECT_TRUE(platform::WaitUntil([] { return !QToolTip::isVisible(); }, kWaitMs));
}

// The gateway refuses the query the frame sends for the page in view: the
// page's status line gives the gateway's text in place of its waiting
// text, after the opening from the tree and after its 查询 button, and the
// text is in the box too.
TEST_F(MainFrameTest, ARefusedQueryForThePageInViewPutsTheGatewaysTextOnItsStatusLine) {
  ASSERT_TRUE(Settled());
  frame->resize(800, 600);
  QTreeWidget* tree = frame->FileViewBar()->Tree();
  const QString refusal = QStringLiteral("本营业部暂不提供此项查询");
  const struct {
    const char* item;
    int page;
    uint8_t code;
  } cases[] = {{"成交查询[F6]", shell::kDealsPage, kTradeDeals},
               {"交割单", shell::kDeliverySlipsPage, kTradeDeliverySlips}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    sim->RefuseFunction(c.code, refusal.toStdString());
    const QList<QTreeWidgetItem*> found = tree->findItems(QString::fromUtf8(c.item), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree->scrollToItem(found[0]);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
    ASSERT_EQ(frame->PageTypeInView(), c.page);
    QWidget* page = frame->Page(c.page);
    const auto* status = dynamic_cast<const QLabel*>(platform::FindControl(page, 1322));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(platform::WaitUntil([&] { return status->text() == refusal; }, kWaitMs)) << status->text().toStdString();

    auto* query = platform::FindControlAs<QPushButton>(page, CRequestPage::kQueryButtonId);
    QTest::mouseClick(query, Qt::LeftButton);
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("正在查询"))) << status->text().toStdString();
    EXPECT_TRUE(platform::WaitUntil([&] { return status->text() == refusal; }, kWaitMs)) << status->text().toStdString();
  }
  ASSERT_EQ(boxes.Shown().size(), 4u);
  for (const platform::MessageBoxRequest& box : boxes.Shown()) EXPECT_EQ(box.text, refusal.toStdString());
}

// A frame that gives up on an answer soon.
class SilentGatewayTest : public MainFrameTest {
 protected:
  SilentGatewayTest() { noAnswerMs = 300; }
};

// The gateway keeps its answers: a query page opened from the tree says
// in its status line that the gateway did not answer, whether the frame
// asked for it (the deals) or the page itself (the day's orders).
TEST_F(SilentGatewayTest, APageWhoseAnswerNeverComesSaysTheGatewayDidNotAnswer) {
  ASSERT_TRUE(Settled());
  sim->HoldAnswers(true);
  frame->resize(800, 600);
  QTreeWidget* tree = frame->FileViewBar()->Tree();
  const struct {
    const char* item;
    int page;
  } cases[] = {{"成交查询[F6]", shell::kDealsPage}, {"委托查询[F5]", shell::kTodayOrdersPage}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const QList<QTreeWidgetItem*> found = tree->findItems(QString::fromUtf8(c.item), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree->scrollToItem(found[0]);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
    ASSERT_EQ(frame->PageTypeInView(), c.page);
    const auto* status = dynamic_cast<const QLabel*>(platform::FindControl(frame->Page(c.page), 1322));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("正在查询"))) << status->text().toStdString();
    EXPECT_TRUE(platform::WaitUntil([&] { return status->text() == QString::fromUtf8(kNoAnswerText); }, kWaitMs))
        << status->text().toStdString();
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(MainFrameTest, TheQueryPagesFillFromTheGatewayAndTheLoginAndAskOncePerSwitch) {
  ASSERT_TRUE(Settled());
  // The order queries the gateway received from any connection.
  const auto orderQueries = [&] {
    size_t count = 0;
    for (int client = 0; client < sim->ClientCount(); ++client) {
      for (const Bytes& plain : sim->Requests(client)) count += !plain.empty() && plain[0] == kTradeTodayOrders;
    }
    return count;
  };
  CFileViewBar* bar = frame->FileViewBar();
  bar->SelectPage(shell::kTodayOrdersPage);
  const auto* orders = dynamic_cast<CEntrustList*>(frame->Page(shell::kTodayOrdersPage));
  ASSERT_NE(orders, nullptr);
  ASSERT_TRUE(platform::WaitUntil([&] { return orders->List().RowCount() == 5; }, kWaitMs));
  ASSERT_TRUE(Settled());
  EXPECT_EQ(orderQueries(), 1u);
  bar->SelectPage(shell::kTodayOrdersPage);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(orderQueries(), 1u);

  bar->SelectPage(shell::kShareholdersPage);
  const auto* shareholders = dynamic_cast<CGDList*>(frame->Page(shell::kShareholdersPage));
  ASSERT_NE(shareholders, nullptr);
  ASSERT_EQ(shareholders->List().RowCount(), 3);
  EXPECT_EQ(shareholders->List().CellText(0, 1), "沪Ａ");
  EXPECT_EQ(shareholders->List().CellText(1, 1), "深Ａ");
  bar->SelectPage(shell::kTodayOrdersPage);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(orderQueries(), 2u);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(MainFrameTest, TheLoginsTradingPasswordGuardsOrdersAndFiveWrongOnesCloseTheClient) {
  ASSERT_TRUE(shell::SetOrderPasswordCheck(programFolder, true));
  CENtrust* page = OpenBuyPageWithQuote();
  ASSERT_NE(page, nullptr);
  auto submit = [&] {
    platform::FindControlAs<QLineEdit>(page, 1031)->setText("8");
    platform::FindControlAs<QLineEdit>(page, 1209)->setText("100");
    page->OnSubmit();
  };
  prompts.typed = demo.password;
  submit();
  ASSERT_TRUE(platform::WaitUntil([&] { return !boxes.Shown().empty(); }, kWaitMs));
  EXPECT_EQ(boxes.Shown().back().caption, "买入委托结果");

  prompts.typed = "654321";
  for (int order = 0; order < 5; ++order) submit();
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame->isVisible(); }, kWaitMs));
  EXPECT_EQ(boxes.Shown().size(), 1u) << "no order went out";
}

TEST_F(MainFrameTest, TheBridgeTellsTheAnalysisProgramTheLoginState) {
  // The analysis program's window, which names itself to the client.
  platform::MessageWindow analysis;
  std::vector<bridge::BridgeStateRecord> states;
  platform::CopyDataPort port(analysis.GetHandle(), [&](const platform::CopyDataMessage& message) {
    if (const auto state = bridge::ReadBridgeRecord<bridge::BridgeStateRecord>(message.data)) states.push_back(*state);
    return platform::LRESULT(0);
  });
  ASSERT_TRUE(port.IsListening());
  const bridge::BridgePeerRecord peer{bridge::JY_PEER, analysis.GetHandle()};
  ASSERT_TRUE(platform::SendCopyData(frame->GetHandle(), 0, bridge::BridgeBytes(peer)));
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].state, bridge::kTradeLoggedIn);
  EXPECT_EQ(states[0].window, frame->GetHandle());
  frame->close();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[1].state, bridge::kTradeLoggedOut);
}

TEST_F(MainFrameTest, ScreenshotShowsTheBuyPageWithItsQuotes) {
  frame->resize(900, 600);
  CENtrust* page = OpenBuyPageWithQuote();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(platform::WaitUntil([&] { return !LabelText(page, 1360).isEmpty(); }, kWaitMs));
  ASSERT_TRUE(Settled());
  const QImage shot = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(hollis::test::SaveScreenshot(shot, "client_buy.png"));
  // The quote panel beside the form: bid bars in red, ask bars in blue.
  const QWidget* panel = platform::FindControl(page, 1039);
  const QRect area(panel->mapTo(frame.get(), QPoint(0, 0)), panel->size());
  const RECT whole{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
  EXPECT_GT(hollis::test::CountPixels(shot, whole, RGB(255, 0, 0)), 20);
  EXPECT_GT(hollis::test::CountPixels(shot, whole, RGB(0, 0, 165)), 20);
  // The tree beside it stays in view.
  EXPECT_TRUE(frame->FileViewBar()->isVisible());
}

// The frame of a skinned client.
class SkinnedMainFrameTest : public MainFrameTest {
 protected:
  SkinnedMainFrameTest() { skinMode = 1; }
};

TEST_F(SkinnedMainFrameTest, TheOrderPagesOfTheTreeDrawTheSkinnedButtons) {
  frame->resize(900, 600);
  // A buy placed with the skinned submit button is answered as any other.
  CENtrust* buy = OpenBuyPageWithQuote();
  ASSERT_NE(buy, nullptr);
  platform::FindControlAs<QLineEdit>(buy, 1031)->setText("8");
  platform::FindControlAs<QLineEdit>(buy, 1209)->setText("100");
  QTest::mouseClick(platform::FindControlAs<QPushButton>(buy, 1006), Qt::LeftButton);
  ASSERT_EQ(prompts.confirmations.size(), 1u);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().caption, "买入委托结果");
  EXPECT_NE(boxes.Shown().back().text.find("委 托 号：1001"), std::string::npos);
  ASSERT_TRUE(Settled());

  const struct {
    int type;
    const char* picture;
  } pages[] = {{shell::kBuyPage, "client_buy_skin.png"}, {shell::kSellPage, "client_sell_skin.png"}};
  for (const auto& page : pages) {
    frame->FileViewBar()->SelectPage(page.type);
    ASSERT_EQ(frame->PageTypeInView(), page.type);
    const QWidget* host = frame->Page(page.type);
    ASSERT_NE(host, nullptr);
    const QImage shot = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(hollis::test::SaveScreenshot(shot, page.picture));
    for (int id : {1006, 1011, 1123}) {
      const auto* button = dynamic_cast<const UI::CQmvButton*>(platform::FindControl(host, id));
      ASSERT_NE(button, nullptr) << page.type << " " << id;
      EXPECT_EQ(button->Look(), UI::QmvLook::Client) << page.type << " " << id;
      // The black frame and the white top row of the gradient face.
      const QPoint top = button->mapTo(frame.get(), QPoint(button->width() / 2, 0));
      EXPECT_EQ(shot.pixel(top), qRgb(0, 0, 0)) << page.type << " " << id;
      EXPECT_EQ(shot.pixel(top + QPoint(0, 1)), qRgb(255, 255, 255)) << page.type << " " << id;
    }
  }
}

// The frame's own order confirmations, each answered with one key where
// the focus is, as a user answers them.
class ConfirmationKeysTest : public MainFrameTest {
 protected:
  ConfirmationKeysTest() { framePrompts = nullptr; }

  // Presses the key in the next order confirmation and keeps its title and
  // whether the focus was on 是; one the key left open is closed with 否.
  void AnswerWith(char key) {
    jysim::test::WhenModal<COrderConfirmDlg>([this, key](COrderConfirmDlg& dialog) {
      titles.push_back(dialog.windowTitle().toStdString());
      dialog.activateWindow();
      const bool active = platform::WaitUntil(
          [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == &dialog; }, kWaitMs);
      QWidget* focus = QApplication::focusWidget();
      focusOnYes.push_back(active && focus == platform::FindControl(&dialog, 1));
      if (focus) QTest::keyClick(focus, key);
      if (dialog.isVisible()) {
        leftOpen.push_back(key);
        dialog.reject();
      }
    });
  }

  std::vector<std::string> titles;
  std::vector<bool> focusOnYes;
  std::string leftOpen;
};

TEST_F(ConfirmationKeysTest, YOrNAloneAnswersTheBuyAndTheCancel) {
  CENtrust* buy = OpenBuyPageWithQuote();
  ASSERT_NE(buy, nullptr);
  ASSERT_TRUE(Settled());
  const size_t ordersBefore = sim->Ledger().Orders().size();
  for (char key : {'n', 'Y'}) {
    platform::FindControlAs<QLineEdit>(buy, 1031)->setText("8");
    platform::FindControlAs<QLineEdit>(buy, 1209)->setText("100");
    AnswerWith(key);
    QTest::mouseClick(platform::FindControlAs<QPushButton>(buy, 1006), Qt::LeftButton);
  }
  EXPECT_EQ(leftOpen, "");
  ASSERT_EQ(sim->Ledger().Orders().size(), ordersBefore + 1) << "only the buy answered Y is sent";
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "买入委托结果");
  ASSERT_TRUE(Settled());

  // The morning's open buy of 000003, from the cancel page of the tree.
  QTreeWidget* tree = frame->FileViewBar()->Tree();
  QTreeWidgetItem* item = tree->findItems(QStringLiteral("撤单[F3]"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
  ASSERT_NE(item, nullptr);
  tree->scrollToItem(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  auto* cancel = dynamic_cast<CWithdraw*>(frame->Page(shell::kCancelPage));
  ASSERT_NE(cancel, nullptr);
  const CSortReportListCtrl& open = cancel->List();
  const auto rowOf = [&] {
    for (int row = 0; row < open.RowCount(); ++row) {
      if (open.CellText(row, 0) == "900003") return row;
    }
    return -1;
  };
  ASSERT_TRUE(platform::WaitUntil([&] { return rowOf() >= 0; }, kWaitMs));
  ASSERT_TRUE(Settled());
  const auto status = [&] {
    for (const trade::OrderRow& order : sim->Ledger().Orders()) {
      if (trade::FieldView(order.orderNumber) == "900003") return order.status;
    }
    return '\0';
  };
  const char unfilled = status();
  for (char key : {'N', 'y'}) {
    const QPoint row = open.visualItemRect(open.topLevelItem(rowOf())).center();
    AnswerWith(key);
    QTest::mouseClick(open.viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(open.viewport(), Qt::LeftButton, {}, row);
    if (key == 'N') {
      EXPECT_EQ(status(), unfilled) << "refused: the order stays";
    }
  }
  EXPECT_EQ(leftOpen, "");
  ASSERT_TRUE(platform::WaitUntil([&] { return boxes.Shown().size() == 2; }, kWaitMs));
  EXPECT_EQ(boxes.Shown()[1].text, "撤单请求已发");
  EXPECT_EQ(status(), '2');
  EXPECT_EQ(titles, (std::vector<std::string>{"买入确认", "买入确认", "撤单确认", "撤单确认"}));
  EXPECT_EQ(focusOnYes, std::vector<bool>(4, true));
}

// The column's texts as numbers, top row first.
std::vector<double> ColumnNumbers(const CSortReportListCtrl& list, int column) {
  std::vector<double> numbers;
  for (int row = 0; row < list.RowCount(); ++row) numbers.push_back(std::atof(list.CellText(row, column).c_str()));
  return numbers;
}

// A click on a column's title in the header, where a user's click lands.
void ClickTitle(const CSortReportListCtrl& list, int column) {
  const QHeaderView& header = list.Header();
  const QPoint spot(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
  QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, spot);
}

// The deals and the fund flow say "单击列表的表头可以排序": a click on a
// title sorts the rows on that column, a second click the other way.
TEST_F(MainFrameTest, AClickOnAListTitleSortsTheDealsAndTheFundFlow) {
  frame->resize(900, 600);
  const struct {
    int page;
    int column;  // a column of numbers the gateway's rows do not list in order
  } cases[] = {{shell::kDealsPage, 4}, {8, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    frame->FileViewBar()->SelectPage(c.page);
    ASSERT_TRUE(Settled());
    const auto* page = dynamic_cast<CListPage*>(frame->Page(c.page));
    ASSERT_NE(page, nullptr);
    const CSortReportListCtrl* list = &page->List();
    QTest::mouseClick(platform::FindControl(page, 1008), Qt::LeftButton);  // 查询
    ASSERT_TRUE(platform::WaitUntil([&] { return list->RowCount() >= 3; }, kWaitMs));
    ASSERT_TRUE(Settled());
    std::vector<double> numbers = ColumnNumbers(*list, c.column);
    ASSERT_FALSE(std::is_sorted(numbers.begin(), numbers.end()));
    ClickTitle(*list, c.column);
    numbers = ColumnNumbers(*list, c.column);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    ClickTitle(*list, c.column);
    numbers = ColumnNumbers(*list, c.column);
    EXPECT_TRUE(std::is_sorted(numbers.rbegin(), numbers.rend()));
  }
}

// At the frame's usual size the cancel page's long status line and the
// contract page's heading and buttons are seen whole.
TEST_F(MainFrameTest, LongTextsAndHeadingsAreSeenWhole) {
  frame->resize(800, 600);
  frame->FileViewBar()->SelectPage(shell::kCancelPage);
  ASSERT_TRUE(Settled());
  const QWidget* cancel = frame->Page(shell::kCancelPage);
  const auto* status = dynamic_cast<const QLabel*>(platform::FindControl(cancel, 1322));
  ASSERT_NE(status, nullptr);
  ASSERT_TRUE(platform::WaitUntil([&] { return status->text().contains(QStringLiteral("批量撤单")); }, kWaitMs));
  // The page's layout takes the wrapped text's height on the event loop.
  const auto needed = [&] { return status->fontMetrics().boundingRect(status->rect(), Qt::TextWordWrap, status->text()); };
  EXPECT_TRUE(platform::WaitUntil([&] { return needed().height() <= status->height(); }, kWaitMs))
      << needed().height() << " > " << status->height();
  EXPECT_LE(needed().width(), status->width());
  ASSERT_TRUE(hollis::test::SaveScreenshot(frame->grab().toImage(), "client_cancel_page.png"));

  frame->FileViewBar()->OnTab(frame::TreeTab::Funds);
  frame->FileViewBar()->SelectPage(shell::kEContractPage);
  ASSERT_TRUE(Settled());
  const QWidget* contracts = frame->Page(shell::kEContractPage);
  ASSERT_NE(contracts, nullptr);
  const auto* heading = dynamic_cast<const QLabel*>(platform::FindControl(contracts, funds::CFoundEContract::kBannerId));
  ASSERT_NE(heading, nullptr);
  EXPECT_GE(heading->height(), heading->fontMetrics().height());
  for (const QPushButton* button : contracts->findChildren<QPushButton*>()) {
    EXPECT_LE(button->geometry().right(), contracts->width()) << button->text().toStdString();
  }
  ASSERT_TRUE(hollis::test::SaveScreenshot(frame->grab().toImage(), "client_contract_page.png"));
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

// The demo customer holds a third-board account, so the stock tree has
// the "三板" group: each of its items, clicked, opens its page; the
// intention quotes list the gateway's rows, and a trade confirmation sends
// the counterparty seat and agreement number typed on its page.
TEST_F(MainFrameTest, TheThirdBoardItemsOpenTheirPagesAndPlaceAnOrder) {
  ASSERT_TRUE(Settled());
  CFileViewBar* bar = frame->FileViewBar();
  QTreeWidget* tree = bar->Tree();
  const QList<QTreeWidgetItem*> groups = tree->findItems(QStringLiteral("三板"), Qt::MatchExactly);
  ASSERT_EQ(groups.size(), 1);
  QTreeWidgetItem* group = groups[0];
  ASSERT_EQ(group->childCount(), 9);
  for (int i = 0; i < group->childCount(); ++i) {
    QTreeWidgetItem* item = group->child(i);
    const std::string text = item->text(0).toStdString();
    ASSERT_TRUE(ClickTreeItem(item)) << text;
    const int type = bar->FindPageOfItem(item);
    ASSERT_EQ(frame->PageTypeInView(), type) << text;
    ASSERT_TRUE(IsOrderForm(frame->Page(type))) << text;
    EXPECT_EQ(LabelText(frame->Page(type), 1322), item->text(0)) << "the page's title";
  }
  const auto* quotes = dynamic_cast<CIntentionQuotes*>(frame->Page(shell::kIntentionQuotesPage));
  ASSERT_NE(quotes, nullptr);
  const CSortReportListCtrl& quoteList = quotes->List();
  ASSERT_TRUE(platform::WaitUntil([&] { return quoteList.RowCount() == jysim::kDemoIntentionQuotes; }, kWaitMs));
  EXPECT_EQ(quoteList.CellText(0, 1), "430001");
  EXPECT_EQ(quoteList.CellText(1, 4), "卖出");

  // 成交确认买入委托: a code typed, its price and largest quantity come.
  QTreeWidgetItem* confirmation = tree->findItems(QStringLiteral("成交确认买入委托"), Qt::MatchExactly | Qt::MatchRecursive)[0];
  ASSERT_TRUE(ClickTreeItem(confirmation));
  auto* page = dynamic_cast<CEntrustThirdMarket*>(frame->Page(shell::kThirdBoardConfirmBuyPage));
  ASSERT_NE(page, nullptr);
  auto* code = platform::FindControlAs<QComboBox>(page, 1211);
  ASSERT_TRUE(platform::WaitUntil([&] { return code->count() == 3; }, kWaitMs));
  QTest::keyClicks(code->lineEdit(), QStringLiteral("430083"));
  const int32_t largest = jysim::LargestBuy(sim->Ledger().Available(), jysim::kDemoThirdBoardPrice, false);
  ASSERT_TRUE(platform::WaitUntil([&] { return LabelText(page, 1360) == QString::number(largest); }, kWaitMs));
  EXPECT_EQ(platform::FindControlAs<QLineEdit>(page, 1031)->text(), "3.50");
  QTest::keyClicks(platform::FindControlAs<QLineEdit>(page, 1210), QStringLiteral("654321"));
  QTest::keyClicks(platform::FindControlAs<QLineEdit>(page, 1212), QStringLiteral("77"));
  QTest::keyClicks(platform::FindControlAs<QLineEdit>(page, 1209), QStringLiteral("1000"));
  QTest::mouseClick(platform::FindControlAs<QPushButton>(page, 1006), Qt::LeftButton);
  ASSERT_EQ(prompts.confirmations.size(), 1u);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().caption, "买入委托结果");
  EXPECT_NE(boxes.Shown().back().text.find("委 托 号："), std::string::npos) << boxes.Shown().back().text;
  EXPECT_EQ(LabelText(page, 1360), QString::number(largest - 1000));
  const std::vector<Bytes> requests = sim->Requests(sim->ClientCount() - 1);
  const auto order = std::find_if(requests.rbegin(), requests.rend(), [](const Bytes& r) { return r[0] == '-'; });
  ASSERT_NE(order, requests.rend());
  const std::string fields(reinterpret_cast<const char*>(order->data() + 48));
  EXPECT_TRUE(fields.ends_with("|430083|1B|3.50|1000|||||654321|77|")) << fields;
}

// The gateway books third-board orders as it books the others, through
// the pages as a customer uses them: a sell beyond the third-board holding
// is refused with the gateway's text; a buy freezes its cash, shows among
// the day's orders and on the cancel page, where a double click cancels it
// and gives the cash back.
TEST_F(MainFrameTest, ThirdBoardOrdersAreBookedListedAndCancelled) {
  ASSERT_TRUE(Settled());
  frame->resize(900, 600);
  QTreeWidget* tree = frame->FileViewBar()->Tree();
  const auto item = [&](const char* text) {
    return tree->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive).value(0);
  };
  // Opens the board's order page of the title, types the code and waits
  // for its largest quantity, types the quantity and clicks 委托.
  const auto order = [&](const char* title, const char* code, int32_t largest, const char* quantity) {
    QTreeWidgetItem* page = ThirdBoardItem(title);
    ASSERT_NE(page, nullptr) << title;
    ASSERT_TRUE(ClickTreeItem(page));
    QWidget* form = frame->Page(frame->PageTypeInView());
    ASSERT_NE(dynamic_cast<CEntrustThirdMarket*>(form), nullptr) << title;
    auto* codes = platform::FindControlAs<QComboBox>(form, 1211);
    ASSERT_TRUE(platform::WaitUntil([&] { return codes->count() == 3; }, kWaitMs));
    QTest::keyClicks(codes->lineEdit(), QString::fromUtf8(code));
    ASSERT_TRUE(platform::WaitUntil([&] { return LabelText(form, 1360) == QString::number(largest); }, kWaitMs))
        << LabelText(form, 1360).toStdString();
    QTest::keyClicks(platform::FindControlAs<QLineEdit>(form, 1209), QString::fromUtf8(quantity));
    QTest::mouseClick(platform::FindControlAs<QPushButton>(form, 1006), Qt::LeftButton);
  };

  const size_t ordersBefore = sim->Ledger().Orders().size();
  order("卖出委托", "430083", 3000, "3100");
  ASSERT_EQ(prompts.confirmations.size(), 1u);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "业务处理结果");
  EXPECT_EQ(boxes.Shown()[0].text, jysim::kNoSharesText);
  EXPECT_EQ(sim->Ledger().Orders().size(), ordersBefore);

  const double available = sim->Ledger().Available();
  order("买入委托", "430001", jysim::LargestBuy(available, jysim::kDemoThirdBoardPrice, false), "1000");
  ASSERT_EQ(prompts.confirmations.size(), 2u);
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].caption, "买入委托结果");
  const std::vector<trade::OrderRow> booked = sim->Ledger().Orders();
  ASSERT_EQ(booked.size(), ordersBefore + 1);
  const QString number = QString::fromLatin1(trade::FieldView(booked.back().orderNumber));
  EXPECT_NE(boxes.Shown()[1].text.find("委 托 号：" + number.toStdString()), std::string::npos) << boxes.Shown()[1].text;
  EXPECT_NEAR(sim->Ledger().Available(), available - 3505, 1e-6) << "3500 and the least commission frozen";

  const auto rowOf = [&](const CSortReportListCtrl& list) {
    for (int row = 0; row < list.RowCount(); ++row) {
      if (list.CellText(row, 0) == number.toStdString()) return row;
    }
    return -1;
  };
  ASSERT_TRUE(ClickTreeItem(item("委托查询[F5]")));
  const auto* orders = dynamic_cast<CEntrustList*>(frame->Page(shell::kTodayOrdersPage));
  ASSERT_NE(orders, nullptr);
  ASSERT_TRUE(platform::WaitUntil([&] { return rowOf(orders->List()) >= 0; }, kWaitMs));
  const int listed = rowOf(orders->List());
  EXPECT_EQ(orders->List().CellText(listed, 2), "买入");
  EXPECT_EQ(orders->List().CellText(listed, 3), "430001");
  EXPECT_EQ(orders->List().CellText(listed, 5), "1000");
  EXPECT_EQ(orders->List().CellText(listed, 7), "未 成 交");

  ASSERT_TRUE(ClickTreeItem(item("撤单[F3]")));
  auto* cancel = dynamic_cast<CWithdraw*>(frame->Page(shell::kCancelPage));
  ASSERT_NE(cancel, nullptr);
  const CSortReportListCtrl& open = cancel->List();
  ASSERT_TRUE(platform::WaitUntil([&] { return rowOf(open) >= 0; }, kWaitMs));
  EXPECT_EQ(open.CellText(rowOf(open), 3), "430001");
  const QPoint row = open.visualItemRect(open.topLevelItem(rowOf(open))).center();
  QTest::mouseClick(open.viewport(), Qt::LeftButton, {}, row);
  QTest::mouseDClick(open.viewport(), Qt::LeftButton, {}, row);
  ASSERT_EQ(prompts.confirmations.size(), 3u);
  EXPECT_NE(prompts.confirmations[2].find("430001"), std::string::npos) << prompts.confirmations[2];
  ASSERT_TRUE(platform::WaitUntil([&] { return boxes.Shown().size() == 3; }, kWaitMs));
  EXPECT_EQ(boxes.Shown()[2].text, "撤单请求已发");
  EXPECT_EQ(sim->Ledger().Orders().back().status, '2');
  EXPECT_NEAR(sim->Ledger().Available(), available, 1e-6);
  ASSERT_TRUE(platform::WaitUntil([&] { return rowOf(open) < 0; }, kWaitMs)) << "no longer cancellable";
}

// A third-board page shown again is as on its first visit: the code box
// comes back empty, and so do the price, the largest quantity and the
// quantity that stood beside the code the customer left it with.
TEST_F(MainFrameTest, AThirdBoardPageShownAgainShowsNoFigureOfTheCodeItWasLeftWith) {
  ASSERT_TRUE(Settled());
  QTreeWidgetItem* buy = ThirdBoardItem("买入委托");
  ASSERT_NE(buy, nullptr);
  ASSERT_TRUE(ClickTreeItem(buy));
  auto* page = dynamic_cast<CEntrustThirdMarket*>(frame->Page(frame->PageTypeInView()));
  ASSERT_NE(page, nullptr);
  auto* code = platform::FindControlAs<QComboBox>(page, 1211);
  ASSERT_TRUE(platform::WaitUntil([&] { return code->count() == 3; }, kWaitMs));
  QTest::keyClicks(code->lineEdit(), QStringLiteral("430083"));
  ASSERT_TRUE(platform::WaitUntil([&] { return !LabelText(page, 1360).isEmpty(); }, kWaitMs));
  QLineEdit* price = platform::FindControlAs<QLineEdit>(page, 1031);
  QLineEdit* quantity = platform::FindControlAs<QLineEdit>(page, 1209);
  EXPECT_EQ(price->text(), "3.50");
  QTest::keyClicks(quantity, QStringLiteral("1000"));

  ASSERT_TRUE(ClickTreeItem(ThirdBoardItem("卖出委托")));
  ASSERT_TRUE(ClickTreeItem(buy));
  ASSERT_EQ(frame->Page(frame->PageTypeInView()), page);
  EXPECT_EQ(code->currentText(), "");
  EXPECT_EQ(price->text(), "");
  EXPECT_EQ(LabelText(page, 1360), "");
  EXPECT_EQ(quantity->text(), "");

  // The same code typed again brings its figures back.
  QTest::keyClicks(code->lineEdit(), QStringLiteral("430083"));
  ASSERT_TRUE(platform::WaitUntil([&] { return !LabelText(page, 1360).isEmpty(); }, kWaitMs));
  EXPECT_EQ(price->text(), "3.50");
}

// The frame asks the customer's own record without a fund account, and
// the gateway answers it for the customer of the session's login. With the
// record the risk questionnaire and the fund account opening open from the
// tree; without it both went back to the page before.
TEST_F(MainFrameTest, TheCustomersRecordLetsTheRiskTestAndTheAccountOpeningOpen) {
  ASSERT_TRUE(platform::WaitUntil([&] { return document.m_CustomerInfo.GetSize() > 0; }, kWaitMs));
  ASSERT_TRUE(Settled());
  QTreeWidget* tree = frame->FileViewBar()->Tree();
  auto click = [&](const char* text) {
    const QList<QTreeWidgetItem*> found = tree->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
    if (found.size() != 1) return false;
    tree->scrollToItem(found[0]);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
    return Settled();
  };
  ASSERT_TRUE(click("风险级别评估"));
  EXPECT_EQ(frame->PageTypeInView(), shell::kRiskTestPage);
  EXPECT_TRUE(document.m_RiskQuestions.IsComplete());

  QTest::mouseClick(platform::FindControlAs<QPushButton>(frame->FileViewBar(), 59153), Qt::LeftButton);
  bool noticed = false;
  jysim::test::WhenModal<funds::CKHNoticeDlg>([&](funds::CKHNoticeDlg& notice) {
    noticed = true;
    notice.reject();
  });
  ASSERT_TRUE(click("基金开户"));
  EXPECT_TRUE(noticed) << "the account opening's notice";
  EXPECT_TRUE(boxes.Shown().empty());
}

// An order or fund page and the stops Tab makes on it, by control id: its
// boxes top to bottom, then its buttons, then its list. At the first box
// that takes text (the code box) the case types `code`; at every other, a
// figure.
struct TabCase {
  bool fundTree;     // the item is in the fund tree, else in the stock tree
  const char* item;  // the tree item that opens the page; null: a page no tree offers
  int pageType;
  std::vector<int> stops;
  const char* code;
};
const TabCase kTabCases[] = {
    {false, "买入[F1]", shell::kBuyPage, {1122, 1210, 1031, 1209, 1123, 1006, 1011, 1024}, "600000"},
    {false, "卖出[F2]", shell::kSellPage, {1122, 1210, 1031, 1209, 1123, 1006, 1011, 1024, 1002}, "600000"},
    {false, "市价买入", 16, {1122, 1210, 1114, 1209, 1123, 1006, 1011, 1024}, "600000"},
    {false, "市价卖出", 17, {1122, 1210, 1114, 1209, 1123, 1006, 1011, 1024, 1002}, "600000"},
    {false, "权证行权", 15, {1122, 1210, 1031, 1209, 1123, 1006, 1011, 1024}, "580000"},
    {false, nullptr, 20, {1122, 1210, 1209, 1123, 1006, 1011, 1024}, "510050"},
    {false, "场内基金认购", 23, {1122, 1210, 1209, 1123, 1006, 1011, 1024}, "510050"},
    {false, "场内基金申购", 24, {1122, 1210, 1209, 1123, 1006, 1011, 1024}, "510050"},
    {false, "场内基金赎回", 25, {1122, 1210, 1209, 1123, 1006, 1011, 1024}, "510050"},
    {false, "场内基金合并", 21, {1122, 1210, 1209, 1123, 1006, 1011, 1024}, "502000"},
    {false, "场内基金分拆", 22, {1122, 1210, 1209, 1123, 1006, 1011, 1024}, "502000"},
    {false, "买入委托", 49, {1122, 1211, 1031, 1209, 1000, 1006, 1011, 1024}, "400001"},
    {false, "卖出委托", 50, {1122, 1211, 1031, 1209, 1000, 1006, 1011, 1024}, "400001"},
    {false, "意向买入委托", 51, {1122, 1211, 1031, 1209, 1000, 1006, 1011, 1024}, "400001"},
    {false, "意向卖出委托", 52, {1122, 1211, 1031, 1209, 1000, 1006, 1011, 1024}, "400001"},
    {false, "定价买入委托", 53, {1122, 1211, 1031, 1209, 1000, 1006, 1011, 1024}, "400001"},
    {false, "定价卖出委托", 54, {1122, 1211, 1031, 1209, 1000, 1006, 1011, 1024}, "400001"},
    {false, "成交确认买入委托", 55, {1122, 1211, 1031, 1209, 1210, 1212, 1000, 1006, 1011, 1024}, "400001"},
    {false, "成交确认卖出委托", 56, {1122, 1211, 1031, 1209, 1210, 1212, 1000, 1006, 1011, 1024}, "400001"},
    {true, "基金认购", shell::kFundSubscriptionPage, {1210, 1209, 1006, 1011, 1024, 1217}, "000123"},
    {true, "基金申购", shell::kFundPurchasePage, {1210, 1209, 1006, 1011, 1024, 1217}, "000123"},
    {true, "基金赎回", shell::kFundRedemptionPage, {1210, 1209, 1147, 1006, 1011, 1024, 1217}, "519001"},
    {true, "基金转换", shell::kFundConversionPage, {1210, 1211, 1209, 1006, 1011, 1024, 1217}, "519001"},
    {true, "基金分红设置", shell::kFundDividendPage, {1210, 1045, 1006, 1011, 1024, 1217}, "519001"},
    {true, "定期定额协议", shell::kInvestmentPlansPage, {1222, 1133, 1213, 1215, 1217}, ""},
};

int FocusId() {
  const QWidget* focus = QApplication::focusWidget();
  return focus ? focus->property("ctrlId").toInt() : -1;
}

// The text a box that takes typing shows; null for any other stop.
std::optional<QString> TypedText(const QWidget* stop) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(stop)) return edit->text();
  const auto* combo = qobject_cast<const QComboBox*>(stop);
  if (combo && combo->isEditable()) return combo->currentText();
  return std::nullopt;
}

class TabOrderTest : public MainFrameTest, public ::testing::WithParamInterface<TabCase> {};

// Opened from the function tree, each order and fund page takes Tab from
// its first box through its boxes top to bottom, then its buttons, and
// round to the first box again; a code or figure typed at each box lands
// in that box (a fund code typed in full does not carry the focus off).
TEST_P(TabOrderTest, TabVisitsTheBoxesTopToBottomThenTheButtons) {
  const TabCase& c = GetParam();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  ASSERT_TRUE(Settled());
  CFileViewBar* bar = frame->FileViewBar();
  if (c.item == nullptr) {
    bar->SelectPage(c.pageType);
  } else {
    QTest::mouseClick(platform::FindControlAs<QPushButton>(bar, c.fundTree ? 59153 : 59152),
                      Qt::LeftButton);
    const QList<QTreeWidgetItem*> found =
        bar->Tree()->findItems(QString::fromUtf8(c.item), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    ASSERT_TRUE(ClickTreeItem(found[0]));
  }
  ASSERT_EQ(frame->PageTypeInView(), c.pageType);
  QWidget* page = frame->Page(c.pageType);
  ASSERT_TRUE(platform::WaitUntil([&] { return page->isAncestorOf(QApplication::focusWidget()) ||
                                               QApplication::focusWidget() == page; }, kWaitMs));
  ASSERT_TRUE(Settled());

  // The buttons of a fund page wait for the fund information.
  ASSERT_TRUE(platform::WaitUntil(
      [&] {
        return std::ranges::all_of(c.stops, [&](int id) {
          const QWidget* stop = platform::FindControl(page, id);
          return stop != nullptr && stop->isVisible() && stop->isEnabled();
        });
      },
      kWaitMs));
  // Tab from where the page put the focus reaches the first box.
  for (size_t pressed = 0; FocusId() != c.stops.front(); ++pressed) {
    ASSERT_LE(pressed, c.stops.size()) << "the first box is no stop; the focus is at " << FocusId();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  bool codeTyped = false;
  for (size_t at = 0; at < c.stops.size(); ++at) {
    QWidget* stop = QApplication::focusWidget();
    ASSERT_EQ(FocusId(), c.stops[at]) << "stop " << at;
    ASSERT_TRUE(page->isAncestorOf(stop));
    if (TypedText(stop)) {
      const QString typed = QString::fromUtf8(codeTyped ? "7" : c.code);
      codeTyped = true;
      QTest::keyClicks(stop, typed);
      ASSERT_TRUE(platform::WaitUntil([&] { return TypedText(stop)->contains(typed); }, kWaitMs))
          << c.stops[at] << " shows " << TypedText(stop)->toStdString();
      ASSERT_TRUE(Settled());
      EXPECT_EQ(QApplication::focusWidget(), stop) << c.stops[at];
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(FocusId(), c.stops.front()) << "Tab from the last stop";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(FocusId(), c.stops.back()) << "Shift+Tab from the first box";
}

INSTANTIATE_TEST_SUITE_P(OrderAndFundPages, TabOrderTest, ::testing::ValuesIn(kTabCases),
                         [](const ::testing::TestParamInfo<TabCase>& page) { return "Page" + std::to_string(page.param.pageType); });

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


// The fund business pages of the fund tree, each with a fund it takes:
// one of the issue for the subscription, one the customer holds for the
// pages that sell or change a holding.
struct FundPageCase {
  const char* item;
  int pageType;
  const char* code;
};
constexpr FundPageCase kFundPageCases[] = {{"基金申购", shell::kFundPurchasePage, "519001"},
                                           {"基金认购", shell::kFundSubscriptionPage, "000123"},
                                           {"基金赎回", shell::kFundRedemptionPage, "519001"},
                                           {"基金转换", shell::kFundConversionPage, "519001"},
                                           {"基金分红设置", shell::kFundDividendPage, "519001"}};

class FundTreeTest : public MainFrameTest {
 protected:
  // Activates the frame and shows the fund tree with a click on its tab.
  bool ShowFundTree() {
    frame->activateWindow();
    if (!QTest::qWaitForWindowActive(frame.get())) return false;
    for (QPushButton* tab : frame->FileViewBar()->findChildren<QPushButton*>()) {
      if (tab->text() == QStringLiteral("基金")) QTest::mouseClick(tab, Qt::LeftButton);
    }
    return frame->FileViewBar()->BuiltTab() == frame::TreeTab::Funds;
  }
  // Clicks the tree item with the text.
  void Click(const char* text) {
    QTreeWidget* tree = frame->FileViewBar()->Tree();
    const QList<QTreeWidgetItem*> items = tree->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1) << text;
    tree->scrollToItem(items[0]);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items[0]).center());
  }
  static QComboBox* CodeBox(QWidget* page) { return platform::FindControlAs<QComboBox>(page, funds::CFoundBuy::kCodeBoxId); }
  static QLineEdit* AmountBox(QWidget* page) { return platform::FindControlAs<QLineEdit>(page, funds::CFoundBuy::kAmountId); }
  // Types the code over what the box holds and Tabs on.
  static void TypeCode(const char* code) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(code));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
};

// Each fund business page opened ten times, each time from another page
// of the tree: the keys find its code box every time, also once its lists
// have filled, the fund typed shows its net value and what the customer
// has of it, and Tab goes on to the page's next box.
TEST_F(FundTreeTest, EveryOpeningOfAFundPageTakesTheCodeTyped) {
  ASSERT_TRUE(ShowFundTree());
  for (const FundPageCase& c : kFundPageCases) {
    for (int opening = 1; opening <= 10; ++opening) {
      SCOPED_TRACE(platform::Printf("%s, opening %d", c.item, opening));
      Click(opening % 2 ? "基金份额" : "基金代码");
      ASSERT_TRUE(Settled());
      Click(c.item);
      ASSERT_TRUE(Settled());
      ASSERT_EQ(frame->PageTypeInView(), c.pageType);
      QWidget* page = frame->Page(c.pageType);
      QComboBox* code = CodeBox(page);
      ASSERT_TRUE(code->isAncestorOf(QApplication::focusWidget())) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
      TypeCode(c.code);
      EXPECT_TRUE(code->currentText().startsWith(QString::fromLatin1(c.code))) << code->currentText().toStdString();
      if (c.pageType != shell::kFundConversionPage) {
        EXPECT_FALSE(LabelText(page, funds::CFoundBuy::kNavId).isEmpty());
      }
      EXPECT_FALSE(LabelText(page, funds::CFoundBuy::kAvailableId).isEmpty());
      EXPECT_TRUE(AmountBox(page)->text().isEmpty());
      EXPECT_NE(QApplication::focusWidget(), page);
      EXPECT_FALSE(code->isAncestorOf(QApplication::focusWidget()));
    }
  }
}

// The fund information held back while the customer opens one fund page
// after the other and types a fund and an amount into each: its late
// arrival looks up what each page holds, empties no box and leaves the
// focus where the customer types.
TEST_F(FundTreeTest, LateFundInformationKeepsWhatTheCustomerTyped) {
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(ShowFundTree());
  sim->HoldAnswers(true);
  std::vector<int> amountTyped;
  for (auto it = std::rbegin(kFundPageCases); it != std::rend(kFundPageCases); ++it) {
    const FundPageCase& c = *it;
    SCOPED_TRACE(c.item);
    Click(c.item);
    ASSERT_EQ(frame->PageTypeInView(), c.pageType);
    QWidget* page = frame->Page(c.pageType);
    ASSERT_TRUE(CodeBox(page)->isAncestorOf(QApplication::focusWidget()));
    TypeCode(c.code);
    if (QApplication::focusWidget() != AmountBox(page)) continue;
    QTest::keyClicks(AmountBox(page), QStringLiteral("1000"));
    amountTyped.push_back(c.pageType);
  }
  QWidget* const typing = QApplication::focusWidget();
  sim->HoldAnswers(false);
  sim->ReleaseAnswers();
  ASSERT_TRUE(Settled());
  // Every page has taken the fund information once its code box lists the funds.
  ASSERT_TRUE(platform::WaitUntil([&] {
    return std::all_of(std::begin(kFundPageCases), std::end(kFundPageCases),
                       [&](const FundPageCase& c) { return CodeBox(frame->Page(c.pageType))->count() > 0; });
  }, kWaitMs));
  EXPECT_EQ(QApplication::focusWidget(), typing);
  for (const FundPageCase& c : kFundPageCases) {
    SCOPED_TRACE(c.item);
    QWidget* page = frame->Page(c.pageType);
    EXPECT_TRUE(CodeBox(page)->currentText().startsWith(QString::fromLatin1(c.code))) << CodeBox(page)->currentText().toStdString();
    if (std::find(amountTyped.begin(), amountTyped.end(), c.pageType) != amountTyped.end()) {
      EXPECT_EQ(AmountBox(page)->text(), QStringLiteral("1000"));
    }
    if (c.pageType != shell::kFundConversionPage) {
      EXPECT_FALSE(LabelText(page, funds::CFoundBuy::kNavId).isEmpty());
    }
  }
}

// The first fund page of the run opened at once after the login, the fund
// information held back until the page is in view and the customer has
// typed the first part of a code, or all of it, or nothing: the list that
// then fills takes no key from the code box. The rest of the code goes
// into the box, the fund is looked up, and Tab goes on to the amount.
struct EarlyTypingCase {
  const char* item;
  int pageType;
  const char* before;  // typed while the fund information is held back
  const char* after;   // typed once it is in
};
void PrintTo(const EarlyTypingCase& c, std::ostream* out) { *out << c.item << " '" << c.before << "' then '" << c.after << "'"; }
class EarlyTypingTest : public FundTreeTest, public ::testing::WithParamInterface<EarlyTypingCase> {};

TEST_P(EarlyTypingTest, TheFundListFillingKeepsTheKeysInTheCodeBox) {
  const EarlyTypingCase& c = GetParam();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(ShowFundTree());
  sim->HoldAnswers(true);
  Click(c.item);
  ASSERT_EQ(frame->PageTypeInView(), c.pageType);
  QWidget* page = frame->Page(c.pageType);
  QComboBox* code = CodeBox(page);
  ASSERT_TRUE(code->isAncestorOf(QApplication::focusWidget()));
  QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.before));
  sim->HoldAnswers(false);
  sim->ReleaseAnswers();
  ASSERT_TRUE(Settled());
  // The page has taken the fund information once its code box lists the funds.
  ASSERT_TRUE(platform::WaitUntil([&] { return code->count() > 0; }, kWaitMs));
  ASSERT_TRUE(code->isAncestorOf(QApplication::focusWidget()))
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
  QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.after));
  const QString whole = QString::fromLatin1(c.before) + QString::fromLatin1(c.after);
  EXPECT_TRUE(code->currentText().startsWith(whole)) << code->currentText().toStdString();
  EXPECT_FALSE(LabelText(page, funds::CFoundBuy::kNavId).isEmpty()) << "the fund is looked up";
  EXPECT_TRUE(code->isAncestorOf(QApplication::focusWidget()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), AmountBox(page));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1000"));
  EXPECT_EQ(AmountBox(page)->text(), QStringLiteral("1000"));
}

INSTANTIATE_TEST_SUITE_P(FirstFundPage, EarlyTypingTest,
                         ::testing::Values(EarlyTypingCase{"基金申购", shell::kFundPurchasePage, "", "519001"},
                                           EarlyTypingCase{"基金申购", shell::kFundPurchasePage, "51", "9001"},
                                           EarlyTypingCase{"基金申购", shell::kFundPurchasePage, "519001", ""},
                                           EarlyTypingCase{"基金认购", shell::kFundSubscriptionPage, "000", "123"},
                                           EarlyTypingCase{"基金认购", shell::kFundSubscriptionPage, "000123", ""}));

// Every third-board order page opened from the tree takes the code typed
// at once: on the first, before the board's securities have come, the
// code stays through their arrival and is looked up then.
TEST_F(FundTreeTest, EveryThirdBoardOrderPageTakesTheCodeTypedAtOnce) {
  ASSERT_TRUE(Settled());
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  const QList<QTreeWidgetItem*> groups = frame->FileViewBar()->Tree()->findItems(QStringLiteral("三板"), Qt::MatchExactly);
  ASSERT_EQ(groups.size(), 1);
  sim->HoldAnswers(true);
  int opened = 0;
  for (int i = 0; i < groups[0]->childCount(); ++i) {
    const std::string item = groups[0]->child(i)->text(0).toStdString();
    SCOPED_TRACE(item);
    Click(item.c_str());
    auto* page = dynamic_cast<CEntrustThirdMarket*>(frame->Page(frame->PageTypeInView()));
    if (page == nullptr) continue;
    auto* code = platform::FindControlAs<QComboBox>(page, 1211);
    ASSERT_TRUE(code->isAncestorOf(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("430083"));
    if (opened++ == 0) {
      sim->HoldAnswers(false);
      sim->ReleaseAnswers();
    }
    QLineEdit* price = platform::FindControlAs<QLineEdit>(page, 1031);
    ASSERT_TRUE(platform::WaitUntil([&] { return price->text() == QStringLiteral("3.50"); }, kWaitMs)) << price->text().toStdString();
    EXPECT_TRUE(code->currentText().startsWith(QStringLiteral("430083"))) << code->currentText().toStdString();
    EXPECT_TRUE(code->isAncestorOf(QApplication::focusWidget()));
    ASSERT_TRUE(Settled());
  }
  EXPECT_EQ(opened, 8);
}
