// The frame's placement, idle lock and restart, and its page switching,
// without a server: requests go to a session that keeps them.
#include "client/frame/MainFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>

#include "client/funds/FoundBuy.h"
#include "client/funds/FoundDtWh.h"
#include "client/funds/FoundEContract.h"
#include "client/funds/FoundList.h"
#include "client/login/LoginSettingsSheet.h"
#include "client/queries/Withdraw.h"
#include "client/shell/LoginResult.h"
#include "client/shell/SaveFailure.h"
#include "client/widgets/TradePasswordDlg.h"
#include "client/services/BankDlg.h"
#include "client/services/ModifyContact.h"
#include "client/shell/ClientDoc.h"
#include "client/widgets/PasswordEdit.h"
#include "common/QmvButton.h"
#include "common/SessionEvents.h"
#include "platform/MessageBox.h"
#include "platform/WholeFile.h"
#include "platform/WriteFault.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "testing/LoginSheetContext.h"
#include "testing/MenuClicks.h"
#include "testing/RegistryFixture.h"
#include "testing/SaveDialogAnswer.h"
#include "testing/TestSupport.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;

TEST(FramePlacement, PlacesTheFrameByTheInterfacePosition) {
  const RECT work{0, 0, 1000, 700};
  const RECT screen{0, 0, 1000, 740};
  struct Case {
    const char* name;
    frame::WindowPos saved;
    int position;
    bool large;
    RECT placed;
  };
  const Case cases[] = {
      {"nothing saved, bottom left", {}, 3, false, {0, 170, 755, 700}},
      {"large scheme, top right", {}, 1, true, {165, 0, 1000, 610}},
      {"wider than the work area starts at 0", {10, 10, 1200, 500}, 1, false, {0, 0, 1200, 500}},
      {"centred in the room", {0, 0, 600, 500}, 2, false, {200, 100, 800, 600}},
      {"saved place", {33, 44, 600, 500}, 5, false, {33, 44, 633, 544}},
      {"outside 0..5 centres on the screen", {0, 0, 600, 500}, 9, false, {200, 120, 800, 620}},
  };
  for (const Case& c : cases) {
    const RECT placed = frame::PlaceFrame(work, screen, c.saved, c.position, c.large);
    EXPECT_EQ(placed.left, c.placed.left) << c.name;
    EXPECT_EQ(placed.top, c.placed.top) << c.name;
    EXPECT_EQ(placed.right, c.placed.right) << c.name;
    EXPECT_EQ(placed.bottom, c.placed.bottom) << c.name;
  }
  EXPECT_EQ(frame::ChooseLayoutMetrics(1, 96).scheme, 0);
  EXPECT_EQ(frame::ChooseLayoutMetrics(2, 120).cellHeight, 18);
  EXPECT_EQ(frame::ChooseLayoutMetrics(3, 96).barWidth, 45);
  EXPECT_EQ(frame::ChooseLayoutMetrics(3, 144).cellHeight, 20);
}

TEST(PageTable, TheStartFunctionOutsideTheTableIsTheWelcomePage) {
  const std::pair<int, int> cases[] = {{0, 2}, {3, 7}, {6, 14}, {7, 14}, {-1, 14}, {1000, 14}};
  for (const auto& [row, type] : cases) EXPECT_EQ(frame::StartFunctionPageType(row), type) << row;
  EXPECT_FALSE(frame::IsOfferedByTree(48, {})) << "no third-board account";
  EXPECT_TRUE(frame::IsOfferedByTree(48, {.thirdBoard = true}));
  EXPECT_TRUE(frame::IsOfferedByTree(39, {}));
}

TEST(PageTable, EveryPageTheCodeNamesHasItsRow) {
  using namespace frame;
  const int named[] = {shell::kFundsPage,
                       shell::kBuyPage,
                       shell::kDealsPage,
                       shell::kTodayOrdersPage,
                       shell::kFundFlowPage,
                       shell::kBankPage,
                       shell::kChangePasswordPage,
                       shell::kAllotmentNumbersPage,
                       shell::kSellPage,
                       shell::kStartPage,
                       shell::kTransferRecordsPage,
                       shell::kFundCodesPage,
                       shell::kFundAccountsPage,
                       shell::kFundSharesPage,
                       shell::kFundCompaniesPage,
                       shell::kFundOrdersPage,
                       shell::kFundDealsPage,
                       shell::kFundPurchasePage,
                       shell::kFundSubscriptionPage,
                       shell::kFundRedemptionPage,
                       shell::kFundConversionPage,
                       shell::kFundDividendPage,
                       shell::kInvestmentPlansPage,
                       shell::kFundAccountOpeningPage,
                       shell::kModifyContactPage,
                       shell::kRiskGradePage,
                       shell::kDeliverySlipsPage,
                       shell::kRiskTestPage,
                       shell::kNewsPage,
                       shell::kServicePage,
                       shell::kEContractPage,
                       shell::kThirdBoardSellPage};
  for (int type : named)
    EXPECT_NE(FindPage(type), nullptr) << type;
  EXPECT_EQ(FindPage(shell::kNoPage), nullptr); // the frame's own view
}

struct RecordingStarter : frame::CProgramStarter {
  std::vector<frame::RestartCommand> started;
  bool Start(const frame::RestartCommand& command) override {
    started.push_back(command);
    return true;
  }
};

class MainFrameUnitTest : public hollis::test::RegistryFixture {
 protected:
  void MakeFrame() {
    FrameContext context;
    context.requests = &queue;
    context.document = &document;
    context.settings = &settings;
    context.login.fundAccount = "800100000001";
    context.programPath = "/opt/hollis/client";
    context.keyPassword = "123456";
    context.starter = &starter;
    context.skinMode = skinMode;
    context.lastInputTick = [this] { return lastInput; };
    context.tickCount = [this] { return now; };
    login.KeepPasswordDigest("135790");
    context.loginResult = &login;
    context.login.notice = notice;
    context.login.hasTexts = true;
    context.login.noticeFlag = noticeFlag;
    context.login.newNotice = newNotice;
    context.login.serverVersion = serverVersion;
    context.login.branchCode = "0101";
    context.noticeFolder = noticeFolder;
    context.quoteStepMs = quoteStepMs;
    frame = std::make_unique<CMainFrame>(std::move(context));
    frame->show();
    ASSERT_TRUE(platform::WaitUntil([&] { return frame->PageTypeInView() == firstPage; }, kWaitMs));
  }
  // A new notice, and a start page other than the welcome page: the notice
  // button blinks.
  void MakeBlinkingFrame() {
    notice = "n";
    newNotice = true;
    settings.startFunId = 4;
    firstPage = shell::kDealsPage;
    MakeFrame();
  }

