// The funds and positions page of the trading client after a real login
// against jysim: the chain of funds, positions and fund shares that the
// frame runs, the totals the page works out, the order pages it opens on
// a position, the reference-cost change it sends, and the gateway's
// figures it tells after orders placed and cancelled on the order pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/frame/FramePlacement.h"
#include "client/frame/MainFrame.h"
#include "client/funds/FoundBuy.h"
#include "client/funds/FoundList.h"
#include "client/orders/ENtrust.h"
#include "client/orders/Entrust_MC.h"
#include "client/orders/QuotePanel.h"
#include "client/queries/Account.h"
#include "client/queries/DateRangePage.h"
#include "client/queries/ModifyCostDlg.h"
#include "client/queries/Withdraw.h"
#include "client/quotesite/SecurityTable.h"
#include "client/shell/ClientDoc.h"
#include "client/widgets/OrderConfirmDlg.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/ClientKeyContainer.h"
#include "common/TradeRequestQueue.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/RegistryKeys.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "sim/DemoClientLogin.h"
#include "sim/DemoLedger.h"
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
using Bytes = std::vector<uint8_t>;

const jysim::TestKeys& Keys() { return jysim::test::GatewayTestKeys(); }

// A figure of the page in fen, read with a point whatever the locale: a
// figure written with a comma, or with anything after it, is none.
std::optional<int64_t> Fen(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return std::llround(value * 100);
}

// The renminbi row of the funds list as the gateway's own figures make
// it: balance, available and frozen as the gateway keeps them; market
// value and profit of every position and fund share, all held in
// renminbi; total assets and the holding ratio from them.
std::vector<std::string> RenminbiCellsOf(const jysim::DemoLedger& ledger) {
  double value = 0, profit = 0;
  for (const trade::PositionRow& position : ledger.Positions()) {
    value += position.marketValue;
    profit += position.profit;
  }
  for (const jysim::DemoFundShare& share : jysim::DemoFundShares()) value += share.marketValue;
  const trade::FundsRow rmb = ledger.Funds()[0];
  const std::string valueText = platform::Printf("%.2f", value);
  const std::string totalText = platform::Printf("%.2f", value + rmb.available + rmb.frozen);
  const std::string ratio =
      platform::Printf("%.2f%%", std::atof(valueText.c_str()) * 100 / std::atof(totalText.c_str()));
  return {"人民币",
          platform::Printf("%.2f", rmb.balance),
          platform::Printf("%.2f", rmb.available),
          platform::Printf("%.2f", rmb.frozen),
          valueText,
          totalText,
          platform::Printf("%.2f", profit),
          ratio,
          ""};
}

std::vector<std::string> RowCells(const CSortReportListCtrl& list, int row) {
  std::vector<std::string> cells;
  for (int column = 0; column < list.columnCount(); ++column) cells.push_back(list.CellText(row, column));
  return cells;
}

// The funds list's renminbi row against the gateway's figures; what is
// available is the balance less what open buys hold, to the fen.
void ExpectRenminbiRowOf(const CSortReportListCtrl& funds, const jysim::DemoLedger& ledger) {
  const std::vector<std::string> expected = RenminbiCellsOf(ledger);
  const std::vector<std::string> shown = RowCells(funds, 0);
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t column = 0; column < expected.size(); ++column) EXPECT_EQ(shown[column], expected[column]) << column;
  const auto balance = Fen(shown[1]), available = Fen(shown[2]), frozen = Fen(shown[3]);
  ASSERT_TRUE(balance && available && frozen) << shown[1] << " " << shown[2] << " " << shown[3];
  EXPECT_EQ(*available, *balance - *frozen);
}

