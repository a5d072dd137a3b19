// The fund query pages against the gateway peer, through the frame's
// answer dispatcher: the fund information, registrar accounts, companies,
// deals and orders fill from the gateway's answers, and a fund order
// placed on the business page is listed on the cancellation page,
// cancelled there and listed as cancelled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/frame/AnswerDispatcher.h"
#include "client/frame/FrameRequests.h"
#include "client/funds/FoundAccount.h"
#include "client/funds/FoundBuy.h"
#include "client/funds/FoundCompany.h"
#include "client/funds/FoundDealList.h"
#include "client/funds/FoundEntrustList.h"
#include "client/funds/FoundInfo.h"
#include "client/funds/FoundWithdraw.h"
#include "client/funds/FundCodeCombo.h"
#include "client/funds/FundQueryRows.h"
#include "client/shell/ColorLabel.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/TradeRequestQueue.h"
#include "common/trade/TradeCodes.h"
#include "platform/MessageBox.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "sim/DemoFundBook.h"
#include "sim/QueryPageFrame.h"
#include "testing/ImageProbe.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;
constexpr int kInfoPage = 26, kAccountPage = 27, kCompanyPage = 29, kOrderPage = 30, kDealPage = 31;

// The main frame as far as the fund pages need it: its own requests'
// answers go through the frame's dispatcher, which files the rows and
// tells the pages.
class Frame : public jysim::test::QueryPageFrame, public frame::CAnswerHost {
 public:
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message != WM_TRADE_ANSWER) return MessageWindow::WindowProc(message, wParam, lParam);
    if (TradeRequests().RouteAnswer(wParam) == GetHandle()) dispatcher.OnOwnAnswer(TradeRequests().LastAnswer());
    return 0;
  }
  bool PageExists(int pageType) override { return pages.count(pageType) > 0; }
  void ShowOnPage(int pageType, shell::PageShow what) override { pages.at(pageType)->Show(what); }
  void PostToPage(int pageType, uint32_t message) override {
    platform::PostMessage(pages.at(pageType)->GetHandle(), message, 0, 0);
  }
  void PostToFrame(uint32_t) override {}
  bool EndFrameWait() override { return false; }
  void ShowMessage(const std::string& text, const std::string& caption) override {
    platform::MessageBox(text, caption, platform::MB_OK);
  }
  void TellRefusal(uint8_t, const std::string&) override {}

  frame::CFrameRequests requests{TradeRequests(), GetHandle(), fundAccount};
  frame::CAnswerDispatcher dispatcher{document, requests, *this};
  std::map<int, CRequestPage*> pages;
};

class FundQueryPagesTest : public jysim::test::QueryPageSessionTest<Frame> {
 protected:
  void TearDown() override {
    frame_.pages.clear();
    owned_.clear();
    QueryPageSessionTest::TearDown();
  }

  template <typename Page, typename... Args>
  Page& Make(int pageType, Args... args) {
    auto page = std::make_unique<Page>(frame_, nullptr, args...);
    Page& made = *page;
    made.resize(900, 300);
    if (pageType != 0) frame_.pages[pageType] = page.get();
    owned_.push_back(std::move(page));
    return made;
  }

  static bool Shows(const CSortReportListCtrl& list, int rows) { return list.RowCount() == rows; }
  static std::string Status(const CRequestPage& page) { return page.StatusLabel()->text().toStdString(); }

  // The list row whose first column shows the text; -1 when none does.
  static int LineOf(const CSortReportListCtrl& list, const std::string& first) {
    for (int line = 0; line < list.RowCount(); ++line) {
      if (list.CellText(line, 0) == first) return line;
    }
    return -1;
  }

  std::vector<std::unique_ptr<CRequestPage>> owned_;
};