  platform::ScriptedMessageBoxes boxes;
  TradeRequestQueue queue;
  CClientDoc document;
  shell::InterfaceSettings settings;
  RecordingStarter starter;
  uint32_t lastInput = 0;
  uint32_t now = 0;
  CLoginResult login;
  int skinMode = 0;
  std::string notice;
  bool noticeFlag = false;
  bool newNotice = false;
  std::string serverVersion;
  std::string noticeFolder = hollis::test::MakeTempDir("frame");
  int firstPage = shell::kStartPage;  // the page the frame opens with
  int quoteStepMs = quotesite::CQuoteSiteConnector::kStepMs;
  std::unique_ptr<CMainFrame> frame;
};

// Types the next password of its list into each trading-password dialog
// that opens; an empty list presses "退出".
class PasswordTyper {
 public:
  explicit PasswordTyper(std::vector<std::string> passwords) : passwords_(std::move(passwords)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = dynamic_cast<CTradePasswordDlg*>(QApplication::activeModalWidget());
      if (!dialog) return;
      ++prompts;
      if (typed_ == passwords_.size()) {
        dialog->reject();
        return;
      }
      dialog->PasswordBox().SetPassword(passwords_[typed_++]);
      dialog->OnOK();
    });
    timer_.start(10);
  }
  int prompts = 0;

 private:
  std::vector<std::string> passwords_;
  size_t typed_ = 0;
  QTimer timer_;
};

// Answers every modal dialog that opens: records its title and closes it
// with OK or Cancel.
class ModalAnswers {
 public:
  explicit ModalAnswers(bool accept) {
    QObject::connect(&timer_, &QTimer::timeout, [this, accept] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      titles.push_back(dialog->windowTitle().toStdString());
      accept ? dialog->accept() : dialog->reject();
    });
    timer_.start(10);
  }
  std::vector<std::string> titles;

 private:
  QTimer timer_;
};

TEST_F(MainFrameUnitTest, IdleMinutesRestartOrLockAsSet) {
  settings.lockTime = 0;
  MakeFrame();
  now = 100 * 60000;
  frame->OnTimer(CMainFrame::kIdleTimer);
  EXPECT_FALSE(frame->Locked());
  EXPECT_TRUE(starter.started.empty());

  // Lock: the restore asks for the trading password; the right one
  // unlocks and keeps the session.
  settings.lockTime = 5;
  settings.exitType = 0;
  now = 5 * 60000;
  frame->OnTimer(CMainFrame::kIdleTimer);
  EXPECT_FALSE(frame->Locked());  // not beyond the minutes yet
  {
    PasswordTyper typer({"111111", "135790"});
    now = 5 * 60000 + 1;
    frame->OnTimer(CMainFrame::kIdleTimer);
    ASSERT_TRUE(platform::WaitUntil([&] { return typer.prompts > 0 && !frame->Locked(); }, kWaitMs));
    EXPECT_TRUE(frame->isVisible());
  }
  // While locked, closing first asks; "退出" ends the program.
  PasswordTyper leaver({});
  frame->OnLock();
  frame->close();
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame->isVisible(); }, kWaitMs));
  EXPECT_TRUE(starter.started.empty());
}

TEST_F(MainFrameUnitTest, FiveWrongPasswordsAtTheUnlockEndTheSession) {
  MakeFrame();
  PasswordTyper typer({"1", "2", "3", "4", "5", "135790"});
  frame->OnLock();
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame->isVisible(); }, kWaitMs));
  EXPECT_EQ(typer.prompts, 5) << "the right password after the fifth wrong one is never asked";
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().text, "输入错误次数5, 必需重新登录。");
}

// What a user sees of the frame's client area at the centre of the page
// pane: the page itself, or what lies over it.
QWidget* WidgetOverThePages(CMainFrame& frame) {
  QWidget* pane = frame.centralWidget();
  return frame.childAt(pane->mapTo(&frame, pane->rect().center()));
}

TEST_F(MainFrameUnitTest, TheLockButtonCoversThePagesUntilTheRightPassword) {
  MakeFrame();
  auto* toolBar = frame->findChild<QToolBar*>();
  ASSERT_NE(toolBar, nullptr);
  QAction* lock = hollis::test::FindMenuAction(*toolBar, QStringLiteral("锁住用户界面"));
  ASSERT_NE(lock, nullptr);
  QWidget* pageWidget = WidgetOverThePages(*frame);
  ASSERT_NE(pageWidget, nullptr);
  ASSERT_TRUE(frame->centralWidget()->isAncestorOf(pageWidget));

  // What lay over the pages each time the password was asked.
  std::vector<bool> coveredWhenAsked;
  QTimer typer;
  std::vector<std::string> passwords{"111111", "135790"};
  QObject::connect(&typer, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<CTradePasswordDlg*>(QApplication::activeModalWidget());
    if (!dialog || coveredWhenAsked.size() == passwords.size()) return;
    QWidget* over = WidgetOverThePages(*frame);
    coveredWhenAsked.push_back(over && !frame->centralWidget()->isAncestorOf(over));
    dialog->PasswordBox().SetPassword(passwords[coveredWhenAsked.size() - 1]);
    dialog->OnOK();
  });
  typer.start(10);
  QTest::mouseClick(toolBar->widgetForAction(lock), Qt::LeftButton);
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame->Locked(); }, kWaitMs));
  EXPECT_EQ(coveredWhenAsked, (std::vector<bool>{true, true}));
  EXPECT_EQ(WidgetOverThePages(*frame), pageWidget);
  EXPECT_TRUE(frame->isVisible());
}