class AccountPageTest : public hollis::test::RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    sim = std::make_unique<jysim::JySim>(Keys().gateway);
    sim->KeepBodies();
    ASSERT_TRUE(sim->Start());
    login.emplace(sim->Port(), jysim::test::DemoClientImage());
    ASSERT_TRUE(login->LogIn(kWaitMs));
    settings.lockTime = 0;
    BeforeFrame();
    if (HasFatalFailure()) return;
    OpenFrame(hollis::test::MakeTempDir());
  }
  // What a fixture needs in place before the frame is made.
  virtual void BeforeFrame() {}

  // The frame of the login, with the stock list of the day that the folder
  // holds, if any.
  void OpenFrame(const std::string& stockListFolder) {
    frame.reset();
    FrameContext context = login->FrameContextAfterLogin();
    context.document = &document;
    context.settings = &settings;
    context.programFolder = programFolder;
    context.stockListFolder = stockListFolder;
    context.quoteSites = quoteSites;
    frame = std::make_unique<CMainFrame>(std::move(context));
    frame->resize(900, 600);
    frame->show();
    ASSERT_TRUE(platform::WaitUntil([&] { return frame->PageTypeInView() == shell::kStartPage; }, kWaitMs));
  }

  // The gateway answered every request the frame has sent so far.
  bool Settled() {
    return platform::WaitUntil([] { return TradeRequests().Pending().empty(); }, kWaitMs);
  }

  // The requests of a function the gateway received from the session.
  std::vector<Bytes> Received(uint8_t function) const {
    std::vector<Bytes> found;
    for (const Bytes& request : sim->Requests(sim->ClientCount() - 1)) {
      if (!request.empty() && request[0] == function) found.push_back(request);
    }
    return found;
  }

  // Opens the page and waits for the whole chain: the fund shares come last.
  CAccount* OpenPage() {
    frame->FileViewBar()->SelectPage(shell::kFundsPage);
    auto* page = dynamic_cast<CAccount*>(frame->Page(shell::kFundsPage));
    if (!page || !platform::WaitUntil([&] { return page->FundSharesList().RowCount() > 0; }, kWaitMs)) return nullptr;
    return Settled() ? page : nullptr;
  }

  static int RowOfCode(const CSortReportListCtrl& list, const std::string& code) {
    for (int row = 0; row < list.RowCount(); ++row) {
      if (list.CellText(row, 1) == code) return row;
    }
    return -1;
  }

  static void Select(CSortReportListCtrl& list, int row) {
    list.clearSelection();
    list.topLevelItem(row)->setSelected(true);
  }

  platform::ScriptedMessageBoxes boxes;
  const jysim::DemoCustomer demo{};
  const std::string programFolder = hollis::test::MakeTempDir();
  std::unique_ptr<jysim::JySim> sim;
  std::optional<sim::DemoClientLogin> login;
  CClientDoc document;
  shell::InterfaceSettings settings;
  quotesite::QuoteSiteSources quoteSites;  // none: the stock list of the folder
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(AccountPageTest, ShowsFundsWithTheirTotalsPositionsAndFundSharesAfterARefresh) {
  CAccount* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // Run the chain once more from the refresh command.
  const size_t fundsAsked = Received(kTradeFunds).size();
  frame->OnRefresh();
  ASSERT_TRUE(platform::WaitUntil([&] { return Received(kTradeFundShares).size() == fundsAsked + 1; }, kWaitMs));
  ASSERT_TRUE(Settled());
  EXPECT_EQ(Received(kTradeFunds).size(), fundsAsked + 1);

  const jysim::DemoLedger ledger = sim->Ledger();
  const CSortReportListCtrl& funds = page->FundsList();
  ASSERT_EQ(funds.RowCount(), 2);
  ExpectRenminbiRowOf(funds, ledger);
  EXPECT_EQ(funds.CellText(1, 1), "3000.500");  // US dollars stand alone, with three decimals

  // Three shares and the third-board holding.
  const CSortReportListCtrl& positions = page->PositionsList();
  ASSERT_EQ(positions.RowCount(), 4);
  ASSERT_EQ(ledger.Positions().size(), 4u);
  const trade::PositionRow first = ledger.Positions()[0];
  const auto quoted = jysim::DemoMarketPrice('1', "600001");
  ASSERT_TRUE(quoted.has_value());
  EXPECT_EQ(positions.CellText(0, 1), "600001");
  EXPECT_EQ(positions.CellText(0, 2), platform::AnsiToUtf8(quoted->name));
  EXPECT_EQ(positions.CellText(0, 5), platform::Printf("%.3f", first.cost));
  // Priced as the quote site prices it.
  EXPECT_EQ(positions.CellText(0, 7), platform::Printf("%.2f", quoted->last * first.total));
  EXPECT_EQ(positions.CellText(0, 8), platform::Printf("%.2f", first.profit));
  EXPECT_EQ(positions.CellText(0, 9), platform::Printf("%.2f%%", first.profit / (first.cost * first.total) * 100));
  EXPECT_EQ(platform::FindControlAs<QLabel>(page, CAccount::kPositionsLabelId)->text(),
            "证券查询共 4 笔，双击证券进入卖出。");
  EXPECT_EQ(page->FundSharesList().RowCount(), 2);
  EXPECT_EQ(page->FundSharesList().CellText(0, 1), "519001");
  EXPECT_EQ(platform::FindControlAs<QLabel>(page, CAccount::kFundSharesLabelId)->text(),
            "开放式基金份额查询，共 2 条记录。");
  EXPECT_TRUE(page->FundSharesList().isVisible());
}