TEST_F(FundQueryPagesTest, EveryPageFillsFromTheGatewaysAnswers) {
  platform::ScriptedMessageBoxes boxes;
  auto& info = Make<funds::CFoundInfo>(kInfoPage);
  EXPECT_EQ(Status(info), "基金代码查询，共 0 条。");
  EXPECT_EQ(info.List().RowCount(), 0);
  auto& accounts = Make<funds::CFoundAccount>(kAccountPage);
  auto& companies = Make<funds::CFoundCompany>(kCompanyPage);
  auto& deals = Make<funds::CFoundDealList>(kDealPage);
  auto& orders = Make<funds::CFoundEntrustList>(kOrderPage, kWaitMs);

  // The information fills without a page switch once its texts are in.
  frame_.requests.RequestFundInfo();
  frame_.requests.RequestFundAccounts();
  frame_.requests.RequestFundCompanies();
  deals.SendQuery();
  orders.SendQuery();
  const int funds = static_cast<int>(std::size(jysim::kDemoFunds));
  ASSERT_TRUE(platform::WaitUntil([&] { return Shows(info.List(), funds) && Shows(accounts.List(), 2) &&
                                                Shows(companies.List(), 3) && Shows(deals.List(), 2) &&
                                                Shows(orders.List(), 1); },
                                  kWaitMs));
  EXPECT_TRUE(boxes.Shown().empty());

  EXPECT_EQ(Status(info), "基金代码查询，共 6 条记录。");
  EXPECT_EQ(info.List().CellText(0, 0), "1 -- 岚曜基金");
  EXPECT_EQ(info.List().CellText(0, 1), "519001");
  // The risk grades by the names the login brought, the highest too.
  EXPECT_EQ(info.List().CellText(0, 8), "积极型");
  EXPECT_EQ(info.List().CellText(LineOf(info.List(), "2 -- 澄川基金"), 8), "激进型");
  EXPECT_EQ(Status(accounts), "基金帐号查询，共 2 条记录。");
  EXPECT_EQ(accounts.List().CellText(1, 0), "2");
  EXPECT_EQ(Status(companies), "基金公司查询，共 3 条记录。");
  EXPECT_EQ(companies.List().CellText(2, 3), "暂停交易");
  EXPECT_EQ(Status(deals), funds::FundDealResultText(2));
  const int conversion = LineOf(deals.List(), "CJ2");
  ASSERT_GE(conversion, 0);
  EXPECT_EQ(deals.List().CellText(conversion, 14), "519001");
  EXPECT_EQ(deals.List().CellText(LineOf(deals.List(), "CJ1"), 14), "");
  EXPECT_EQ(orders.List().CellText(0, 1), "定期定额");

  // The first query asked three days before today to three days after it.
  const auto asked = RequestsOf(kTradeFundDeals);
  ASSERT_EQ(asked.size(), 1u);
  const QDate today = QDate::currentDate();
  const auto day = [](const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")).toStdString(); };
  EXPECT_EQ(reinterpret_cast<const char*>(&asked[0]) + 89, day(today.addDays(-3)));
  EXPECT_EQ(reinterpret_cast<const char*>(&asked[0]) + 100, day(today.addDays(3)));

  // A range without deals: the gateway has nothing to list, the list empties.
  deals.FirstDayPicker()->setDate(today.addYears(-2));
  deals.LastDayPicker()->setDate(today.addYears(-1));
  deals.SendQuery();
  ASSERT_TRUE(platform::WaitUntil([&] { return Status(deals) == funds::FundDealResultText(0); }, kWaitMs));
  EXPECT_EQ(deals.List().RowCount(), 0);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(FundQueryPagesTest, AnOrderPlacedOnTheBusinessPageIsListedAndCancelled) {
  // The business page needs the funds and the customer's grade.
  frame_.requests.RequestFundInfo();
  frame_.requests.QueryRiskGrade();
  ASSERT_TRUE(platform::WaitUntil([&] {
    return frame_.document.m_FundInfo.GetSize() > 0 && frame_.document.m_FundSupplement.IsComplete() &&
           frame_.document.m_CustomerRisk.GetSize() > 0;
  }, kWaitMs));
  funds::CFoundBuy buy(frame_, funds::kPurchasePageKind, nullptr, kWaitMs);
  buy.CodeBox().setEditText("519001");
  buy.CodeBox().OnEditUpdate();
  dynamic_cast<QLineEdit*>(platform::FindControl(&buy, funds::CFoundBuy::kAmountId))->setText("1000");
  {
    platform::ScriptedMessageBoxes boxes({platform::IDYES, platform::IDOK});
    buy.SubmitOrder();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    ASSERT_EQ(boxes.Shown()[1].caption, "基金申购委托结果");
  }
  const std::string number = std::to_string(jysim::kFirstFundOrderNumber);

  auto& withdraw = Make<funds::CFoundWithdraw>(0, kWaitMs);
  withdraw.show();
  withdraw.SendQuery();
  ASSERT_TRUE(platform::WaitUntil([&] { return Shows(withdraw.List(), 2); }, kWaitMs));
  EXPECT_EQ(Status(withdraw), funds::FundOrderResultText("基金委托查询结果:共 %ld 笔", 2));
  const int line = LineOf(withdraw.List(), number);
  ASSERT_GE(line, 0);
  EXPECT_EQ(withdraw.List().CellText(line, 1), "已报");

  auto& list = const_cast<CSortReportListCtrl&>(withdraw.List());
  list.clearSelection();
  list.topLevelItem(line)->setSelected(true);
  {
    platform::ScriptedMessageBoxes boxes({platform::IDYES, platform::IDOK});
    withdraw.CancelOrder();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].caption, "撤单确认");
    EXPECT_EQ(boxes.Shown()[1].text, "撤单请求已发");
    EXPECT_EQ(boxes.Shown()[1].caption, "撤单委托结果");
  }
  const auto cancels = RequestsOf(kTradeFundOrderCancel);
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_EQ(reinterpret_cast<const char*>(&cancels[0]) + 78, number);
  // The page asked its orders again after the cancel went through.
  ASSERT_TRUE(platform::WaitUntil([&] {
    const int again = LineOf(withdraw.List(), number);
    return again >= 0 && withdraw.List().CellText(again, 1) == "已撤单";
  }, kWaitMs));

  // The gateway refuses a second cancel of the order: its text is shown.
  {
    const int again = LineOf(withdraw.List(), number);
    list.clearSelection();
    list.topLevelItem(again)->setSelected(true);
    platform::ScriptedMessageBoxes boxes({platform::IDYES, platform::IDOK});
    withdraw.CancelOrder();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, jysim::kFundNotCancellableText);
    EXPECT_EQ(boxes.Shown()[1].caption, "业务处理结果");
  }

  // The order query lists both; its picture keeps the list in its colours.
  auto& orders = Make<funds::CFoundEntrustList>(kOrderPage, kWaitMs);
  orders.show();
  orders.SendQuery();
  ASSERT_TRUE(platform::WaitUntil([&] { return Shows(orders.List(), 2); }, kWaitMs));
  QApplication::processEvents();
  QImage image(orders.size(), QImage::Format_RGB32);
  orders.render(&image);
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "fund_orders.png"));
  const CSortReportListCtrl& shown = orders.List();
  // Below the rows, inside the list's viewport (a scroll bar may take the list's bottom).
  const QRect area(shown.viewport()->mapTo(&orders, QPoint(0, 0)), shown.viewport()->size());
  EXPECT_EQ(hollis::test::PixelAt(image, area.center().x(), area.bottom() - 10), RGB(237, 236, 224));
  EXPECT_EQ(Status(orders), funds::FundOrderResultText("基金委托查询结果:共 %ld 条记录", 2));
}

}  // namespace