TEST_F(MainFrameUnitTest, TheViewMenuChecksTheBarsThatShow) {
  MakeFrame();
  QMenuBar& bar = *frame->menuBar();
  auto* toolBar = frame->findChild<QToolBar*>();
  ASSERT_NE(toolBar, nullptr);
  const struct {
    const char* item;
    QWidget* bar;
  } cases[] = {{"工具栏(T)", toolBar}, {"状态栏(S)", frame->statusBar()}};
  QMenu* view = hollis::test::FindMenuAction(bar, QStringLiteral("查看"))->menu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    QAction* item = hollis::test::FindMenuAction(*view, QString::fromUtf8(c.item));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    ASSERT_TRUE(hollis::test::ClickMenuItem(bar, QStringLiteral("查看"), QString::fromUtf8(c.item)));
    EXPECT_FALSE(c.bar->isVisible());
    EXPECT_FALSE(item->isChecked());
    ASSERT_TRUE(hollis::test::ClickMenuItem(bar, QStringLiteral("查看"), QString::fromUtf8(c.item)));
    EXPECT_TRUE(c.bar->isVisible());
    EXPECT_TRUE(item->isChecked());
  }
}

TEST_F(MainFrameUnitTest, IdleWithExitTypeOneStartsANewLogin) {
  settings.lockTime = 1;
  settings.exitType = 1;
  // No input yet, long after the machine started: idle counts from the frame.
  now = 500000;
  MakeFrame();
  frame->OnTimer(CMainFrame::kIdleTimer);
  EXPECT_TRUE(starter.started.empty());
  now = 500000 + 60001;
  frame->OnTimer(CMainFrame::kIdleTimer);
  ASSERT_EQ(starter.started.size(), 1u);
  EXPECT_EQ(starter.started[0].args, std::vector<std::string>{"000000"});
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame->isVisible(); }, kWaitMs));
}

TEST_F(MainFrameUnitTest, OnlyAClosedSessionRestartsAndShortAnswersAreReported) {
  MakeFrame();
  frame->WindowProc(WM_SESSION_NOTIFY, EV_ON_RECEIVING, 0);
  EXPECT_TRUE(boxes.Shown().empty());
  frame->WindowProc(WM_TRADE_ANSWER, 10, 0);  // nothing delivered
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "业务处理失败!数据非法");
  frame->WindowProc(WM_SESSION_NOTIFY, EV_ON_CLOSE, 0);
  ASSERT_EQ(starter.started.size(), 1u);
  EXPECT_EQ(starter.started[0].args.back(), "AUTOLOG");
}


// What a page asks for when it comes into view: the function codes the
// frame sends.
struct RefreshCase {
  int page;
  std::vector<uint8_t> codes;
};

class FrameRefreshTest : public MainFrameUnitTest, public ::testing::WithParamInterface<RefreshCase> {
 protected:
  // Keeps what the frame sends instead of sending it.
  struct RecordingSession : TradeSessionLink {
    std::vector<uint8_t> codes;
    bool SendCommand(std::span<const uint8_t> request) override {
      codes.push_back(request[0]);
      return true;
    }
    std::span<const uint8_t> DeliveredAnswer() const override { return {}; }
    void SetOwnerWindow(TradeWindow) override {}
  };
  void TearDown() override {
    frame.reset();
    queue.SetCurrentSession(nullptr);
    MainFrameUnitTest::TearDown();
  }
  RecordingSession session;
};

TEST_P(FrameRefreshTest, ShowingAPageAsksWhatItsRowSays) {
  MakeFrame();
  queue.SetCurrentSession(&session);
  const RefreshCase& c = GetParam();
  frame->ShowPage(c.page);
  ASSERT_EQ(frame->PageTypeInView(), c.page);
  EXPECT_EQ(session.codes, c.codes);
  ASSERT_NE(frame->Page(c.page), nullptr);
  EXPECT_EQ(frame->Page(c.page)->PageType(), c.page);
}

// Without the customer's record the risk assessment goes back to the page
// before, and the status line says why; the record is asked for again.
TEST_F(FrameRefreshTest, AFunctionThatNeedsTheCustomerRecordSaysWhyItDidNotOpen) {
  MakeFrame();
  queue.SetCurrentSession(&session);
  frame->resize(800, 600);
  QTreeWidget* tree = frame->FileViewBar()->Tree();
  QTreeWidgetItem* item = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    if ((*it)->text(0) == QStringLiteral("风险级别评估")) item = *it;
  }
  ASSERT_NE(item, nullptr);
  tree->scrollToItem(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  EXPECT_EQ(frame->PageTypeInView(), shell::kStartPage);
  EXPECT_EQ(frame->StatusNote(), QStringLiteral("未取得客户资料，暂时不能使用该功能，请稍后再试。"));
  EXPECT_EQ(std::count(session.codes.begin(), session.codes.end(), kTradeCustomerInfo1), 1);
  EXPECT_TRUE(boxes.Shown().empty());
}

// The function keys open the pages; the title names the account pages.
TEST_F(FrameRefreshTest, TheTitleNamesTheAccountPageInView) {
  MakeFrame();
  queue.SetCurrentSession(&session);
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  const struct {
    Qt::Key key;
    const char* title;
  } cases[] = {{Qt::Key_F7, "岚曜交易4.93 - 资金流水"},     {Qt::Key_F4, "岚曜交易4.93 - 账号查询"},
               {Qt::Key_F6, "岚曜交易4.93 - 成交查询"},     {Qt::Key_F3, "岚曜交易4.93 - 撤单"},
               {Qt::Key_F10, "岚曜交易4.93 - 银证转帐查询"}, {Qt::Key_F1, "岚曜交易4.93"}};
  for (const auto& c : cases) {
    QTest::keyClick(frame.get(), c.key);
    EXPECT_EQ(frame->windowTitle().toStdString(), c.title);
  }
}


// The boxes of a page that take keys, one of each kind: combo boxes, spin
// and date boxes, edit boxes.
std::vector<QWidget*> InputBoxes(QWidget& page) {
  std::vector<QWidget*> boxes;
  std::set<std::string> kinds;
  for (QWidget* child : page.findChildren<QWidget*>()) {
    const bool box = qobject_cast<QComboBox*>(child) || qobject_cast<QAbstractSpinBox*>(child) ||
                     (qobject_cast<QLineEdit*>(child) && !qobject_cast<QComboBox*>(child->parentWidget()) &&
                      !qobject_cast<QAbstractSpinBox*>(child->parentWidget()));
    if (!box || !child->isVisibleTo(&page) || !child->isEnabled()) continue;
    if (kinds.insert(child->metaObject()->className()).second) boxes.push_back(child);
  }
  return boxes;
}