// The quote site lists the shares of Shanghai and Shenzhen, not the third
// board: beside the quoted shares' two decimals the third-board row's last
// price keeps three, and its reference profit stays blank while its rate
// shows and the renminbi total counts it.
TEST_F(AccountPageTest, TheThirdBoardRowKeepsThreeDecimalsAndNoProfitBesideQuotedShares) {
  const std::string folder = hollis::test::MakeTempDir();
  {
    std::ofstream list(folder + "/" + quotesite::kStockFileName, std::ios::binary);
    for (const auto& [type, code] : {std::pair{0x11, "600001"}, {0x11, "600003"}, {0x21, "000003"}}) {
      quotesite::StockFileRecord record{};
      record.type = static_cast<uint8_t>(type);
      std::memcpy(record.code, code, sizeof record.code);
      list.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
  }
  OpenFrame(folder);
  ASSERT_EQ(frame->QuoteSites().Securities().Count(), 3);
  CAccount* page = OpenPage();
  ASSERT_NE(page, nullptr);

  const CSortReportListCtrl& positions = page->PositionsList();
  const int quoted = RowOfCode(positions, "600001");
  const int board = RowOfCode(positions, "430083");
  ASSERT_GE(quoted, 0);
  ASSERT_GE(board, 0);
  const auto share = jysim::DemoMarketPrice('1', "600001");
  ASSERT_TRUE(share.has_value());
  EXPECT_EQ(positions.CellText(quoted, 6), platform::Printf("%.2f", share->last));
  EXPECT_EQ(positions.CellText(board, 6), platform::Printf("%.3f", jysim::kDemoThirdBoardPrice));
  EXPECT_EQ(positions.CellText(board, 8), "");
  double profit = 0;
  for (const trade::PositionRow& row : sim->Ledger().Positions()) {
    profit += row.profit;
    if (trade::FieldView(row.code) != "430083") continue;
    ASSERT_GT(row.profit, 0);
    EXPECT_EQ(positions.CellText(board, 9), platform::Printf("%.2f%%", row.profit / (row.cost * row.total) * 100));
  }
  EXPECT_EQ(page->FundsList().CellText(0, 6), platform::Printf("%.2f", profit));
  EXPECT_TRUE(hollis::test::SaveScreenshot(page->grab().toImage(), "funds_page_quoted.png"));
}

TEST_F(AccountPageTest, ASortedRowStillOpensTheSellPageOnItsPositionAndBuyTypesItsCode) {
  CAccount* page = OpenPage();
  ASSERT_NE(page, nullptr);
  page->OnPositionsHeaderClick(queries::kCodeColumn);
  CSortReportListCtrl& positions = page->PositionsList();
  ASSERT_EQ(positions.CellText(0, 1), "000003");
  Select(positions, RowOfCode(positions, "600003"));
  page->OnPositionDoubleClick();
  ASSERT_EQ(frame->PageTypeInView(), shell::kSellPage);
  auto* sell = dynamic_cast<CEntrust_MC*>(frame->Page(shell::kSellPage));
  ASSERT_NE(sell, nullptr);
  ASSERT_TRUE(sell->ChosenPosition().has_value());
  EXPECT_EQ(sell->ChosenPosition()->code, "600003");

  frame->FileViewBar()->SelectPage(shell::kFundsPage);
  ASSERT_TRUE(Settled());
  Select(positions, RowOfCode(positions, "000003"));
  page->OnBuyButton();
  ASSERT_EQ(frame->PageTypeInView(), shell::kBuyPage);
  auto* code = platform::FindControlAs<QComboBox>(frame->Page(shell::kBuyPage), 1210);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->currentText(), "000003");

  // Without a selection the buttons ask for one.
  frame->FileViewBar()->SelectPage(shell::kFundsPage);
  ASSERT_TRUE(Settled());
  positions.clearSelection();
  page->OnSellButton();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "请选中一条股份记录");
  EXPECT_EQ(frame->PageTypeInView(), shell::kFundsPage);
}