// Every function key selects its page from every kind of box of the order,
// query, fund and bank pages, right after a message box over the frame
// closed (the frame is not yet the active window again); the code box's
// list still opens by Alt+Down and by its arrow.
TEST_F(FrameRefreshTest, EveryFunctionKeySelectsItsPageFromEveryBoxOfAPage) {
  MakeFrame();
  queue.SetCurrentSession(&session);
  const ModalAnswers waits(true);  // the bank list's wait, which no answer ends here
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  for (int pageType : {shell::kBuyPage, shell::kTransferRecordsPage, shell::kBankPage, shell::kFundPurchasePage}) {
    frame->ShowPage(pageType);
    ASSERT_EQ(frame->PageTypeInView(), pageType);
    const std::vector<QWidget*> pageBoxes = InputBoxes(*frame->Page(pageType));
    ASSERT_FALSE(pageBoxes.empty()) << pageType;
    for (QWidget* box : pageBoxes) {
      for (int number = 1; number <= 12; ++number) {
        SCOPED_TRACE(std::to_string(pageType) + " " + box->metaObject()->className() + " F" + std::to_string(number));
        frame->ShowPage(pageType);
        box->setFocus();
        QDialog result(frame.get());
        QTimer::singleShot(0, &result, &QDialog::accept);
        result.exec();
        QWidget* focused = frame->focusWidget();
        ASSERT_TRUE(focused == box || box->isAncestorOf(focused));
        QTest::keyClick(focused, Qt::Key(Qt::Key_F1 + number - 1));
        EXPECT_EQ(frame->PageTypeInView(), frame::FunctionKeyPage(number));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      }
    }
  }
  frame->ShowPage(shell::kBuyPage);
  auto* code = platform::FindControlAs<QComboBox>(frame->Page(shell::kBuyPage), 1210);
  code->addItem(QStringLiteral("600000 浦发银行"));
  code->setFocus();
  QTest::keyClick(code, Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(platform::WaitUntil([&] { return code->view()->isVisible(); }, kWaitMs));
  code->hidePopup();
  ASSERT_TRUE(platform::WaitUntil([&] { return !code->view()->isVisible(); }, kWaitMs));
  QStyleOptionComboBox option;
  option.initFrom(code);
  option.editable = true;
  const QRect arrow = code->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, code);
  QTest::mouseClick(code, Qt::LeftButton, {}, arrow.center());
  EXPECT_TRUE(platform::WaitUntil([&] { return code->view()->isVisible(); }, kWaitMs));
  code->hidePopup();
}

TEST_F(FrameRefreshTest, SelectingThePageInViewDoesNotRefreshItButTheRefreshCommandDoes) {
  MakeFrame();
  queue.SetCurrentSession(&session);
  // The day's orders page asks its orders on each refresh.
  const auto refreshes = [&] { return std::count(session.codes.begin(), session.codes.end(), kTradeTodayOrders); };
  CFileViewBar* bar = frame->FileViewBar();
  bar->SelectPage(shell::kTodayOrdersPage);
  ASSERT_EQ(frame->PageTypeInView(), shell::kTodayOrdersPage);
  EXPECT_EQ(refreshes(), 1);
  bar->SelectPage(shell::kTodayOrdersPage);
  EXPECT_EQ(refreshes(), 1);
  // The first query is given up, so that the next is not a duplicate.
  queue.OnSessionLost();
  queue.SetCurrentSession(&session);
  frame->OnRefresh();
  EXPECT_EQ(refreshes(), 2);
  // One instance a page, kept while another is shown.
  CFramePage* kept = frame->Page(shell::kTodayOrdersPage);
  bar->SelectPage(shell::kDealsPage);
  bar->SelectPage(shell::kTodayOrdersPage);
  EXPECT_EQ(frame->Page(shell::kTodayOrdersPage), kept);

  // With the fund tree built the buy page has no item: the page in view stays.
  bar->OnTab(frame::TreeTab::Funds);
  EXPECT_EQ(frame->PageTypeInView(), shell::kStartPage);
  bar->SelectPage(shell::kBuyPage);
  EXPECT_EQ(frame->PageTypeInView(), shell::kStartPage);
  // Every group item shows the start page; the fund tree lacks account
  // opening without "<FUND_KH>".
  EXPECT_EQ(bar->Tree()->topLevelItemCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    PageRows, FrameRefreshTest,
    ::testing::Values(RefreshCase{shell::kFundsPage, {kTradeFunds}},
                      RefreshCase{21, {}},  // the merge page: no fund chosen yet, nothing to ask
                      RefreshCase{22, {}},
                      RefreshCase{45, {}},  // nothing at all
                      RefreshCase{46, {}},
                      RefreshCase{shell::kRiskTestPage, {kTradeRiskQuestions}},  // the page's own question request
                      RefreshCase{26, {kTradeFundInfo, kTradeCustomerRisk, kTradeRiskQuestions}},
                      RefreshCase{27, {kTradeFundAccounts}},
                      RefreshCase{29, {kTradeFundCompanies}},
                      RefreshCase{30, {kTradeFundOrders}},  // the page's query, answered to the frame
                      RefreshCase{31, {kTradeFundDeals}},
                      RefreshCase{35, {kTradeFundOrders}},
                      RefreshCase{28, {kTradeFundInfo, kTradeFundShares, kTradeFunds}},
                      RefreshCase{32, {kTradeCustomerRisk, kTradeFundInfo, kTradeFunds}},
                      RefreshCase{33, {kTradeCustomerRisk, kTradeFundInfo, kTradeFunds}},
                      RefreshCase{34, {kTradeCustomerRisk, kTradeFundInfo, kTradeFundShares}},
                      RefreshCase{36, {kTradeCustomerRisk, kTradeFundInfo, kTradeFundShares}},
                      RefreshCase{37, {kTradeCustomerRisk, kTradeFundInfo, kTradeFundShares}},
                      RefreshCase{41, {kTradeCustomerRisk}},
                      RefreshCase{38, {kTradeInvestmentPlans, kTradeFundOrders, kTradeFundInfo}},
                      RefreshCase{40, {kTradeCustomerInfo1, kTradeCustomerInfo2}},
                      RefreshCase{47,
                                  {kTradeCustomerInfo2, kTradeFundInfo, kTradeCustomerRisk, kTradeSignatureAgreement,
                                   kTradeContractProducts, kTradeSignedContracts}},
                      RefreshCase{shell::kFundAccountOpeningPage, {kTradeCustomerRisk, kTradeRiskQuestions}}));

TEST_F(MainFrameUnitTest, TheRiskTestIsRefusedToAnInstitution) {
  std::vector<uint8_t> customer(308, 0);
  customer[272] = '1';
  document.m_CustomerInfo.Add(customer);
  MakeFrame();
  frame->FileViewBar()->SelectPage(shell::kDealsPage);
  frame->FileViewBar()->SelectPage(shell::kRiskTestPage);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "机构户请到营业部进行风险承受能力评估。");
  EXPECT_EQ(frame->PageTypeInView(), shell::kDealsPage);
}

TEST_F(MainFrameUnitTest, InSkinModeTheFrameDrawsItsOwnChrome) {
  MakeFrame();
  EXPECT_TRUE(frame->Chrome().Items().empty());  // skin flag 0: the system's caption and menu bar
  frame.reset();
  skinMode = 1;
  MakeFrame();
  frame->resize(755, 530);
  ASSERT_EQ(frame->Chrome().Items().size(), 3u);
  EXPECT_EQ(frame->Chrome().Items()[0].text, QStringLiteral("文件"));
  const QImage shot = frame->grab().toImage();
  EXPECT_EQ(shot.pixelColor(300, 20), QColor(242, 242, 242));  // the title band darkens row by row
  EXPECT_EQ(shot.pixelColor(300, 5), QColor(255, 255, 255));
  EXPECT_EQ(shot.pixelColor(200, 530 - 6), QColor(0, 84, 166));
  EXPECT_EQ(frame->contentsMargins(), QMargins(2, 59, 3, 30));
}

TEST_F(MainFrameUnitTest, InSkinModeTheFundQueryAndServicePagesMakeSkinnedButtons) {
  skinMode = 1;
  MakeFrame();
  const struct {
    int page;
    int button;
  } cases[] = {{32, funds::CFoundBuy::kSubmitId},        {32, funds::CFoundBuy::kClearId},
               {28, funds::CFoundList::kPrintId},        {38, funds::CFoundDtWh::kAddId},
               {47, funds::CFoundEContract::kSignId},    {9, services::CBankDlg::kSendId},
               {40, services::CModifyContact::kSendId}};
  for (const auto& c : cases) {
    frame->ShowPage(c.page);
    const auto* button = dynamic_cast<const UI::CQmvButton*>(platform::FindControl(frame->Page(c.page), c.button));
    ASSERT_NE(button, nullptr) << c.page << " " << c.button;
    EXPECT_EQ(button->Look(), UI::QmvLook::Client) << c.page << " " << c.button;
  }
}

// The skinned buttons draw their captions in a font of their own: in the
// frame's first size the cancel page's row gives each the room its whole
// caption takes.
TEST_F(MainFrameUnitTest, InSkinModeTheCancelPagesButtonsHoldTheirWholeCaptions) {
  skinMode = 1;
  MakeFrame();
  frame->resize(755, 530);
  frame->ShowPage(shell::kCancelPage);
  QWidget* page = frame->Page(shell::kCancelPage);
  ASSERT_NE(page, nullptr);
  const QFontMetrics caption(UI::QmvCaptionFont());
  for (int id : {CWithdraw::kCancelCommandId, CWithdraw::kCheckAllId, CWithdraw::kUncheckAllId,
                 CWithdraw::kSelectByCategoryId, CRequestPage::kPrintButtonId, CWithdraw::kWithdrawExportId}) {
    const auto* button = platform::FindControlAs<QPushButton>(page, id);
    ASSERT_NE(button, nullptr) << id;
    const int needed = caption.size(Qt::TextShowMnemonic, button->text()).width() + 2;
    EXPECT_TRUE(platform::WaitUntil([&] { return button->isVisible() && button->width() >= needed; }, kWaitMs))
        << button->text().toStdString() << " " << button->width() << " < " << needed;
  }
}

TEST_F(MainFrameUnitTest, TheWindowPositionIsSavedWhenTheFrameCloses) {
  settings.interfacePos = 5;
  ASSERT_TRUE(frame::SaveWindowPos({40, 50, 700, 500}));
  MakeFrame();
  EXPECT_EQ(frame->geometry().topLeft(), QPoint(40, 50));
  frame->move(60, 70);
  frame->close();
  const frame::WindowPos saved = frame::LoadWindowPos();
  EXPECT_EQ(saved.left, 60);
  EXPECT_EQ(saved.top, 70);
  EXPECT_EQ(saved.width, 700);
}

// Every value under Software of the registry store: key path and value
// name, then its type and bytes.
std::map<std::string, std::string> StoreContents() {
  std::map<std::string, std::string> contents;
  std::vector<std::string> paths = {"Software"};
  while (!paths.empty()) {
    const std::string path = paths.back();
    paths.pop_back();
    platform::RegKey key;
    if (key.Open(platform::RegRoot::CurrentUser, path) != platform::kRegSuccess) continue;
    for (const std::string& name : key.SubKeyNames()) paths.push_back(path + "\\" + name);
    for (const std::string& name : key.ValueNames()) {
      platform::RegType type{};
      std::vector<uint8_t> data;
      key.QueryValue(name, type, data);
      contents[path + "|" + name] = std::to_string(int(type)) + ":" + std::string(data.begin(), data.end());
    }
  }
  return contents;
}

// The files of a folder with their bytes.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : hollis::test::FolderEntries(folder))
    contents[name] = hollis::test::ReadFile(folder + "/" + name);
  return contents;
}

// The frame over the analysis program's three quote sites, whose
// connection steps have all run out: a reconnect starts them again.
class SaveRoadTest : public MainFrameUnitTest {
 public:
  using MainFrameUnitTest::frame;
  using MainFrameUnitTest::settings;

 protected:
  void SetUp() override {
    MainFrameUnitTest::SetUp();
    WriteQuoteSites(3);
    ASSERT_TRUE(frame::SaveWindowPos({40, 50, 700, 500}));
    hollis::test::WriteFile(folder + "/" + kWorkbook, "a workbook exported before");
    quoteStepMs = 300;
    MakeFrame();
    ASSERT_TRUE(platform::WaitUntil([&] { return !frame->QuoteSites().IsConnectingQuoteSite(); }, kWaitMs));
  }