// A double click on a fund share opens the redemption page on that fund:
// the frame hands the share to the page its row names.
TEST_F(AccountPageTest, ADoubleClickOnAFundShareOpensTheRedemptionOnIt) {
  frame->FileViewBar()->OnTab(frame::TreeTab::Funds);
  frame->FileViewBar()->SelectPage(shell::kFundSharesPage);
  auto* shares = dynamic_cast<CSortReportListCtrl*>(
      platform::FindControl(frame->Page(shell::kFundSharesPage), funds::CFoundList::kShareListId));
  ASSERT_NE(shares, nullptr);
  ASSERT_TRUE(platform::WaitUntil([&] { return shares->RowCount() == 2; }, kWaitMs));
  ASSERT_TRUE(Settled());
  const std::string code = shares->CellText(1, 1);
  const QRect place = shares->visualItemRect(shares->topLevelItem(1));
  QTest::mouseClick(shares->viewport(), Qt::LeftButton, {}, place.center());
  QTest::mouseDClick(shares->viewport(), Qt::LeftButton, {}, place.center());
  ASSERT_EQ(frame->PageTypeInView(), shell::kFundRedemptionPage);
  auto* fund = platform::FindControlAs<QComboBox>(frame->Page(shell::kFundRedemptionPage), funds::CFoundBuy::kCodeBoxId);
  ASSERT_NE(fund, nullptr);
  EXPECT_TRUE(fund->currentText().startsWith(QString::fromStdString(code))) << fund->currentText().toStdString();
}

TEST_F(AccountPageTest, TheReferenceCostChangeReachesTheGatewayAndThePositionsAreAskedAgain) {
  CAccount* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const size_t positionsAsked = Received(kTradePositions).size();
  boxes.Answer(platform::IDYES);
  boxes.Answer(platform::IDOK);
  Select(page->PositionsList(), RowOfCode(page->PositionsList(), "000003"));
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<CModifyCostDlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->NewCostEdit().setText(QStringLiteral(" 5.5 "));
    dialog->OnOK();
  });
  page->OnModifyCostButton();

  const std::vector<Bytes> changes = Received(kTradeReferenceCost);
  ASSERT_EQ(changes.size(), 1u);
  TradeRequest sent;
  ASSERT_GE(changes[0].size(), sizeof sent);
  std::memcpy(&sent, changes[0].data(), sizeof sent);
  EXPECT_EQ(sent.market, '2');
  EXPECT_STREQ(sent.fundAccount, demo.fundAccount.c_str());
  EXPECT_STREQ(sent.shareholderCode, demo.shenzhenCode.c_str());
  EXPECT_STREQ(sent.securityCode, "000003");
  EXPECT_EQ(sent.price, 5.5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(changes[0].data()) + 122), "TAG000003");
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "修改成功");
  // The positions are asked again, and with them the whole lower chain.
  EXPECT_TRUE(platform::WaitUntil([&] { return Received(kTradePositions).size() == positionsAsked + 1; }, kWaitMs));
  EXPECT_TRUE(Settled());
  EXPECT_EQ(page->PositionsList().RowCount(), static_cast<int>(sim->Ledger().Positions().size()));
}

TEST_F(AccountPageTest, ScreenshotShowsTheThreeLists) {
  CAccount* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(hollis::test::SaveScreenshot(shot, "funds_page.png"));
  // The label "资金查询" in the status colour at the top left.
  EXPECT_GT(hollis::test::CountPixels(shot, RECT{10, 10, 60, 30}, RGB(168, 4, 77), hollis::test::kTextTolerance), 10);
  // The funds list's ground below its one row.
  const QRect funds = page->FundsList().geometry();
  EXPECT_EQ(hollis::test::PixelAt(shot, funds.center().x(), funds.bottom() - 5), RGB(237, 236, 224));
  // The first position made a profit: its row is drawn in the profit colour.
  const CSortReportListCtrl& positions = page->PositionsList();
  const QRect row = positions.visualItemRect(positions.topLevelItem(0))
                        .translated(positions.viewport()->mapTo(page, QPoint(0, 0)));
  EXPECT_GT(hollis::test::CountPixels(shot, RECT{row.left(), row.top(), row.right(), row.bottom()}, RGB(168, 4, 80),
                                      hollis::test::kTextTolerance),
            10);
  // The fund shares fill the lower half.
  EXPECT_GT(page->FundSharesList().geometry().top(), page->height() / 2);
}