 public:
  // Called as soon as a pick is handled: the reconnect it may have posted
  // is delivered, and its connection steps are running when this looks.
  void NoteReconnect() {
    QCoreApplication::sendPostedEvents();
    reconnected = reconnected || frame->QuoteSites().IsConnectingQuoteSite();
  }

  // The quote-site button of a modal dialog the frame opens, on tab `tab`
  // of its sheet (-1: no sheet); the dialog is closed with Escape.
  void PickInModal(const std::function<void()>& open, int tab, int button) {
    bool picked = false;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      QWidget* page = dialog;
      if (tab >= 0) {
        auto* tabs = dialog->findChild<QTabWidget*>();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
        page = tabs->currentWidget();
      }
      picked = hollis::test::ClickAndChoose(*platform::FindControl(page, button), QStringLiteral("站1"));
      NoteReconnect();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    open();
    EXPECT_TRUE(picked);
  }

  static constexpr char kWorkbook[] = "orders.xlsx";
  const std::string folder = hollis::test::MakeTempDir("export");
  bool reconnected = false;
};

struct SaveRoad {
  const char* name;
  bool inFolder;     // the write goes to a file of `folder`, else to the store
  const char* told;  // how the box the user sees begins
  void (*act)(SaveRoadTest&);
};

const SaveRoad kSaveRoads[] = {
    {"FullAccount", false, shell::kSaveFailedText,
     [](SaveRoadTest& t) {
       EXPECT_TRUE(hollis::test::ClickMenuItem(*t.frame->menuBar(), QStringLiteral("查看"), QStringLiteral("资金账号(A)")));
     }},
    {"WindowPosition", false, shell::kSaveFailedText,
     [](SaveRoadTest& t) {
       EXPECT_TRUE(hollis::test::ClickMenuItem(*t.frame->menuBar(), QStringLiteral("文件"), QStringLiteral("退出(X)")));
       EXPECT_FALSE(t.frame->isVisible());
     }},
    {"SettingsQuoteSitePage", false, shell::kSaveFailedText,
     [](SaveRoadTest& t) {
       auto* toolBar = t.frame->findChild<QToolBar*>();
       QAction* settings = hollis::test::FindMenuAction(*toolBar, QStringLiteral("设置"));
       t.PickInModal([&] { QTest::mouseClick(toolBar->widgetForAction(settings), Qt::LeftButton); }, 2, 1207);
     }},
    {"SiteInformation", false, shell::kSaveFailedText,
     [](SaveRoadTest& t) {
       t.PickInModal(
           [&] {
             EXPECT_TRUE(hollis::test::ClickMenuItem(*t.frame->menuBar(), QStringLiteral("帮助"), QStringLiteral("站点信息")));
           },
           -1, 1205);
     }},
    {"LoginQuoteSiteMenu", false, shell::kSaveFailedText,
     [](SaveRoadTest& t) {
       LoginSettingsValues values;
       CLoginSettingsSheet sheet(values, t.settings, nullptr);
       t.PickInModal([&] { sheet.exec(); }, 1, 1208);
     }},
    {"OrderPageQuoteSiteLabel", false, shell::kSaveFailedText,
     [](SaveRoadTest& t) {
       t.frame->ShowPage(shell::kBuyPage);
       QWidget* label = platform::FindControl(t.frame->Page(shell::kBuyPage), 1211);
       ASSERT_NE(label, nullptr);
       ASSERT_TRUE(label->isVisible());
       EXPECT_TRUE(hollis::test::ClickAndChoose(*label, QStringLiteral("站1")));
       t.NoteReconnect();
     }},
    {"OrderQueryExport", true, "COleDispatchException. SCODE:",
     [](SaveRoadTest& t) {
       t.frame->ShowPage(shell::kTodayOrdersPage);
       QWidget* button = platform::FindControl(t.frame->Page(shell::kTodayOrdersPage), CRequestPage::kExportButtonId);
       ASSERT_NE(button, nullptr);
       hollis::test::SaveDialogAnswer answer(t.folder + "/" + SaveRoadTest::kWorkbook);
       QTest::mouseClick(button, Qt::LeftButton);
       EXPECT_TRUE(answer.answered);
       EXPECT_TRUE(answer.replaceAsked);
     }},
};

void PrintTo(const SaveRoad& road, std::ostream* out) { *out << road.name; }

class SaveRoads : public SaveRoadTest, public ::testing::WithParamInterface<SaveRoad> {};

// Each road that stores a choice or a file, driven as the user drives it
// on a disk that is full: the user is told, the stored values and the
// file saved before stay whole, nothing else is lost, and a quote-site
// pick that was not stored starts no new connection.
TEST_P(SaveRoads, AWriteThatFailsIsToldAndKeepsWhatWasStored) {
  const SaveRoad& road = GetParam();
  const auto stored = StoreContents();
  const auto files = FolderContents(folder);
  const size_t shown = boxes.Shown().size();
  {
    const platform::WriteFault fault(road.inFolder ? folder : platform::RegistryFilePath());
    road.act(*this);
  }
  NoteReconnect();
  ASSERT_EQ(boxes.Shown().size(), shown + 1) << "the user is told";
  EXPECT_EQ(boxes.Shown().back().text.rfind(road.told, 0), 0u) << boxes.Shown().back().text;
  EXPECT_EQ(StoreContents(), stored);
  EXPECT_EQ(FolderContents(folder), files);
  EXPECT_FALSE(reconnected) << "a pick not stored keeps the connection as it was";
}

INSTANTIATE_TEST_SUITE_P(Client, SaveRoads, ::testing::ValuesIn(kSaveRoads),
                         [](const ::testing::TestParamInfo<SaveRoad>& road) { return std::string(road.param.name); });

TEST_F(MainFrameUnitTest, TheStartPageShowsTheNoticesAndWritesTheNoticeFileOnce) {
  notice = "\xb9\xab\xb8\xe6 www.example.com";  // "公告" in the ANSI code page
  MakeFrame();
  auto* start = dynamic_cast<CStartPage*>(frame->Page(shell::kStartPage));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->Text(), QStringLiteral("\n公告 www.example.com"));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile(noticeFolder + "/yyb0101msg.dat", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), notice);
  EXPECT_FALSE(frame->Notices().Blinking());
  EXPECT_TRUE(boxes.Shown().empty());

  // A server notice after login takes the first line, and the customer's
  // level comes with it, by the name the login gave it.
  std::vector<uint8_t> risk(64, 0);
  risk[16] = 1;
  risk[20] = 3;
  document.m_CustomerRisk.Add(risk);
  std::vector<uint8_t> serverNotice(144, 0);
  serverNotice[0] = 0x0E;
  std::memcpy(serverNotice.data() + kTradeAnswerMessageOffset, "market closes early", 19);
  frame->Dispatcher().OnUnmatchedAnswer(serverNotice);
  ASSERT_TRUE(platform::WaitUntil([&] { return start->Text().contains(QStringLiteral("风险等级")); }, kWaitMs));
  EXPECT_EQ(start->Text(), QStringLiteral("market closes early\n您当前的风险等级：积极型\n\n公告 www.example.com"));
}

// Whether the notice button shows its picture: a pixel of it is not clear.
bool ShowsNoticePicture(const QAction& notice) {
  const QImage picture = notice.icon().pixmap(16, 16).toImage();
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qAlpha(picture.pixel(x, y)) != 0) return true;
    }
  }
  return false;
}

TEST_F(MainFrameUnitTest, ANewNoticeBlinksUntilTheNoticeButtonIsPressed) {
  MakeBlinkingFrame();
  ASSERT_TRUE(frame->Notices().Blinking());
  frame->OnTimer(CMainFrame::kNoticeTimer);
  EXPECT_TRUE(ShowsNoticePicture(*frame->NoticeAction()));
  frame->OnTimer(CMainFrame::kNoticeTimer);
  EXPECT_FALSE(ShowsNoticePicture(*frame->NoticeAction()));
  EXPECT_FALSE(std::filesystem::exists(noticeFolder + "/yyb0101msg.dat"));
  frame->NoticeAction()->trigger();
  EXPECT_FALSE(frame->Notices().Blinking());
  EXPECT_EQ(frame->PageTypeInView(), shell::kStartPage);
  EXPECT_TRUE(std::filesystem::exists(noticeFolder + "/yyb0101msg.dat"));
}

// While the notice blinks the tool bar keeps its height, so the tree and
// the pages stay where the user aims: a click aimed at 转账查询 while the
// picture shows, and made after it went, opens 转账查询.
TEST_F(MainFrameUnitTest, TheBlinkingNoticeMovesNothing) {
  MakeBlinkingFrame();
  frame->resize(800, 600);
  ASSERT_TRUE(frame->Notices().Blinking());
  auto* toolBar = frame->findChild<QToolBar*>();
  ASSERT_NE(toolBar, nullptr);
  QTreeWidget* tree = frame->FileViewBar()->Tree();
  QTreeWidgetItem* transfers =
      tree->findItems(QStringLiteral("转账查询[F10]"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
  ASSERT_NE(transfers, nullptr);
  tree->scrollToItem(transfers);

  // Where the bar, the tree and the pages lie, sampled while the notice's
  // timer runs on the event loop.
  std::set<std::vector<int>> seen;
  int samples = 0;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    std::vector<int> sides;
    for (const QRect& r : {toolBar->geometry(), QRect(tree->mapTo(frame.get(), QPoint()), tree->size()),
                           frame->centralWidget()->geometry()}) {
      sides.insert(sides.end(), {r.x(), r.y(), r.width(), r.height()});
    }
    seen.insert(sides);
    ++samples;
  });
  sampler.start(5);
  const QAction& button = *frame->NoticeAction();
  // Waits for the next blink, and for a few samples after it, when the
  // frame has laid out whatever the blink changed.
  const auto nextBlink = [&] {
    const bool shown = ShowsNoticePicture(button);
    if (!platform::WaitUntil([&] { return ShowsNoticePicture(button) != shown; }, kWaitMs)) return false;
    const int after = samples + 3;
    return platform::WaitUntil([&] { return samples >= after; }, kWaitMs);
  };
  ASSERT_TRUE(platform::WaitUntil([&] { return frame->size() == QSize(800, 600); }, kWaitMs));
  ASSERT_TRUE(nextBlink());
  seen.clear();  // from the frame's first size on
  for (int blink = 0; blink < 4; ++blink) ASSERT_TRUE(nextBlink());
  if (!ShowsNoticePicture(button)) {
    ASSERT_TRUE(nextBlink());
  }
  const QRect row = tree->visualItemRect(transfers);
  const QPoint aim = tree->viewport()->mapTo(frame.get(), QPoint(row.center().x(), row.bottom() - 1));
  ASSERT_TRUE(nextBlink());
  sampler.stop();
  EXPECT_EQ(seen.size(), 1u) << "the bar, the tree or the pages moved";
  QWidget* under = frame->childAt(aim);
  ASSERT_NE(under, nullptr);
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(frame.get(), aim));
  EXPECT_EQ(frame->PageTypeInView(), shell::kTransferRecordsPage);
  EXPECT_TRUE(frame->Notices().Blinking());
}

TEST_F(MainFrameUnitTest, AFlaggedNewNoticeOpensTheWelcomePageWithoutTouchingTheStoredStartFunction) {
  notice = "n";
  newNotice = true;
  noticeFlag = true;
  settings.startFunId = 2;
  MakeFrame();
  EXPECT_FALSE(frame->Notices().Blinking());
  EXPECT_EQ(frame->PageTypeInView(), shell::kStartPage);
  EXPECT_EQ(frame->StartFunction(), 6);
  EXPECT_EQ(settings.startFunId, 2);
}

TEST_F(MainFrameUnitTest, ANewerServerVersionShowsTheVersionNoticeAndTheMenuTheVersion) {
  ModalAnswers answers(true);
  serverVersion = "4.94(2011-01-01)";
  MakeFrame();
  ASSERT_TRUE(platform::WaitUntil([&] { return !answers.titles.empty(); }, kWaitMs));
  EXPECT_EQ(answers.titles[0], "版本更新提示");
  frame->OnVersion();
  frame->OnSiteInfo();
  frame->OnAbout();
  EXPECT_EQ(answers.titles, (std::vector<std::string>{"版本更新提示", "查看版本", "站点信息", "岚曜证券网上证券委托系统"}));
}