// At the frame's first size the page is narrower than the count line and
// its four buttons side by side: the line moves below the buttons and
// shows whole, its last characters drawn and no button over it.
TEST_F(AccountPageTest, AtTheFramesFirstSizeThePositionsLineShowsWhole) {
  const RECT screen{0, 0, 1920, 1080};
  const RECT first = frame::PlaceFrame(screen, screen, {}, 0, false);
  frame->resize(first.Width(), first.Height());
  CAccount* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const QLabel* line = platform::FindControlAs<QLabel>(page, CAccount::kPositionsLabelId);
  ASSERT_EQ(line->text(), "证券查询共 4 笔，双击证券进入卖出。");
  const int textWidth = line->fontMetrics().horizontalAdvance(line->text());
  EXPECT_GE(line->width(), textWidth);
  for (const int id : {CAccount::kSellId, CAccount::kBuyId, CAccount::kPositionsExportId, CAccount::kModifyCostId}) {
    EXPECT_FALSE(line->geometry().intersects(platform::FindControl(page, id)->geometry())) << id;
  }
  EXPECT_GE(page->PositionsList().geometry().top(), line->geometry().bottom());

  const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(hollis::test::SaveScreenshot(shot, "funds_page_first_size.png"));
  // "出。" at the end of the line, in the status colour.
  const int end = line->x() + textWidth;
  const int last = line->fontMetrics().horizontalAdvance(QStringLiteral("出。"));
  EXPECT_GT(hollis::test::CountPixels(shot, RECT{end - last, line->y(), end, line->y() + line->height()},
                                      RGB(168, 4, 77), hollis::test::kTextTolerance),
            10);
}

// The funds page beside the order pages, which price from the quote site.
class FundsAfterOrdersTest : public AccountPageTest {
 protected:
  void BeforeFrame() override {
    platform::RegKey sites = Key(platform::kQuoteSiteKey);
    ASSERT_EQ(sites.SetStringValue("DefaultUserName", "visitor"), platform::kRegSuccess);
    ASSERT_EQ(sites.SetStringValue("DefaultPassword", "plomb"), platform::kRegSuccess);
    quotePeer.SetAccount("visitor", "plomb");
    ASSERT_TRUE(quotePeer.Start());
    quoteSites.quoteEntries = {MakeTradeEntry("演示行情", "127.0.0.1", quotePeer.Port())};
    quoteSites.branchQuoteEntries = {0};
  }

  // Clicks the function tree's item of that text, where a user clicks it.
  bool ClickTreeItem(const char* text) {
    QTreeWidget* tree = frame->FileViewBar()->Tree();
    QTreeWidgetItem* item = tree->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    if (!item) return false;
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    return true;
  }

  // Opens 资金证券 from the tree and waits for its chain to end, the fund
  // shares last; the renminbi row is then checked against the gateway.
  void ExpectFundsPageAgrees(const char* step) {
    SCOPED_TRACE(step);
    const size_t asked = Received(kTradeFundShares).size();
    ASSERT_TRUE(ClickTreeItem("资金证券[F4]"));
    ASSERT_TRUE(platform::WaitUntil([&] { return Received(kTradeFundShares).size() > asked; }, kWaitMs));
    ASSERT_TRUE(Settled());
    auto* page = dynamic_cast<CAccount*>(frame->Page(shell::kFundsPage));
    ASSERT_NE(page, nullptr);
    const jysim::DemoLedger ledger = sim->Ledger();
    // The fund shares' answer reaches the page in a message of its own; a
    // row that never agrees is told below.
    platform::WaitUntil([&] { return RowCells(page->FundsList(), 0) == RenminbiCellsOf(ledger); }, kWaitMs);
    ExpectRenminbiRowOf(page->FundsList(), ledger);
  }

  // Answers the next order confirmation with a click on 是.
  static void ConfirmWithYes() {
    jysim::test::WhenModal<COrderConfirmDlg>(
        [](COrderConfirmDlg& dialog) { QTest::mouseClick(platform::FindControl(&dialog, 1), Qt::LeftButton); });
  }

  // Types a figure over what the box holds.
  static void TypeOver(QLineEdit* box, const std::string& text) {
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::fromStdString(text));
  }

  // Buys on the buy page of the tree as a user does: the code typed, the
  // quote waited for, price and quantity typed, 买入 clicked and confirmed.
  // The number of the order the gateway took.
  std::string Buy(const std::string& code, double price, int32_t quantity) {
    if (!ClickTreeItem("买入[F1]")) return {};
    auto* page = dynamic_cast<CENtrust*>(frame->Page(shell::kBuyPage));
    if (!page) return {};
    auto* codeBox = platform::FindControlAs<QComboBox>(page, 1210);
    codeBox->setEditText(QString());
    QTest::keyClicks(codeBox->lineEdit(), QString::fromStdString(code));
    const auto* panel = dynamic_cast<const CQuotePanel*>(platform::FindControl(page, 1039));
    if (!platform::WaitUntil([&] { return !panel->Cells().Cells().last.empty(); }, kWaitMs) || !Settled()) return {};
    TypeOver(platform::FindControlAs<QLineEdit>(page, 1031), platform::Printf("%.2f", price));
    TypeOver(platform::FindControlAs<QLineEdit>(page, 1209), std::to_string(quantity));
    const size_t before = sim->Ledger().Orders().size();
    ConfirmWithYes();
    QTest::mouseClick(platform::FindControlAs<QPushButton>(page, 1006), Qt::LeftButton);
    if (!platform::WaitUntil([&] { return sim->Ledger().Orders().size() == before + 1; }, kWaitMs) || !Settled()) {
      return {};
    }
    return std::string(trade::FieldView(sim->Ledger().Orders().back().orderNumber));
  }

  // Cancels an open order with a double click on its row of the cancel
  // page, confirmed; true once the gateway shows it cancelled.
  bool Cancel(const std::string& number) {
    if (!ClickTreeItem("撤单[F3]")) return false;
    auto* page = dynamic_cast<CWithdraw*>(frame->Page(shell::kCancelPage));
    if (!page) return false;
    const CSortReportListCtrl& open = page->List();
    const auto rowOf = [&] {
      for (int row = 0; row < open.RowCount(); ++row) {
        if (open.CellText(row, 0) == number) return row;
      }
      return -1;
    };
    if (!platform::WaitUntil([&] { return rowOf() >= 0; }, kWaitMs) || !Settled()) return false;
    const QPoint row = open.visualItemRect(open.topLevelItem(rowOf())).center();
    ConfirmWithYes();
    QTest::mouseClick(open.viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(open.viewport(), Qt::LeftButton, {}, row);
    const auto cancelled = [&] {
      for (const trade::OrderRow& order : sim->Ledger().Orders()) {
        if (trade::FieldView(order.orderNumber) == number) return order.status == '2';
      }
      return false;
    };
    return platform::WaitUntil(cancelled, kWaitMs) && Settled();
  }

  tqsim::TqSim quotePeer;
};