// The analysis program has set no quote site yet: "选择行情站点" in the
// site information says so instead of doing nothing.
TEST_F(MainFrameUnitTest, TheSiteInformationsQuoteSiteButtonWithNoSiteSaysWhy) {
  MakeFrame();
  const size_t shown = boxes.Shown().size();
  bool clicked = false;
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    clicker.stop();
    EXPECT_EQ(dialog->windowTitle(), "站点信息");
    QWidget* select = platform::FindControl(dialog, 1205);
    if (select != nullptr && select->isVisible()) {
      QTest::mouseClick(select, Qt::LeftButton);
      clicked = true;
    }
    dialog->accept();
  });
  clicker.start(10);
  ASSERT_TRUE(hollis::test::ClickMenuItem(*frame->menuBar(), QStringLiteral("帮助"), QStringLiteral("站点信息")));
  ASSERT_TRUE(clicked);
  ASSERT_EQ(boxes.Shown().size(), shown + 1);
  EXPECT_EQ(boxes.Shown().back().text, "没有可选的行情站点：岚曜行情还没有设置行情站点。");
  EXPECT_EQ(boxes.Shown().back().caption, "提示");
}

// The frame shows the full account as the stored setting says and asks
// nothing to be kept: made on a store that cannot be read, it shows no
// box. Its 资金账号 command then tells the one setting it cannot store.
TEST_F(MainFrameUnitTest, AFrameMadeOnAnUnreadStoreSaysNothingUntilTheUserChangesASetting) {
  hollis::test::UnreadableStore unreadable;
  MakeFrame();
  EXPECT_EQ(boxes.Shown().size(), 0u);
  EXPECT_EQ(frame->StatusText(1), QStringLiteral("资金账号:*********001"));
  EXPECT_TRUE(hollis::test::ClickMenuItem(*frame->menuBar(), QStringLiteral("查看"), QStringLiteral("资金账号(A)")));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, shell::kSaveFailedText);
}

// Accounts loaded while the store could not be read are not the user's:
// 确定 in the login's and in the main window's 设置 says so, even once the
// store is back, stores nothing over the stored accounts and keeps the
// sheet open with the edits; the next 设置 reads the store again.
TEST_F(MainFrameUnitTest, SettingsLoadedFromAnUnreadableStoreAreToldAndNotStored) {
  shell::UserAccounts stored;
  stored.accounts = {{"800100000001", 2}};
  ASSERT_TRUE(shell::SaveUserAccounts(stored));
  hollis::test::LoginSheetContext sheetContext(settings);
  LoginContext& context = sheetContext.context;
  std::unique_ptr<CClientLoginDlg> loginDlg;
  MakeFrame();
  auto* toolBar = frame->findChild<QToolBar*>();
  ASSERT_NE(toolBar, nullptr);
  struct Road {
    const char* name;
    std::function<QWidget*()> settingsButton;
  };
  const Road roads[] = {
      {"the login's 设置",
       [&] {
         shell::LoadUserAccounts(context.accounts);  // as the start does
         loginDlg = std::make_unique<CClientLoginDlg>(context);
         loginDlg->show();
         return platform::FindControl(loginDlg.get(), 3);
       }},
      {"the main window's 设置",
       [&] { return toolBar->widgetForAction(hollis::test::FindMenuAction(*toolBar, QStringLiteral("设置"))); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const size_t shownBefore = boxes.Shown().size();
    auto unreadable = std::make_unique<hollis::test::UnreadableStore>();
    QWidget* button = road.settingsButton();
    ASSERT_NE(button, nullptr);
    bool stayedOpen = false;
    int rowsKept = 0;
    QTimer::singleShot(0, [&] {
      QWidget* sheet = QApplication::activeModalWidget();
      ASSERT_NE(sheet, nullptr);
      unreadable->Restore();  // the store is back by the time the user confirms
      auto* list = platform::FindControlAs<QListWidget>(sheet->findChild<QTabWidget*>()->widget(0), 1217);
      QTimer::singleShot(0, [] {
        QWidget* add = QApplication::activeModalWidget();
        QTest::keyClicks(platform::FindControl(add, 1059), QStringLiteral("800100000009"));
        QTest::mouseClick(platform::FindControl(add, 1), Qt::LeftButton);
      });
      QTest::mouseClick(platform::FindControl(list->parentWidget(), 1153), Qt::LeftButton);  // 添加
      QTest::mouseClick(platform::FindControl(sheet, 1), Qt::LeftButton);                    // 确定
      stayedOpen = sheet->isVisible();
      rowsKept = list->count();
      QTest::mouseClick(platform::FindControl(sheet, 2), Qt::LeftButton);  // 取消
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(boxes.Shown().size(), shownBefore + 1);
    if (boxes.Shown().size() > shownBefore) {
      EXPECT_EQ(boxes.Shown().back().text, "读取注册表失败!");
      EXPECT_EQ(boxes.Shown().back().caption, "提示");
    }
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(rowsKept, 1) << "the added account";
    shell::UserAccounts after;
    shell::LoadUserAccounts(after);
    ASSERT_EQ(after.accounts.size(), 1u);
    EXPECT_EQ(after.accounts[0].account, "800100000001");

    int rowsShown = -1;
    QTimer::singleShot(0, [&] {
      QWidget* sheet = QApplication::activeModalWidget();
      ASSERT_NE(sheet, nullptr);
      rowsShown = platform::FindControlAs<QListWidget>(sheet->findChild<QTabWidget*>()->widget(0), 1217)->count();
      QTest::mouseClick(platform::FindControl(sheet, 2), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(rowsShown, 1) << "the stored account";
  }
}

TEST_F(MainFrameUnitTest, TheRiskQuestionnaireIsOfferedOnceToAnUnassessedIndividual) {
  ModalAnswers answers(true);
  std::vector<uint8_t> customer(308, 0);
  customer[272] = '0';
  document.m_CustomerInfo.Add(customer);
  document.m_CustomerRisk.Add(std::vector<uint8_t>(64, 0));  // level 0: not assessed
  MakeFrame();
  frame->WindowProc(WM_RISK_CHECK, 0, 0);
  ASSERT_EQ(answers.titles, std::vector<std::string>{"提示"});
  EXPECT_EQ(frame->PageTypeInView(), shell::kRiskTestPage);
  frame->WindowProc(WM_RISK_CHECK, 0, 0);
  EXPECT_EQ(answers.titles.size(), 1u);
}

}  // namespace