// 资金证券 after each order a user places or cancels tells the figures the
// gateway keeps, and what is available is always the balance less what
// open buys hold: a buy that waits freezes its amount and fees, a buy
// that fills takes them from the balance, and cancels, the morning's
// partly filled buy among them, give back to the fen what the rest froze.
TEST_F(FundsAfterOrdersTest, TheFundsPageAgreesWithTheGatewayAfterEachBuyFillAndCancel) {
  ASSERT_TRUE(platform::WaitUntil([&] { return frame->QuoteSites().QuoteSite() != nullptr; }, kWaitMs));
  ASSERT_TRUE(platform::WaitUntil([&] { return frame->QuoteSites().Securities().Count() > 0; }, kWaitMs));
  ASSERT_TRUE(Settled());
  ExpectFundsPageAgrees("the morning");
  const auto fen = [](double figure) { return std::llround(figure * 100); };
  const trade::FundsRow opening = sim->Ledger().Funds()[0];
  ASSERT_GT(opening.frozen, 0) << "the morning's open buys";

  // A buy below the ask waits. Its amount is large enough that its
  // commission is the rate's, not the least one: an amount in a fraction
  // of a fen before it is rounded.
  const auto first = jysim::DemoMarketPrice('1', "600001");
  ASSERT_TRUE(first.has_value());
  ASSERT_EQ(first->tick, jysim::kTwoDecimalTick);
  const double waitingPrice = std::round((first->bid - 0.03) * 100) / 100;
  const auto lots = static_cast<int32_t>(std::ceil(21111 / (waitingPrice * 100)));
  const std::string waiting = Buy("600001", waitingPrice, lots * 100);
  ASSERT_FALSE(waiting.empty());
  const trade::FundsRow booked = sim->Ledger().Funds()[0];
  EXPECT_EQ(fen(booked.balance), fen(opening.balance));
  EXPECT_GT(fen(booked.frozen - opening.frozen), fen(waitingPrice * lots * 100) + 500) << "the amount and its fees";
  EXPECT_EQ(fen(opening.available - booked.available), fen(booked.frozen - opening.frozen));
  ExpectFundsPageAgrees("a buy that waits");

  // A buy above the ask fills at the ask: the balance pays for it.
  const auto second = jysim::DemoMarketPrice('1', "600003");
  ASSERT_TRUE(second.has_value());
  ASSERT_EQ(second->tick, jysim::kTwoDecimalTick);
  ASSERT_FALSE(Buy("600003", second->ask + 0.02, 700).empty());
  const jysim::DemoLedger afterFill = sim->Ledger();
  const trade::FundsRow filled = afterFill.Funds()[0];
  ASSERT_EQ(afterFill.Orders().back().status, '0');
  const double settled = afterFill.Slips().back().settled;
  EXPECT_EQ(fen(filled.balance), fen(booked.balance + settled));
  EXPECT_EQ(fen(filled.frozen), fen(booked.frozen));
  ExpectFundsPageAgrees("a buy that fills");

  // The waiting buy cancelled gives back all it froze.
  ASSERT_TRUE(Cancel(waiting));
  const trade::FundsRow cancelled = sim->Ledger().Funds()[0];
  EXPECT_EQ(fen(cancelled.frozen), fen(opening.frozen));
  EXPECT_EQ(fen(cancelled.available), fen(opening.available + settled));
  ExpectFundsPageAgrees("the waiting buy cancelled");

  // The morning's buys: one partly filled, its fills each released a
  // share of what it froze, and one still whole. Cancelled, nothing is
  // frozen any more.
  ASSERT_TRUE(Cancel("900001"));
  ExpectFundsPageAgrees("the partly filled buy cancelled");
  ASSERT_TRUE(Cancel("900003"));
  const trade::FundsRow none = sim->Ledger().Funds()[0];
  EXPECT_EQ(fen(none.frozen), 0);
  EXPECT_EQ(fen(none.available), fen(none.balance));
  ExpectFundsPageAgrees("every open buy cancelled");
}

}  // namespace

// The statement pages in the frame: selecting one sends its query and its
// list fills from the answer; the password page sends nothing.
TEST_F(AccountPageTest, TheStatementPagesQueryWhenSelected) {
  // The fund flow has a row for every movement of the day's renminbi.
  const std::vector<trade::FundFlowRow> flows = sim->Ledger().FundFlows();
  const auto renminbi = std::count_if(flows.begin(), flows.end(), [](const auto& row) { return row.currency == '1'; });
  const std::map<int, int> rows{{8, static_cast<int>(renminbi)}, {18, 2}, {11, 2}};
  for (const int type : {8, 18, 11}) {
    frame->FileViewBar()->SelectPage(type);
    auto* page = dynamic_cast<CDateRangePage*>(frame->Page(type));
    ASSERT_NE(page, nullptr) << type;
    EXPECT_TRUE(platform::WaitUntil([&] { return page->List().RowCount() == rows.at(type); }, kWaitMs)) << type;
  }
  const size_t sent = sim->Requests(sim->ClientCount() - 1).size();
  frame->FileViewBar()->SelectPage(shell::kChangePasswordPage);
  ASSERT_NE(dynamic_cast<CRequestPage*>(frame->Page(shell::kChangePasswordPage)), nullptr);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(sim->Requests(sim->ClientCount() - 1).size(), sent);
  EXPECT_TRUE(boxes.Shown().empty());
}

